// The selection link with the real view control: a click on a drawn move selects its
// program line in the editor and highlights the move.
#include "RealView.h"

#include "document/m_Files_Open.h"

#include "platform/editor/CmaxCtl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

using namespace doctest;

TEST_F(RealView, aClickOnAMoveSelectsItsLine)
{
    // Two long feed moves one above the other, seen from the top.
    m_Files::doOpen(writeFile("pick.nc", "(TOP VIEW)\r\nG0 X-10 Y0 Z0\r\nG1 X10 Y0 F100\r\n"
                                         "G0 X-10 Y5\r\nG1 X10 Y5\r\n(END)\r\n"));
    f_DOC *d = doc(1);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->BPWindow(), nullptr);
    for (int i = 0; i < 300 && d->View().OpenGLInfo().empty(); ++i)
        wait(10);
    ASSERT_FALSE(d->View().OpenGLInfo().empty()) << "no GL context";
    d->View().SetView(vektra::vktViewTop);
    d->View().SetZoom(vektra::vktZoomAll);
    d->View().Render();
    const std::int32_t before = d->View().GetCount(0);

    QWidget *bp = d->BPWindow();
    const int w = bp->width();
    const int h = bp->height();
    QWidget *surface = bp->childAt(w / 2, h / 2);
    if (!surface)
        surface = bp;
    // Walk up the middle column until a click lands on a move.
    int picked = -1;
    for (int y = h - 2; y > 0 && picked < 0; --y) {
        const QPointF at(w / 2, y);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, surface->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(surface, &e);
        }
        if (d->LastSelected() != 0)
            picked = d->Editor().GetSel(true).StartLineNo;
    }
    ASSERT_GE(picked, 1) << "no click met a move";
    const interpret::ElementData &e = d->ED[static_cast<std::size_t>(d->LastSelected())];
    EXPECT_EQ(e.LineNo, picked + 1) << "the caret is on the picked move's line";
    EXPECT_EQ(d->View().GetCount(0), before + 1) << "the highlight copy on layer 0";
    EXPECT_TRUE(d->PointerPos().Valid);
    EXPECT_EQ(d->PointerPos().X, e.X2);
    EXPECT_EQ(d->PointerPos().Y, e.Y2);

    // A caret move to a comment line removes the copy again.
    d->Editor().SetCaretPos(5, 0);
    EXPECT_EQ(d->View().GetCount(0), before);
    EXPECT_FALSE(d->PointerPos().Valid);
}
