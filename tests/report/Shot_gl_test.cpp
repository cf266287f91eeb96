// The picture of a real view and the report of a real document: the PNG's size and
// background, the view's colours and tooltip afterwards, the temporary bitmap, and the
// report written beside the program with its picture and one row per tool.
#include "RealView.h"

#include "report/DocumentSource.h"
#include "report/ReportWriter.h"
#include "report/Runtime.h"
#include "report/Shot.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI.h"
#include "document/m_Files_Open.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QImage>
#include <QPalette>

using namespace doctest;

namespace {

// Lists what begins with the picture prefix in the data folder. The tests compare the whole list,
// so a leftover temporary bitmap fails them just as a missing picture does.
QStringList pictureFiles()
{
    return QDir(QString::fromStdString(m_UI::DataFolder))
        .entryList({QStringLiteral("$$$*")}, QDir::Files);
}

// Moves the data folder below the test's own folder, so the picture files listed there come from
// this test alone. The folder has to exist before a picture can be written into it.
struct ShotFixture : RealView
{
    void SetUp() override
    {
        RealView::SetUp();
        m_UI::DataFolder = folder + "/data/";
        QDir().mkpath(QString::fromStdString(m_UI::DataFolder));
    }

    // Opens a two-tool program and returns null if no document or no valid view came of it. The 40
    // feed moves end at X80 Y0, since 40 % 5 is 0, and the second tool starts its arc from there.
    f_DOC *openDrawn()
    {
        std::string program = "T1 M6\r\nG0 X0 Y0 Z1\r\nG1 Z-1 F200\r\n";
        for (int i = 1; i <= 40; ++i)
            program += "G1 X" + std::to_string(i * 2) + " Y" + std::to_string(i % 5) + "\r\n";
        program += "T2 M6\r\nG2 X80 Y10 I0 J5 F100\r\nM30\r\n";
        m_Files::doOpen(writeFile("shot.nc", program));
        f_DOC *d = doc(1);
        if (!d || !d->View().isValid())
            return nullptr;
        // The GL context may come up some time after the window, so this polls for at most 300
        // short waits. The document is returned even if the context is still absent; a test that
        // needs it has to check OpenGLInfo itself.
        for (int i = 0; i < 300 && d->View().OpenGLInfo().empty(); ++i)
            wait(10);
        d->View().Render();
        return d;
    }
};

TEST_F(ShotFixture, picturesTheViewOnThePlainBackgroundAndRestoresIt)
{
    f_DOC *d = openDrawn();
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->View().OpenGLInfo().empty()) << "no GL context";
    // Two distinct colours are set so that restoring them can be told apart from leaving the plain
    // background or mixing up the two.
    d->View().setBackColor(0x00204060);
    d->View().setBackColor2(0x00A0C0E0);
    d->View().Render();

    report::Shot(*d);
    EXPECT_TRUE(boxes->shown().empty()) << boxes->shown().front().text;
    EXPECT_EQ(pictureFiles(), QStringList{QStringLiteral("$$$.png")}) << "no bitmap left";
    const QImage picture(QString::fromStdString(m_UI::DataFolder + "$$$.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(800, 600));

    // The view fills the width or the height; its background is the window colour.
    const QRgb base = QPalette().color(QPalette::Base).rgb();
    // The size is taken in device pixels, since on a scaled display the rendered frame is larger
    // than the widget's logical size.
    const QSize view = d->BPWindow()->size() * d->BPWindow()->devicePixelRatio();
    // The view is fitted into 800 by 600 with its proportions kept and centred. A view of 1000 by
    // 500 becomes 800 by 400, so x is 3 and y is 100 + 3; the 3 pixels step inside the edge, away
    // from any blending with the border.
    const QSize fitted = view.scaled(800, 600, Qt::KeepAspectRatio);
    const int x = (800 - fitted.width()) / 2 + 3, y = (600 - fitted.height()) / 2 + 3;
    EXPECT_EQ(QColor(picture.pixel(x, y)).name(), QColor(base).name()) << "top left of the view";
    EXPECT_EQ(QColor(picture.pixel(x, 600 - y)).name(), QColor(base).name()) << "bottom left";

    EXPECT_EQ(d->View().BackColor(), 0x00204060u);
    EXPECT_EQ(d->View().BackColor2(), 0x00A0C0E0u);
    EXPECT_TRUE(d->View().ToolTipVisible());

    // The second run must replace the first picture instead of adding another file beside it.
    report::Shot(*d);
    EXPECT_EQ(pictureFiles(), QStringList{QStringLiteral("$$$.png")}) << "two runs, one picture";
}

// Follows the whole path in its required order: take the picture, compute the runtime, gather the
// source, write the report. The picture has to exist first because the report embeds it.
TEST_F(ShotFixture, theReportOfTheDocumentHoldsItsPictureAndTools)
{
    f_DOC *d = openDrawn();
    ASSERT_NE(d, nullptr);
    report::Shot(*d);
    // The heading comes from the language table, so it is set here to a known word that the search
    // for "Tools (2)" can rely on.
    m_App::LangStr[1687] = "Tools";
    const report::RuntimeResult &runtime = report::Runtime_SingleTools(*d);
    ASSERT_EQ(d->LayerCount(), 2);
    ASSERT_EQ(runtime.Rows.size(), 3u);
    EXPECT_EQ(runtime.Rows[1].Name, d->LayerListe[1].Name);
    // The one rapid move goes from the origin to Z1, so the rapid length is 1.
    EXPECT_NEAR(runtime.Totals.RapidLength, std::sqrt(1.0 + 0 + 0), 1e-9);
    // The arc runs from X80 Y0 to X80 Y10 about X80 Y5, half a circle of radius 5. That is 5 * Pi,
    // about 15.71, and at feed 100 about 0.157 minutes.
    EXPECT_NEAR(runtime.Rows[2].Minutes, 3.14159265358979 * 5 / 100, 1e-5)
        << "half circle r 5 (the reader's angles carry its own small offsets)";

    const report::AnalysisSource source = report::DocumentSource(*d, runtime);
    // The ending is added to the full file name, so shot.nc gives shot.nc.htm.
    EXPECT_EQ(report::ReportPath(source), folder + "/shot.nc.htm");
    double b[6];
    d->View().GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(source.Bounds[3], b[3]);
    ASSERT_TRUE(report::HTMLSchreiben(source, nullptr));
    std::string text;
    ASSERT_TRUE(platform::file::readAll(folder + "/shot.nc.htm", text));
    EXPECT_NE(text.find("<img src=\"data:image/png;base64,\r\niVBORw0KGgo"), std::string::npos);
    EXPECT_NE(text.find("Tools (2)"), std::string::npos);
    EXPECT_NE(text.find("<font size=\"2\">T1 M6<br>G0 X0 Y0 Z1<br>G1 Z-1 F200<br>"),
              std::string::npos);
}

// Here the view is a fake that yields no frame. A picture from an earlier run is put in place
// first, because a failed shot must not leave it behind for a report to pick up.
TEST_F(Documents, aViewWithoutAFrameGivesNoPictureAndKeepsItsColours)
{
    m_UI::DataFolder = folder + "/data/";
    QDir().mkpath(QString::fromStdString(m_UI::DataFolder));
    ASSERT_TRUE(platform::file::writeAtomically(m_UI::DataFolder + "$$$.png", "old"));
    m_Files::doOpen(writeFile("fake.nc", "G1 X10\r\n"));
    f_DOC *d = doc(1);
    ASSERT_NE(d, nullptr);
    d->View().setBackColor(0x112233);
    d->View().setBackColor2(0x445566);
    // Turned off on purpose: after the shot the tooltip is expected on, so its earlier state is
    // not what decides.
    d->View().setToolTipVisible(false);
    // The setters above have already reached the fake, so its record is emptied to leave just the
    // calls the shot makes.
    fakeOf(1).clearCalls();
    boxes->clear();

    report::Shot(*d);
    EXPECT_TRUE(pictureFiles().isEmpty()) << "the old picture is gone, no new one";
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_NE(boxes->shown()[0].text.find("Error loading picture "), std::string::npos);
    EXPECT_NE(boxes->shown()[0].text.find("f_DOC.Shot"), std::string::npos);
    EXPECT_EQ(d->View().BackColor(), 0x112233u);
    EXPECT_EQ(d->View().BackColor2(), 0x445566u);
    EXPECT_TRUE(d->View().ToolTipVisible());
    // The frame is rendered with the plain colours before it is saved.
    const auto &calls = fakeOf(1).calls();
    // Keeps the refresh, the save and the writes of BackColor; reads of the colour are left out
    // because their number does not matter. The two writes must enclose the other calls, one for
    // the plain colour and one for the restore.
    std::vector<std::string> order;
    for (const auto &c : calls)
        if (c.name == "Refresh" || c.name == "SaveAsBitmap" ||
            (c.name == "BackColor" && c.flags == com::InvokePropertyPut))
            order.push_back(c.name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"BackColor", "Refresh", "SaveAsBitmap", "BackColor"}));
}

} // namespace

namespace {

// 100 at feed 500 takes 0.2 minutes. After the factor 2.5 is stored, with a decimal comma, the
// next run must give 0.5, so the setting has to be read anew on each run.
TEST_F(Documents, theRuntimeTakesTheFactorOfTheDocumentsDialect)
{
    m_Files::doOpen(writeFile("factor.nc", "T1 M6\r\nG0 X0 Y0 Z0\r\nG1 X100 F500\r\nM30\r\n"));
    f_DOC *d = doc(1);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(report::Runtime_SingleTools(*d).Totals.MachiningTime, 0.2, 1e-9);
    m_Registry::INIPut(report::RuntimeSection(d->Language()), "RuntimeFactor", "2,5");
    const report::RuntimeResult &r = report::Runtime_SingleTools(*d);
    EXPECT_NEAR(r.Totals.MachiningTime, 0.5, 1e-9);
    ASSERT_EQ(r.Rows.size(), 2u);
    EXPECT_NEAR(r.Rows[1].Minutes, 0.5, 1e-9);
    // The reference points at the shared results, so a later run overwrites what an earlier caller
    // still holds.
    EXPECT_EQ(&r, &report::RuntimeResults) << "the results stay for the report";
    EXPECT_FALSE(d->Changed()) << "the document is not touched";
}

} // namespace
