// The reset the test main runs before every test: every kept global of the layers the
// program links gets its start value back and the sealed folders are empty, whatever a
// test left in them.

#include "GlobalReset.h"
#include "SealedEnvironment.h"

#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "document/m_VKT.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QProcess>

namespace {

struct Recording : mf::Services
{
};

TEST(GlobalReset, putsBackWhatATestLeft)
{
    const std::uint32_t colourAtStart = m_App::ColorTable[7];
    Recording services;
    m_App::AppEnv.IniFile = "/left/QUARN.INI";
    m_App::LangStr[93] = "left";
    m_App::ColorTable[7] = colourAtStart + 1;
    m_App::DpiTwips = 12.0;
    m_UI::DataFolder = "/left/";
    mf::ProgramOptions.G0_Vel = 1;
    mf::ProgramOptions.ShowPathInTab = true;
    mf::install(&services);
    m_Files::DocCount = 3;
    m_Files::DocSerial = 9;
    m_Files::OpenDepth = 1;
    m_Files::RecordedOpens.push_back({"doOpen", {"left.nc"}});
    m_Files::OpenDialog = [](const std::string &, const std::string &, const std::string &, int) {
        return std::string("left.nc");
    };
    m_VKT::MarkEndsBackplot = true;
    m_VKT::GraphicsSettings.DotWidth = 9;
    f_DOC::controlFactory = [] { return vektra::VektraClient(); };

    testenv::resetGlobals();

    EXPECT_EQ(m_App::AppEnv.IniFile, "");
    EXPECT_EQ(m_App::LangStr[93], "");
    EXPECT_EQ(m_App::ColorTable[7], colourAtStart);
    EXPECT_EQ(m_App::DpiTwips, 15.0);
    EXPECT_EQ(m_UI::DataFolder, "");
    EXPECT_EQ(mf::ProgramOptions, mf::ProgramOptionsRecord{});
    EXPECT_NE(&mf::get(), &services) << "the do-nothing base again";
    EXPECT_EQ(m_Files::DocCount, 0);
    EXPECT_EQ(m_Files::DocSerial, 0);
    EXPECT_EQ(m_Files::OpenDepth, 0);
    EXPECT_TRUE(m_Files::RecordedOpens.empty());
    EXPECT_FALSE(m_Files::OpenDialog);
    EXPECT_FALSE(m_VKT::MarkEndsBackplot);
    EXPECT_EQ(m_VKT::GraphicsSettings.DotWidth, 5);
    EXPECT_FALSE(f_DOC::controlFactory);
}

// Two tests run one after the other in one process: the second finds the start values
// the first changed and empty sealed folders, even where the first locked a folder. They run only
// when the test below starts this program for them.
TEST(DISABLED_OneRun, aLeavesAValueBehind)
{
    m_App::LangStr[1] = "left";
    m_Files::DocCount = 2;
    const auto locked = std::filesystem::path(testenv::folders().scratch) / "locked";
    std::filesystem::create_directories(locked / "inner");
    std::ofstream(locked / "inner" / "left.txt") << "left";
    std::ofstream(testenv::folders().data + "QUARN.INI") << "[left]";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
}

TEST(DISABLED_OneRun, bFindsTheStartValues)
{
    EXPECT_EQ(m_App::LangStr[1], "");
    EXPECT_EQ(m_Files::DocCount, 0);
    for (const std::string &folder : {testenv::folders().scratch, testenv::folders().data}) {
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
    }
}

TEST(GlobalReset, runsBeforeEveryTestOfOneRun)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_OneRun.*"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 2 tests.")) << out.toStdString();
}

} // namespace
