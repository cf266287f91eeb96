// Every shipped sample, handed to the program as a command-line argument, opens in the
// main window with the real view control: the editor takes the sample's dialect and the
// view holds one drawing per visible move of the program.

#include "mainwindow/MF.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "mainwindow/CommandTargets.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"

#include "SealedEnvironment.h"
#include "VektraTestRegistry.h"
#include "resources_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

#include <fstream>

namespace {

struct Sample
{
    const char *file;
    const char *dialect;
};

void PrintTo(const Sample &sample, std::ostream *out)
{
    *out << sample.file;
}

class Samples : public testing::TestWithParam<Sample>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vektratest::registerControl());
        restest::useShippedSettings();
        f_DOC::controlFactory = nullptr;
        window = restest::loadMainWindow();
        ASSERT_NE(window, nullptr);
        window->show();
    }
    void TearDown() override { restest::unloadMainWindow(); }

    MF *window = nullptr;
    platform::msgbox::Script boxes;
};

TEST_P(Samples, opensFromTheCommandLineAndIsDrawn)
{
    const Sample sample = GetParam();
    const std::string path = testenv::sourceDir() + "/data/Samples/" + sample.file;
    m_Files::LoadByCommand({path});
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 1) << "no box expected, got " << boxes.shown().size();
    f_DOC *doc = m_Files::Docs[1];
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Doc_FileFullName(), path);
    EXPECT_EQ(doc->Editor().Language(), sample.dialect);
    ASSERT_TRUE(doc->View().isValid());
    for (int i = 0; i < 300 && doc->View().OpenGLInfo().empty(); ++i)
        vektratest::wait(10);
    ASSERT_FALSE(doc->View().OpenGLInfo().empty()) << "no GL context";

    std::int32_t drawn = 0;
    for (std::int32_t i = 1; i <= doc->ED_Count; ++i) {
        const interpret::ElementData &e = doc->ED[static_cast<std::size_t>(i)];
        const bool shown = e.LayerIndex > 0 &&
                           static_cast<std::size_t>(e.LayerIndex) < doc->LayerListe.size() &&
                           doc->LayerListe[static_cast<std::size_t>(e.LayerIndex)].Visible == 1;
        if (shown && e.Kind != interpret::KindEmpty)
            ++drawn;
    }
    EXPECT_GT(drawn, 0) << "the sample draws something";
    EXPECT_EQ(doc->View().GetCount(0), drawn);
    EXPECT_FALSE(doc->Changed()) << "opening is no edit";
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, Samples,
    testing::Values(Sample{"plate_dina.nc", "dina"}, Sample{"shaft_dinb.mpf", "dinb"},
                    Sample{"flange_dinc.iso", "dinc"}, Sample{"contour_heidenhain.h", "heidenhain"},
                    Sample{"frame_iselncp.ncp", "iselncp"}, Sample{"pens_hpgl.plt", "hpgl"},
                    Sample{"layers_dxf.dxf", "dxf"}),
    [](const testing::TestParamInfo<Sample> &info) {
        std::string name = info.param.dialect;
        return name;
    });

} // namespace

namespace {

// What a user sees of a document: the NC rectangle of the view and the zoom.
struct Seen
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, zoom = 0;
};

Seen seenIn(f_DOC &doc)
{
    for (int i = 0; i < 300 && doc.View().OpenGLInfo().empty(); ++i)
        vektratest::wait(10);
    vektratest::wait(50);
    Seen seen;
    doc.View().GetCanvas(seen.x1, seen.y1, seen.x2, seen.y2);
    seen.zoom = doc.View().ZoomScale();
    return seen;
}

class FirstView : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vektratest::registerControl());
        restest::useShippedSettings();
        f_DOC::controlFactory = nullptr;
        window = restest::loadMainWindow();
        ASSERT_NE(window, nullptr);
        // As at a start: the command line is opened before the window is first shown.
        window->hide();
        QCoreApplication::processEvents();
    }
    void TearDown() override { restest::unloadMainWindow(); }

    MF *window = nullptr;
    platform::msgbox::Script boxes;
};

// The command line is read before the main window is first shown, so the view has no
// GL context and no size yet when the program is drawn and fitted; File > Open draws
// into a shown view. Both must give the same first view.
TEST_P(FirstView, aFileOfTheCommandLineStartsAsOneOpenedLater)
{
    const std::string path = testenv::sourceDir() + "/data/Samples/" + GetParam();
    m_Files::LoadByCommand({path});
    window->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 1);
    const Seen atStart = seenIn(*m_Files::Docs[1]);

    m_Files::Docs[1]->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 0);
    m_Files::doOpen(path);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 1);
    const Seen later = seenIn(*m_Files::Docs[1]);

    ASSERT_GT(later.x2 - later.x1, 0);
    ASSERT_GT(later.y2 - later.y1, 0) << "a perspective view spans Y as well";
    EXPECT_NE(later.zoom, 1.0) << "fitted";
    const double tolX = 0.02 * (later.x2 - later.x1);
    const double tolY = 0.02 * (later.y2 - later.y1);
    EXPECT_NEAR(atStart.x1, later.x1, tolX);
    EXPECT_NEAR(atStart.x2, later.x2, tolX);
    EXPECT_NEAR(atStart.y1, later.y1, tolY);
    EXPECT_NEAR(atStart.y2, later.y2, tolY);
    EXPECT_NEAR(atStart.zoom, later.zoom, 0.02 * later.zoom);
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Shipped, FirstView,
                         testing::Values("pens_hpgl.plt", "layers_dxf.dxf", "shaft_dinb.mpf"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             return name.substr(name.find('_') + 1,
                                                name.find('.') - name.find('_') - 1);
                         });

} // namespace

namespace {

class Keys : public FirstView
{
};

std::string program(int moves)
{
    std::string text;
    for (int i = 1; i <= moves; ++i)
        text += "G1 X" + std::to_string(i) + " Y" + std::to_string(i % 3) + "\r\n";
    return text;
}

// The user opens a program and types at once; then the main window's keys are pressed
// with the focus in the editor, in the view and in the dialect combo.
TEST_F(Keys, anOpenedDocumentHasTheFocusAndTheKeysWorkWhereverTheFocusIs)
{
    window->show();
    // Other tests share the display: this window is made the active one for Qt, which
    // is what the keys and the focus follow.
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    const std::string path = testenv::folders().scratch + "/keys.nc";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << program(3);
    m_Files::doOpen(path);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 1);
    f_DOC *doc = m_Files::Docs[1];
    seenIn(*doc);
    QApplication::setActiveWindow(window);
    QWidget *editor = window->focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(doc->Editor().isAncestorOf(editor) || editor == &doc->Editor())
        << "the new document's editor takes the typing";
    QWidget *gl = nullptr; // the control's GL window inside the view's window
    for (QWidget *child : doc->BPWindow()->findChildren<QWidget *>())
        gl = child->focusPolicy() == Qt::StrongFocus ? child : gl;
    ASSERT_NE(gl, nullptr);

    int opens = 0;
    mf::commandTargets().doOpenDialog = [&] { ++opens; };
    struct Place
    {
        const char *name;
        QWidget *widget;
    };
    // Other tests' windows may take the activation at any time: it is given back before
    // each key.
    const auto press = [&](QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QApplication::setActiveWindow(window);
        widget->setFocus();
        QTest::keyClick(widget, key, modifiers);
    };
    int moves = 4;
    for (const Place &place :
         {Place{"editor", editor}, Place{"view", gl}, Place{"dialect combo", window->cbo_Style}}) {
        SCOPED_TRACE(place.name);
        QApplication::setActiveWindow(window);
        place.widget->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(window->focusWidget(), place.widget);

        mf::AnimationStop = false;
        press(place.widget, Qt::Key_Escape);
        EXPECT_TRUE(mf::AnimationStop) << "Esc stops the animation";

        const int before = opens;
        press(place.widget, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(opens, before + 1) << "Ctrl+O";

        doc->Editor().SetText(program(moves));
        doc->StopUpdateTimer();
        press(place.widget, Qt::Key_F5);
        QCoreApplication::processEvents();
        std::int32_t read = 0;
        for (std::int32_t i = 1; i <= doc->ED_Count; ++i)
            read += doc->ED[static_cast<std::size_t>(i)].Kind != interpret::KindEmpty ? 1 : 0;
        EXPECT_EQ(read, moves) << "F5 reads the text again";
        ++moves;
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

} // namespace

namespace {

// F2, the Graphics menu and the toolbar button mark the end points of every element in
// the view, and take the marks away again.
TEST_F(Keys, markEndPointsDrawsTheDotsInTheViewAndTakesThemAway)
{
    window->show();
    QApplication::setActiveWindow(window);
    const std::string path = testenv::folders().scratch + "/ends.nc";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << program(6);
    m_Files::doOpen(path);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 1);
    f_DOC *doc = m_Files::Docs[1];
    seenIn(*doc);
    ASSERT_EQ(doc->View().GetCount(2), 0);

    QApplication::setActiveWindow(window);
    QWidget *editor = window->focusWidget();
    ASSERT_NE(editor, nullptr);
    QApplication::setActiveWindow(window);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_TRUE(mf::MarkEndsBackplot);
    EXPECT_EQ(doc->View().GetCount(2), 4 * 6) << "four dots per move";
    EXPECT_TRUE(window->menuItem("mnu_bunt")->isChecked());

    window->menuItem("mnu_bunt")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(mf::MarkEndsBackplot);
    EXPECT_EQ(doc->View().GetCount(2), 0);

    window->Mnu_Distribute("backplot_points");
    EXPECT_EQ(doc->View().GetCount(2), 4 * 6);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

} // namespace
