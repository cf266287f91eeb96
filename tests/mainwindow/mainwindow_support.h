#pragma once

#include "platform/com/Unknown.h"
#include "vktcontract/VektraFake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MF;
class f_DOC;

namespace restest {

/// A test of the main window with real documents: the shipped settings, the window loaded
/// as the program loads it, and every document drawing into a fake view control of its
/// own (in fakes, in the order the documents opened). At the end every document is closed
/// without asking, then the window. A test that adds to the set-up calls SetUp first and
/// stops when it failed; one that adds to the clean-up calls TearDown last.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes the text to the file and opens it as the Open command does.
    static void writeAndOpen(const std::string &path, const std::string &text);
    /// A scratch file named name holding the text, opened; the newest document.
    f_DOC *open(const std::string &name, const std::string &text);

    MF *window = nullptr;
    std::vector<com::ComPtr<vektra::VektraFake>> fakes;
};

} // namespace restest
