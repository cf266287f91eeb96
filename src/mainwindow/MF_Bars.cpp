// The frame's bars: building them, their layout and colours, the progress protocol and
// the animation-speed slider.
#include "MF.h"

#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

// Long loops call Progress_Show once per step; serving the event loop at most this often
// keeps a million-line read from being slowed by a million pumps.
constexpr qint64 pumpIntervalMs = 15;

// Twips are divided by m_App::DpiTwips and rounded to the nearest pixel rather than cut off: at 15
// twips per pixel, 100 twips give 6.67 and so 7. DpiTwips must be set to something other than zero
// before the bars are laid out.
int pixels(double twips)
{
    return static_cast<int>(std::lround(twips / m_App::DpiTwips));
}

// Window and Base are both set because plain widgets fill themselves with Window while text views
// use Base. Without the auto-fill flag a plain child would go on showing its parent's background.
void paintBack(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// Creates the widgets that the other methods here use through member pointers, so it has to run
// before connectControls, Init_Colors and the progress calls. Only the three rows are in a layout;
// what lies inside the top and bottom rows is placed by hand in the two resize methods.
void MF::buildFrame()
{
    setAcceptDrops(true);
    auto *frame = new QWidget(this);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pic_Top = new QWidget(frame);
    pic_Top->setObjectName(QStringLiteral("pic_Top"));
    pgr_Text = new Pager(pic_Top);
    pgr_Text->setObjectName(QStringLiteral("pgr_Text"));
    pgr_Graph = new Pager(pic_Top);
    pgr_Graph->setObjectName(QStringLiteral("pgr_Graph"));
    cbo_Style = new QComboBox(pgr_Graph);
    cbo_Style->setObjectName(QStringLiteral("cbo_Style"));
    sld_Speed = new QSlider(Qt::Horizontal, pgr_Graph);
    sld_Speed->setObjectName(QStringLiteral("sld_Speed"));
    sld_Speed->setRange(0, 10);
    sld_Speed->setFixedWidth(120);
    auto *graphRow = new QHBoxLayout(pgr_Graph);
    graphRow->setContentsMargins(2, 0, 2, 0);
    graphRow->addWidget(cbo_Style);
    graphRow->addWidget(sld_Speed);
    graphRow->addStretch(1);
    // Until the toolbars fill them, each pager is one row of the graphics bar's height.
    pgr_Text->resize(0, cbo_Style->sizeHint().height() + 4);
    // Both pagers need a real height before the first layout, since pic_Top_Resize reads their
    // heights and never sets new ones.
    pgr_Graph->resize(0, pgr_Text->height());
    tb = new QTabBar(pic_Top);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setDocumentMode(true);
    tb->addTab(QStringLiteral("X"));
    // An empty tab bar gives no useful height, so it is measured with a placeholder tab, which is
    // then removed. pic_Top_Resize keeps using the height stored here.
    tb->resize(0, tb->sizeHint().height());
    tb->removeTab(0);
    pic_Top->installEventFilter(this);

    mdi = new QMdiArea(frame);
    mdi->setObjectName(QStringLiteral("mdi"));

    pic_Bottom = new QWidget(frame);
    pic_Bottom->setObjectName(QStringLiteral("pic_Bottom"));
    lbl_LineCol = new QLabel(pic_Bottom);
    lbl_LineCol->setObjectName(QStringLiteral("lbl_LineCol"));
    const QFontMetrics metrics = lbl_LineCol->fontMetrics();
    lbl_LineCol->resize(metrics.horizontalAdvance(QStringLiteral("0000000 : 0000")) + 16,
                        metrics.height() + 6);
    rtf_XYZ = new platform::RichTextBox(pic_Bottom);
    rtf_XYZ->setObjectName(QStringLiteral("rtf_XYZ"));
    // The coordinates are shown, never typed or offered a menu of their own.
    rtf_XYZ->setReadOnly(true);
    rtf_XYZ->setContextMenuPolicy(Qt::NoContextMenu);
    rtf_XYZ->setFrameShape(QFrame::NoFrame);
    rtf_XYZ->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtf_XYZ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtf_XYZ->setFocusPolicy(Qt::NoFocus);
    pgb_Progress = new QProgressBar(pic_Bottom);
    pgb_Progress->setObjectName(QStringLiteral("pgb_Progress"));
    pgb_Progress->setRange(0, 100);
    pgb_Progress->setValue(0);
    pgb_Progress->setVisible(false);
    // The bar is redrawn from this timer and not from Progress_Show, so the redraw rate does not
    // depend on how fast a loop runs.
    tmr_Progress = new QTimer(this);
    tmr_Progress->setObjectName(QStringLiteral("tmr_Progress"));
    // The row takes the label's height, which must therefore be set first; pic_Bottom_ResizeFast
    // gives the same height to the coordinate box and the progress bar.
    pic_Bottom->setFixedHeight(lbl_LineCol->height());
    pic_Bottom->installEventFilter(this);

    column->addWidget(pic_Top);
    column->addWidget(mdi, 1);
    column->addWidget(pic_Bottom);
    setCentralWidget(frame);
    // Both layouts run once by hand so that the children have valid places before any resize event
    // arrives.
    pic_Top_Resize();
    pic_Bottom_ResizeFast();
}

void MF::connectControls()
{
    connect(tmr_Progress, &QTimer::timeout, this, &MF::tmr_Progress_Timer);
    connect(sld_Speed, &QSlider::valueChanged, this, &MF::sld_Speed_Change);
    keyOpen = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    keyNew = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    // 79 and 78 are the character codes of O and N, matching the two key sequences above, so the
    // shortcuts take the same route as a key press.
    connect(keyOpen, &QShortcut::activated, this, [this] { ucMDIKeys_KeyDown(79, 2); });
    connect(keyNew, &QShortcut::activated, this, [this] { ucMDIKeys_KeyDown(78, 2); });
    connect(mdi, &QMdiArea::subWindowActivated, this, [this] { updateKeyCatcher(); });
    // Sub-windows are children of the area's viewport, not of the area itself, so only the
    // viewport receives their ChildAdded and ChildRemoved events.
    mdi->viewport()->installEventFilter(this);
    updateKeyCatcher();
}

// Resize events are acted on and then passed along; only a mouse press on the tab bar is consumed.
bool MF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == pic_Top)
            pic_Top_Resize();
        else if (watched == pic_Bottom)
            pic_Bottom_ResizeFast();
    }
    if (watched == tb && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        tb_MouseDown(press->button(), press->position().toPoint());
        // Returning true keeps the press from QTabBar, which would otherwise select the tab
        // itself; tb_MouseDown alone decides what a press does.
        return true;
    }
    // A sub-window added or closed changes whether the frame is empty.
    if (watched == mdi->viewport() &&
        (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
        QTimer::singleShot(0, this, [this] { updateKeyCatcher(); });
    return QMainWindow::eventFilter(watched, event);
}

// Keeps the percentage per step as text in pgb_Tag for Progress_Show. A total of 400 gives 0.25,
// so step 200 later shows as 50. A total of zero or less returns before the division and leaves
// the bar as it was.
void MF::Progress_Init(std::int32_t total)
{
    if (total <= 0)
        return;
    try {
        tmr_Progress->stop();
        tmr_Progress->setInterval(100);
        tmr_Progress->start();
        pgb_Tag = QString::fromStdString(m_VBExtensions::StrDot(100.0 / total));
        pgb_Progress->setVisible(true);
        pgb_Progress->raise();
        pgb_Progress->setValue(0);
        // With the clock invalid, the first Progress_Show serves the event loop at once, which
        // lets the bar appear without waiting out the interval.
        pumpClock.invalidate();
    } catch (const std::exception &error) {
        trap::Report(error, "MF.Progress_Init", __LINE__);
    }
}

// Only stores the percentage; the bar itself moves when tmr_Progress_Timer fires, and during a
// long loop that needs the processEvents call below. That call can also deliver user input, so
// callers must expect other handlers to run in the middle of their loop.
void MF::Progress_Show(std::int32_t value)
{
    const double factor = m_Strings::Val(pgb_Tag.toStdString());
    const double percent = std::floor(value * factor);
    // The caller keeps value within its total; a value beyond it is held to the 16 bits.
    ProgressPercent = static_cast<std::int16_t>(std::clamp(percent, -32768.0, 32767.0));
    if (!pumpClock.isValid() || pumpClock.elapsed() >= pumpIntervalMs) {
        // The clock restarts before the events are served, so a nested Progress_Show within the
        // interval does not pump again.
        pumpClock.start();
        QCoreApplication::processEvents();
    }
}

void MF::tmr_Progress_Timer()
{
    // QProgressBar ignores a value outside its range, so without this cap a percentage of 103
    // would leave the bar at its previous position instead of full.
    if (ProgressPercent > 100)
        ProgressPercent = 100;
    pgb_Progress->setValue(ProgressPercent);
}

void MF::Progress_Reset()
{
    // The timer stops first so that no later tick puts the old percentage back into the cleared
    // bar.
    tmr_Progress->stop();
    pgb_Progress->setValue(0);
    pgb_Progress->setVisible(false);
    pgb_Tag.clear();
}

void MF::pic_Bottom_ResizeFast()
{
    const int inner = pic_Bottom->contentsRect().width();
    // The label sizes itself to its caption, as wide as the text needs.
    lbl_LineCol->resize(lbl_LineCol->sizeHint().width(), lbl_LineCol->height());
    const int labelWidth = lbl_LineCol->width();
    const int labelHeight = lbl_LineCol->height();
    lbl_LineCol->move(0, 0);
    // A bar narrower than the label leaves the coordinate box where it was.
    if (inner - labelWidth >= 0)
        rtf_XYZ->setGeometry(labelWidth, 0, inner - labelWidth, labelHeight);
    // The progress bar covers the whole row, label and coordinates included, which is why
    // Progress_Init raises it and Progress_Reset hides it.
    pgb_Progress->setGeometry(0, 0, inner, labelHeight);
}

// Stacks text pager, graphics pager and tab bar with one gap between neighbours. With heights 30,
// 28 and 24 and a gap of 4, the graphics pager starts at 34, the tabs at 66, and the row becomes
// 90 high.
void MF::pic_Top_Resize()
{
    const int h = pgr_Text->height();
    const int gap = pixels(m_UI::UIGap);
    pgr_Text->setGeometry(0, 0, pic_Top->width(), h);
    const int h2 = pgr_Graph->height();
    pgr_Graph->setGeometry(0, gap + h, pic_Top->width(), h2);
    tb->setGeometry(0, 2 * gap + h + h2, pic_Top->contentsRect().width(), tb->height());
    // Changing the height can raise another resize event and so call this method again; it settles
    // because the result depends on the children's heights, not on the row's own.
    pic_Top->setFixedHeight(tb->y() + tb->height());
}

void MF::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *widget : {pic_Top, pic_Bottom, static_cast<QWidget *>(lbl_LineCol),
                            static_cast<QWidget *>(rtf_XYZ)})
        paintBack(widget, back);
    // The text box draws its contents on a separate viewport widget, so colouring the box alone
    // would not be enough.
    paintBack(rtf_XYZ->viewport(), back);
}

void MF::sld_Speed_Change(int value)
{
    // The scale runs backwards: slider position 10 gives a delay of 0, position 7 gives 0.3 and
    // position 0 gives 1.
    mf::AnimationDelay = static_cast<float>(std::abs(10 - value)) / 10.0f;
    m_Registry::INIPut("Animation", "Speed", std::to_string(static_cast<std::int16_t>(value)));
}
