/*
 * Prints a 300-line text from a shown editor into a PDF and inspects the file. The fixture fills
 * the editor, and each test then calls choose before PrintContents, which asks the static
 * ChoosePrinter hook for a printer. The hook counts its calls, directs the printer to the file and
 * answers whether the choice was confirmed.
 */
#include "platform/editor/CmaxCtl.h"

#include "editor_support.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <filesystem>
#include <fstream>
#include <sstream>

using platform::CmaxCtl;
namespace fs = std::filesystem;

namespace {

// The number of page objects in a PDF file.
int pdfPages(const fs::path &pdf)
{
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    int pages = 0;
    for (std::size_t at = data.find("/Type /Page"); at != std::string::npos;
         at = data.find("/Type /Page", at + 1)) {
        // The page tree's "/Type /Pages" begins with the same text, so the twelfth character
        // decides whether a hit is a single page.
        if (data.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    }
    return pages;
}

class Printing : public testing::Test
{
protected:
    void SetUp() override
    {
        editor = editortest::shownEditor();
        std::string text;
        for (int line = 1; line <= 300; ++line)
            text += "N" + std::to_string(line * 10) + " G1 X" + std::to_string(line) + "\n";
        editor->SetText(text);
    }
    // The hook is static and captures the fixture, so it must not outlive the test.
    void TearDown() override { CmaxCtl::ChoosePrinter = nullptr; }

    // The printer choice: a PDF file in the scratch folder, confirmed or cancelled.
    void choose(bool confirm)
    {
        CmaxCtl::ChoosePrinter = [this, confirm](QPrinter &printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return confirm;
        };
    }

    std::unique_ptr<CmaxCtl> editor;
    fs::path pdf = fs::path(testenv::folders().scratch) / "printed.pdf";
    int dialogs = 0;
};

TEST_F(Printing, theWholeTextGoesToTheChosenPrinter)
{
    choose(true);
    EXPECT_TRUE(editor->PrintContents());
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GE(pdfPages(pdf), 3) << "300 lines fill several pages";
}

TEST_F(Printing, aCancelledChoicePrintsNothing)
{
    choose(false);
    EXPECT_FALSE(editor->PrintContents());
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(fs::exists(pdf));
}

} // namespace
