#pragma once

#include <QWidget>

#include <cstdint>

class QTimer;
class QToolButton;

/// A horizontal pager: it holds one child (a toolbar) at the child's own preferred width
/// and lets the user scroll it when the pager is narrower. Then a scroll button sits at
/// each end, each shown only while the child can move that way; a press scrolls one step,
/// holding it keeps scrolling, and with AutoScroll on the pointer resting on a button
/// scrolls without a click. A child that fits shows no buttons and stays at the left.
/// Invariant: 0 <= position() <= maximum(), and maximum() is 0 while the child fits.
class Pager : public QWidget
{
public:
    explicit Pager(QWidget *parent = nullptr);

    /// The pager scrolls that child; it is reparented into the pager. Setting the same
    /// child again only lays it out anew.
    void setChild(QWidget *child);
    QWidget *child() const { return content; }

    /// The scroll step, in twips (converted at the applied resolution).
    void setScrollValue(float twips);
    /// The step in pixels, at least 1.
    int scrollStep() const;

    void setAutoScroll(bool on);
    bool autoScroll() const { return autoScrolling; }

    /// The width of each scroll button in pixels, at least 1.
    void setButtonSize(int pixels);
    int buttonSize() const { return buttonWidth; }

    /// The colour shown around the child and behind the buttons.
    void setBackColor(const QColor &color);

    /// How far the child is scrolled, in pixels from its left edge.
    int position() const { return offset; }
    int maximum() const;
    void setPosition(int pixels);
    /// Scrolls by whole steps: negative towards the child's start.
    void scrollSteps(int steps);

    /// The button that scrolls back (towards the child's start) or forward.
    QToolButton *scrollButton(bool forward) const { return forward ? nextButton : backButton; }

    /// Lays the child and the buttons out again, for instance after the child changed.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void autoScrollTick();

    QWidget *viewport = nullptr; ///< clips the child to the room between the buttons
    QWidget *content = nullptr;
    QToolButton *backButton = nullptr;
    QToolButton *nextButton = nullptr;
    QTimer *hoverTimer = nullptr;
    QToolButton *hovered = nullptr;
    float stepTwips = 300;
    int buttonWidth = 12;
    int offset = 0;
    bool autoScrolling = false;
    bool relayoutQueued = false;
};
