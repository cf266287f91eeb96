/*
 * Scrolls one child widget sideways by moving it inside a clipping viewport. Presses, hover ticks
 * and direct calls all end in setPosition, which limits the offset and hands over to relayout, the
 * one place that sets the geometry and shows or hides the two buttons. Changes of the child, the
 * button size or the pager's own size go to relayout directly. The event filter watches the child
 * for layout requests and the buttons for the pointer entering and leaving.
 */
#include "Pager.h"

#include "core/m_App.h"

#include <QEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// How often a held or hovered scroll button moves the child by one step.
constexpr int repeatIntervalMs = 60;
constexpr int repeatDelayMs = 300;

// The button starts hidden and relayout decides when it shows. It takes no focus, so scrolling
// leaves the keyboard focus where it was.
QToolButton *makeButton(QWidget *parent, Qt::ArrowType arrow, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(repeatDelayMs);
    button->setAutoRepeatInterval(repeatIntervalMs);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

} // namespace

Pager::Pager(QWidget *parent) : QWidget(parent)
{
    viewport = new QWidget(this);
    viewport->setObjectName(QStringLiteral("viewport"));
    backButton = makeButton(this, Qt::LeftArrow, "scrollBack");
    nextButton = makeButton(this, Qt::RightArrow, "scrollNext");
    hoverTimer = new QTimer(this);
    hoverTimer->setInterval(repeatIntervalMs);
    // Auto-repeat raises pressed again and again while a button is held down.
    connect(backButton, &QToolButton::pressed, this, [this] { scrollSteps(-1); });
    connect(nextButton, &QToolButton::pressed, this, [this] { scrollSteps(1); });
    connect(hoverTimer, &QTimer::timeout, this, &Pager::autoScrollTick);
    backButton->installEventFilter(this);
    nextButton->installEventFilter(this);
}

void Pager::setChild(QWidget *child)
{
    if (child != content) {
        // A child given up stays owned here but is no longer shown.
        if (content) {
            content->removeEventFilter(this);
            content->hide();
        }
        content = child;
        if (content) {
            // Qt hides a widget when its parent changes, hence the explicit show below.
            content->setParent(viewport);
            content->installEventFilter(this);
            content->show();
        }
        offset = 0;
    }
    relayout();
}

void Pager::setScrollValue(float twips)
{
    stepTwips = twips;
}

// With a step of 300 twips and 15 twips to the pixel this gives 20 pixels. If the resolution is
// not set yet, the twips count as pixels.
int Pager::scrollStep() const
{
    const double pixels = m_App::DpiTwips > 0 ? stepTwips / m_App::DpiTwips : stepTwips;
    return std::max(1, int(std::lround(pixels)));
}

void Pager::setAutoScroll(bool on)
{
    autoScrolling = on;
    if (!on)
        hoverTimer->stop();
}

void Pager::setButtonSize(int pixels)
{
    buttonWidth = std::max(1, pixels);
    relayout();
}

void Pager::setBackColor(const QColor &color)
{
    QPalette back = palette();
    back.setColor(QPalette::Window, color);
    setPalette(back);
    setAutoFillBackground(true);
}

// Counts the room the buttons take away, not just the overhang. A child of 500 pixels in a pager
// of 300 with buttons of 12 leaves 276 visible, so the maximum is 224. The button width is capped
// at half the pager, and relayout has to use the same cap or the end of the child could not be
// reached exactly.
int Pager::maximum() const
{
    if (!content)
        return 0;
    const int childWidth = content->sizeHint().width();
    if (childWidth <= width())
        return 0;
    const int side = std::min(buttonWidth, width() / 2);
    return std::max(0, childWidth - (width() - 2 * side));
}

void Pager::setPosition(int pixels)
{
    const int clamped = std::clamp(pixels, 0, maximum());
    if (clamped == offset)
        return;
    offset = clamped;
    relayout();
}

void Pager::scrollSteps(int steps)
{
    setPosition(offset + steps * scrollStep());
}

void Pager::relayout()
{
    relayoutQueued = false;
    const int max = maximum();
    // A wider pager or a narrower child lowers the maximum, so the old offset is brought back into
    // range before anything is placed.
    offset = std::clamp(offset, 0, max);
    const bool scrolling = max > 0;
    // While the child does not fit, the room of both buttons stays reserved, so the
    // child does not jump when one of them hides at an end.
    const int side = scrolling ? std::min(buttonWidth, width() / 2) : 0;
    viewport->setGeometry(side, 0, std::max(0, width() - 2 * side), height());
    if (content) {
        const QSize hint = content->sizeHint();
        content->setGeometry(-offset, 0, hint.width(), height());
    }
    backButton->setGeometry(0, 0, side, height());
    nextButton->setGeometry(width() - side, 0, side, height());
    backButton->setVisible(scrolling && offset > 0);
    nextButton->setVisible(scrolling && offset < max);
    // At an end the button disappears under the resting pointer, and hover scrolling has to end
    // with it. isHidden looks at the button's own state, so a hidden parent window does not count.
    if (hovered && hovered->isHidden()) {
        hovered = nullptr;
        hoverTimer->stop();
    }
}

QSize Pager::sizeHint() const
{
    const QSize hint = content ? content->sizeHint() : QSize(0, 0);
    return {hint.width(), height()};
}

// Lets a layout make the pager narrower than its child, without which there would be nothing to
// scroll.
QSize Pager::minimumSizeHint() const
{
    return {0, 0};
}

void Pager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool Pager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == content && event->type() == QEvent::LayoutRequest && !relayoutQueued) {
        // The child's preferred size is known once its own layout has run.
        relayoutQueued = true;
        // Waits for the event loop, and the flag merges several requests into one pass. If
        // relayout runs in the meantime it clears the flag, and the timer then does nothing.
        QTimer::singleShot(0, this, [this] {
            if (relayoutQueued)
                relayout();
        });
    }
    if (watched == backButton || watched == nextButton) {
        auto *button = static_cast<QToolButton *>(watched);
        if (event->type() == QEvent::Enter && autoScrolling) {
            hovered = button;
            hoverTimer->start();
        } else if (event->type() == QEvent::Leave && hovered == button) {
            hovered = nullptr;
            hoverTimer->stop();
        }
    }
    // The events are only observed and passed on, so the buttons still react to the pointer as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void Pager::autoScrollTick()
{
    // A pressed button already scrolls through its auto-repeat, so the tick is skipped to avoid
    // moving twice as fast. The timer keeps running in that case, and hover scrolling resumes
    // after the release.
    if (!hovered || !autoScrolling || hovered->isDown()) {
        if (!hovered || !autoScrolling)
            hoverTimer->stop();
        return;
    }
    scrollSteps(hovered == nextButton ? 1 : -1);
}
