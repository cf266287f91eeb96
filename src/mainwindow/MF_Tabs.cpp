// The document tab strip: its set-up and its mouse handling.
#include "MF.h"

#include "f_Hidden.h"

#include "core/ErrorTrap.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_UI_Settings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>

int MF::TabFontSize(const std::string &tabSize)
{
    const double size = m_Strings::ValDot(tabSize);
    const int points[] = {8, 10, 12, 14, 16};
    for (int i = 1; i <= 5; ++i) {
        if (size == i)
            return points[i - 1];
    }
    return 12;
}

void MF::Init_TabStrip(bool first)
{
    QFont font = tb->font();
    font.setPointSize(TabFontSize(m_Registry::INIGetDefault("Graphics", "TabSize", "2")));
    tb->setFont(font);
    // Only the row of tabs shows: as high as one tab of this font.
    const bool empty = tb->count() == 0;
    if (empty)
        tb->addTab(QStringLiteral("X"));
    tb->setFixedHeight(tb->sizeHint().height());
    if (empty)
        tb->removeTab(0);
    if (first) {
        QPalette palette = tb->palette();
        palette.setColor(QPalette::Window, m_UI::ToQColor(m_UI::UIBackColor));
        tb->setPalette(palette);
        tb->setAutoFillBackground(true);
        tb->installEventFilter(this);
    }
    pic_Top_Resize();
}

int MF::tabAt(int x) const
{
    // Strictly inside a tab: a point on the boundary of two tabs hits neither.
    for (int i = 0; i < tb->count(); ++i) {
        const QRect tab = tb->tabRect(i);
        if (x > tab.left() && x < tab.left() + tab.width())
            return i;
    }
    return -1;
}

void MF::tb_MouseDown(Qt::MouseButton button, const QPoint &position)
{
    const int hit = tabAt(position.x());
    if (hit >= 0)
        tb->setCurrentIndex(hit);
    try {
        const int tag = tb->currentIndex() >= 0 ? tb->tabData(tb->currentIndex()).toInt() : -1;
        for (QMdiSubWindow *sub : mdi->subWindowList()) {
            const QVariant windowTag = sub->widget() ? sub->widget()->property("Tag") : QVariant();
            if (windowTag.isValid() && windowTag.toInt() == tag) {
                mdi->setActiveSubWindow(sub);
                sub->widget()->setFocus();
                break;
            }
        }
    } catch (...) {
        // A window that cannot take the focus stays where it is.
    }
    if (button == Qt::RightButton) {
        try {
            if (f_Hidden *hidden = f_Hidden::instance())
                hidden->H_mnu_context->popup(tb->mapToGlobal(position));
        } catch (const std::exception &error) {
            trap::Report(error, "MF.tb_MouseDown", __LINE__);
        }
    }
}
