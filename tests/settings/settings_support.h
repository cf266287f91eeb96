#pragma once

#include "core/m_App.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

/// A settings file of the test's own in the scratch folder, and the error-trap messages
/// recorded instead of shown.
class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(testenv::folders().scratch) /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        m_App::AppEnv.IniFile = (folder / "QUARN.INI").string();
    }
    void writeIni(const std::string &bytes)
    {
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string iniBytes() const
    {
        std::string b;
        platform::file::readAll(m_App::AppEnv.IniFile, b);
        return b;
    }
    std::filesystem::path folder;
    platform::msgbox::Script boxes;
};
