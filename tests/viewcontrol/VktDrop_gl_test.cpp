/*
 * Sends made-up drag and drop events to the GL view and checks three things: the effect the
 * control reports, the NC point under the pointer, and the strings it hands over on a drop. The
 * fixture fits one move into the top view, so that NC points turn into client pixels and back. The
 * helpers send an enter event before the move or the drop, the order in which a real drag arrives.
 * The results come back through the recorder of the base fixture, whose lists the tests clear
 * between steps.
 */
#include "VktGlFixture.h"

#include "SealedEnvironment.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <fstream>

using namespace vkt;
using namespace vkttest;

namespace {

class GlDrop : public GlView
{
protected:
    void SetUp() override
    {
        // The base class creates the control and its window, so it has to run before anything is
        // added.
        GlView::SetUp();
        // The move's diagonal spans 40 x 30, the same 4:3 shape as the 200 x 150 view.
        control->AddMove(0, 1, kRed, vktStyleSolid, 0, 0, 0, 40, 30, 0, 600);
        topView();
    }
    /// Sends a drag move and returns whether the view accepted it.
    bool dragMove(const QMimeData &data, QPoint at, Qt::KeyboardModifiers keys)
    {
        // The events keep a pointer to the mime data, which therefore has to outlive both calls.
        // Enter and move together raise a single drag-over report.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                              Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view(), &enter);
        QDragMoveEvent event(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                             Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view(), &event);
        return event.isAccepted();
    }
    Qt::DropAction dropAt(const QMimeData &data, QPoint at, Qt::DropActions allowed,
                          Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QDragEnterEvent enter(at, allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view(), &enter);
        QDropEvent event(QPointF(at), allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view(), &event);
        // A refused drop is returned as IgnoreAction, so the caller cannot tell it from an
        // accepted drop whose action was set to ignore.
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    std::string file(const std::string &name)
    {
        const std::string path = testenv::folders().scratch + "/" + name;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete on disk when the path is returned.
        std::ofstream(path) << "G1 X1\n";
        return path;
    }
};

TEST_F(GlDrop, effect_follows_the_keys_and_the_data)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file("a.nc")))});
    QMimeData text;
    text.setText("G0 X0");
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/a.nc")});
    struct Row
    {
        const char *name;
        const QMimeData *data;
        Qt::KeyboardModifiers keys;
        // 0 is no effect, 1 copy, 2 move and 4 link. Without keys a move is wanted, Ctrl makes it
        // a copy and Ctrl with Shift a link. Data that is neither text nor a local file gives 0
        // whatever the keys.
        int effect;
    } rows[] = {
        {"files", &files, Qt::NoModifier, 2},
        {"files with Ctrl", &files, Qt::ControlModifier, 1},
        {"files with Ctrl and Shift", &files, Qt::ControlModifier | Qt::ShiftModifier, 4},
        {"files with Shift", &files, Qt::ShiftModifier, 2},
        {"text", &text, Qt::ControlModifier, 1},
        {"image", &image, Qt::NoModifier, 0},
        {"remote address", &remote, Qt::NoModifier, 0},
    };
    // The middle of the fitted move, well away from the edges of the view.
    const QPoint at = clientPoint(20, 15, 0);
    for (const Row &r : rows) {
        events.dragOvers.clear();
        EXPECT_EQ(dragMove(*r.data, at, r.keys), r.effect != 0) << r.name;
        ASSERT_EQ(events.dragOvers.size(), 1u) << r.name;
        EXPECT_EQ(events.dragOvers[0].effect, r.effect) << r.name;
        // Top view: the NC point under the pointer.
        EXPECT_NEAR(events.dragOvers[0].x, 20, 0.5) << r.name;
        // The pointer sits on a whole pixel, so the point that comes back differs a little from
        // the one asked for.
        EXPECT_NEAR(events.dragOvers[0].y, 15, 0.5) << r.name;
    }
}

TEST_F(GlDrop, drop_reports_text_then_files_and_leaves_them_alone)
{
    const std::string a = file("a.nc"), b = file("b b.nc"), c = file("c.nc");
    QMimeData data;
    // The explicit length of 10 keeps the zero byte and the tail in the string. The control must
    // hand over just the part before the zero.
    data.setText(QString::fromUtf8("G1 X5\0tail", 10));
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                  QUrl::fromLocalFile(QString::fromStdString(b)),
                  QUrl::fromLocalFile(QString::fromStdString(c))});
    // The source allows a move, and without keys a move is wanted, so the drop goes through.
    const Qt::DropAction action = dropAt(data, clientPoint(10, 20, 0), Qt::MoveAction);
    EXPECT_EQ(action, Qt::IgnoreAction);    // nothing to delete at the source
    EXPECT_EQ(events.dragOvers.size(), 1u); // the effect is asked for once more
    ASSERT_EQ(events.drops.size(), 2u);
    EXPECT_EQ(events.drops[0], "G1 X5");
    // The paths form one string with an asterisk between them. A blank inside a path gets no
    // quotes.
    EXPECT_EQ(events.drops[1], a + "*" + b + "*" + c);
    EXPECT_NEAR(events.dropY, 20, 0.5);
    for (const std::string &path : {a, b, c})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;

    events.drops.clear();
    QMimeData one;
    // A single file comes as the bare path, without a separator.
    one.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});
    dropAt(one, clientPoint(10, 20, 0), Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(events.drops, (std::vector<std::string>{a}));
}

TEST_F(GlDrop, nothing_dropped_without_an_allowed_effect)
{
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    dropAt(image, clientPoint(10, 20, 0), Qt::CopyAction | Qt::MoveAction);
    EXPECT_TRUE(events.drops.empty());
    // The effect is still asked for. It comes back as 0, and that stops the drop.
    ASSERT_EQ(events.dragOvers.size(), 1u);
    EXPECT_EQ(events.dragOvers[0].effect, 0);

    QMimeData text;
    text.setText("x");
    dropAt(text, clientPoint(10, 20, 0), Qt::CopyAction); // move wanted, copy allowed
    EXPECT_TRUE(events.drops.empty());
    // Ctrl turns the wanted effect into a copy, which this source allows. The list then holds one
    // entry, which also shows that the refused drop before it left nothing behind.
    dropAt(text, clientPoint(10, 20, 0), Qt::CopyAction, Qt::ControlModifier);
    EXPECT_EQ(events.drops, (std::vector<std::string>{"x"}));
}

} // namespace
