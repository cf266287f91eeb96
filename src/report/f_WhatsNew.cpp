/*
 * Shows the pages of the news folder one at a time and remembers in the settings which page,
 * window size and start choice were last in use. The constructor builds the controls, sizes them
 * from their texts and icons, lists the pages and opens the one after the page stored last time.
 * Arrows and links inside the folder both end in ShowFile, which stores the index it shows and so
 * decides where the next opening goes on. Without pages, NoPages stays true and the arrows and the
 * browser give way to an error label. Closing runs through done, which writes the size and the
 * check box back.
 */
#include "f_WhatsNew.h"

#include "core/ErrorTrap.h"
#include "core/TextNumber.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"
#include "platform/HtmlView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolBar>
#include <QUrl>

#include <cmath>

namespace report {

namespace {

void paintBack(QWidget &widget, const QColor &back)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, back);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// LayoutGap is kept in twips, while Qt places widgets in pixels, so the product is divided by
// DpiTwips and rounded to a whole pixel.
int gapPixels(int times)
{
    return static_cast<int>(std::lround(times * m_UI::LayoutGap / m_App::DpiTwips));
}

QString newsFolder()
{
    return QString::fromStdString(m_App::AppEnv.NewsFolder);
}

} // namespace

void QuickSortStrings(QStringList &pages, int lo, int hi)
{
    // This also covers an empty list, which ListNewsPages passes as 0 and -1, before any element
    // is read.
    if (lo >= hi)
        return;
    // The pivot is a copy, because the swaps below may move the middle element. With c, a, b the
    // pivot is a: c and a change places, i becomes 1 and j 0, and only the right part c, b is
    // sorted again.
    const QString pivot = pages[(lo + hi) / 2];
    int i = lo;
    int j = hi;
    while (i <= j) {
        while (pages[i] < pivot && i < hi)
            ++i;
        while (pivot < pages[j] && j > lo)
            --j;
        if (i < j)
            pages.swapItemsAt(i, j);
        // When i and j meet on one element there is nothing to swap, but both must still move on
        // or the outer loop would not end.
        if (i <= j) {
            ++i;
            --j;
        }
    }
    if (lo < j)
        QuickSortStrings(pages, lo, j);
    if (i < hi)
        QuickSortStrings(pages, i, hi);
}

QStringList ListNewsPages(const QString &folder)
{
    QStringList pages;
    // QDir takes an empty path as the current directory, so without this check the pages would
    // come from wherever the program runs.
    if (folder.isEmpty())
        return pages;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        // Exactly the last four characters count, so "News.HTM" is taken and "news.html" is not.
        if (name.right(4).toUpper() == QLatin1String(".HTM"))
            pages.append(name);
    }
    QuickSortStrings(pages, 0, int(pages.size()) - 1);
    return pages;
}

int OpeningPage(std::string_view stored, int n)
{
    const std::optional<std::int32_t> index = textnumber::WholeNumber(stored);
    // The range is checked before 1 is added below, so a huge stored number cannot overflow. With
    // 5 pages, "1" opens index 2, "4" wraps to 0, and "-1", the default for a first start, gives
    // 0.
    if (!index || *index < -1 || *index > n - 1)
        return 0;
    return *index + 1 > n - 1 ? 0 : *index + 1;
}

QSize NewsWindowSize(std::string_view stored, QSize workArea)
{
    double w = 800;
    double h = 600;
    const std::vector<std::string> parts = m_VBExtensions::Split6(stored, ",");
    if (parts.size() == 2) {
        const std::optional<double> pw = textnumber::Number(parts[0]);
        const std::optional<double> ph = textnumber::Number(parts[1]);
        // Both sides are taken or neither: "900,x" gives 800 x 600, not 900 x 600.
        if (pw && ph && *pw >= 1 && *ph >= 1) {
            w = *pw;
            h = *ph;
        }
    }
    // Each side is cut on its own, so the proportions may change: "1200,900" on a work area of
    // 1280 x 800 becomes 1200 x 560.
    if (h > workArea.height())
        h = 0.7 * workArea.height();
    if (w > workArea.width())
        w = 0.7 * workArea.width();
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

f_WhatsNew::f_WhatsNew(QWidget *owner, const QIcon &previous, const QIcon &next) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_WhatsNew"));
    setModal(true);
    Browser = new platform::HtmlView(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    pic_Bottom = new QWidget(this);
    pic_Bottom->setObjectName(QStringLiteral("pic_Bottom"));
    tbr_Prev = new QToolBar(pic_Bottom);
    tbr_Prev->setObjectName(QStringLiteral("tbr_Prev"));
    tbr_Next = new QToolBar(pic_Bottom);
    tbr_Next->setObjectName(QStringLiteral("tbr_Next"));
    chk_ShowOnStart = new QCheckBox(pic_Bottom);
    chk_ShowOnStart->setObjectName(QStringLiteral("chk_ShowOnStart"));
    cmd_Cancel = new QPushButton(pic_Bottom);
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cmd_Cancel->setProperty("Tag", QStringLiteral("jump"));
    cmd_Cancel->setDefault(true);
    lbl_Grip = new QSizeGrip(pic_Bottom);
    lbl_Grip->setObjectName(QStringLiteral("lbl_Grip"));
    lbl_Error = new QLabel(this);
    lbl_Error->setObjectName(QStringLiteral("lbl_Error"));
    lbl_Error->hide();
    connect(cmd_Cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(Browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { linkClicked(link); });

    // The order matters: the bottom bar is measured from the button and check box texts and from
    // the finished toolbars, so captions and toolbars have to come first.
    Init_Captions();
    Init_Colors();
    Init_Toolbars(previous, next);
    Init_BottomBar();
    Init_ArrangeControls();
    if (!ListNewsPages()) {
        Browser->hide();
        tbr_Prev->hide();
        tbr_Next->hide();
        lbl_Error->show();
    }
    chk_ShowOnStart->setChecked(m_Registry::INIGetDefault("GUI", "DoWhatsNew", "-1") == "-1");
    Browser->clear();
    if (!NoPages)
        ShowFile(
            OpeningPage(m_Registry::INIGetDefault("GUI", "WhatsNew", "-1"), int(NewsPages.size())));
}

void f_WhatsNew::Init_Captions()
{
    // A doubled ampersand stands for a single one in control captions, but a window title would
    // show both. The caption is kept without a counter so that ShowFile can append a fresh one
    // each time.
    BaseCaption = m_App::UIText(848).replace(QStringLiteral("&&"), QStringLiteral("&"));
    setWindowTitle(BaseCaption);
    cmd_Cancel->setText(m_App::UIText(3));
    chk_ShowOnStart->setText(m_App::UIText(849));
    lbl_Error->setText(m_App::UIText(851));
    lbl_Error->adjustSize();
}

void f_WhatsNew::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{this, pic_Bottom, chk_ShowOnStart, lbl_Error, lbl_Grip})
        paintBack(*widget, back);
}

void f_WhatsNew::Init_Toolbars(const QIcon &previous, const QIcon &next)
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    const auto setUp = [&](QToolBar *toolbar, const char *key, const QIcon &icon,
                           const QString &fallback, int tip, void (f_WhatsNew::*step)()) {
        paintBack(*toolbar, back);
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        const QList<QSize> sizes = icon.availableSizes();
        if (!sizes.isEmpty())
            toolbar->setIconSize(sizes.front());
        // Without the owner's image the button shows an arrow character.
        QAction *action = toolbar->addAction(icon, icon.isNull() ? fallback : QString());
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(m_App::UIText(tip));
        // The step is captured by value because it is a parameter of setUp and is gone by the time
        // the arrow is clicked.
        connect(action, &QAction::triggered, this, [this, step] { (this->*step)(); });
        // No layout manages the toolbar, so it takes its size here, once the action is in it;
        // Init_BottomBar reads the height.
        toolbar->resize(toolbar->sizeHint());
    };
    setUp(tbr_Prev, "mod_arrow_prev", previous, QStringLiteral("<"), 852, &f_WhatsNew::ShowPrev);
    setUp(tbr_Next, "mod_arrow_next", next, QStringLiteral(">"), 853, &f_WhatsNew::ShowNext);
}

void f_WhatsNew::Init_BottomBar()
{
    // Only the vertical places and the bar's height are settled here; the horizontal places depend
    // on the window width and follow in pic_Bottom_Resize.
    const int g2 = gapPixels(2);
    tbr_Prev->move(g2, g2);
    const int y = tbr_Prev->y() + tbr_Prev->height() + g2;
    cmd_Cancel->resize(cmd_Cancel->sizeHint());
    cmd_Cancel->move(cmd_Cancel->x(), y);
    chk_ShowOnStart->resize(chk_ShowOnStart->sizeHint());
    chk_ShowOnStart->move(g2, y);
    pic_Bottom->setFixedHeight(cmd_Cancel->y() + cmd_Cancel->height() + g2);
}

void f_WhatsNew::Init_ArrangeControls()
{
    trap::Step("f_WhatsNew.Init_ArrangeControls", __LINE__, [&] {
        long left = 0, top = 0, right = 0, bottom = 0;
        m_Screen::GetWorkArea(left, top, right, bottom, false);
        const QSize size =
            NewsWindowSize(m_Registry::INIGetDefault("Window", "WhatsNew_WH", "800,600"),
                           QSize(int(right - left), int(bottom - top)));
        resize(size);
        lbl_Error->move(gapPixels(1), gapPixels(1));
    });
}

bool f_WhatsNew::ListNewsPages()
{
    NoPages = true;
    // The qualifier is needed: inside the class the plain name means this member, which would call
    // itself.
    NewsPages = report::ListNewsPages(newsFolder());
    if (NewsPages.isEmpty())
        return false;
    NoPages = false;
    return true;
}

void f_WhatsNew::ShowFile(int i)
{
    if (NoPages)
        return;
    trap::Step("Form1.ShowFile", __LINE__, [&] {
        // Folder and name are joined without a separator, so NewsFolder has to end in one. The
        // index must lie in 0 to size - 1; the callers wrap or look it up first.
        Browser->setSource(QUrl::fromLocalFile(newsFolder() + NewsPages.at(i)));
        m_Registry::INIWrite("GUI", "WhatsNew", std::to_string(i));
        setWindowTitle(BaseCaption + QStringLiteral(" %1/%2").arg(i + 1).arg(NewsPages.size()));
        // Set last, so an exception earlier in this step leaves CurrentPage on the page before.
        CurrentPage = i;
    });
}

void f_WhatsNew::ShowPrev()
{
    if (NoPages)
        return;
    // With 7 pages, index 0 steps back to 6.
    ShowFile(CurrentPage - 1 < 0 ? int(NewsPages.size()) - 1 : CurrentPage - 1);
}

void f_WhatsNew::ShowNext()
{
    if (NoPages)
        return;
    ShowFile(CurrentPage + 1 > int(NewsPages.size()) - 1 ? 0 : CurrentPage + 1);
}

void f_WhatsNew::linkClicked(const QUrl &link)
{
    // Links in a page are usually relative, so they are resolved against the page now shown before
    // scheme and folder are checked.
    const QUrl url = Browser->source().resolved(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        m_App::ShellOpen(url.toString().toStdString(), this);
        return;
    }
    if (!url.isLocalFile() || NoPages)
        return;
    // A page of the news folder opens inside, as the arrows would show it.
    const QFileInfo target(url.toLocalFile());
    if (target.absoluteDir() != QDir(newsFolder()))
        return;
    // A file of the folder that is not a listed page, such as an image, gives -1 and is ignored.
    const int index = int(NewsPages.indexOf(target.fileName()));
    if (index >= 0)
        ShowFile(index);
}

void f_WhatsNew::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int bar = pic_Bottom->height();
    pic_Bottom->setGeometry(0, height() - bar, width(), bar);
    // The browser starts at -2 and is 4 pixels wider than the window, which pushes its left, top
    // and right edges out of sight: at a width of 800 it spans -2 to 802.
    const int w = width() + 4;
    const int h = height() - bar;
    // A window hardly higher than the bar would give a tiny or negative height, so the browser
    // then keeps its last geometry.
    if (w * m_App::DpiTwips >= 100 && h * m_App::DpiTwips >= 100)
        Browser->setGeometry(-2, -2, w, h);
    // The bar is a plain widget without a resize handler of its own, so its controls are placed
    // from here.
    pic_Bottom_Resize();
}

void f_WhatsNew::pic_Bottom_Resize()
{
    const int g2 = gapPixels(2);
    const int W = pic_Bottom->width();
    tbr_Prev->move(g2, g2);
    tbr_Next->move(W - tbr_Next->width() - g2, g2);
    cmd_Cancel->move(W - cmd_Cancel->width() - g2, cmd_Cancel->y());
    const QSize grip = lbl_Grip->sizeHint();
    lbl_Grip->setGeometry(W - grip.width(), pic_Bottom->height() - grip.height(), grip.width(),
                          grip.height());
}

void f_WhatsNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_Screen::dojump(*this);
}

void f_WhatsNew::done(int result)
{
    // Accepting, rejecting and closing a visible dialog all arrive in done, so the settings are
    // written once here, while the controls still hold their values.
    Form_Unload();
    QDialog::done(result);
}

void f_WhatsNew::Form_Unload()
{
    m_Registry::INIWrite("GUI", "DoWhatsNew", chk_ShowOnStart->isChecked() ? "-1" : "0");
    // The pixel size is written as "w,h", the form NewsWindowSize takes apart at the next opening.
    m_Registry::INIWrite("Window", "WhatsNew_WH",
                         m_VBExtensions::StrDot(std::int32_t(width())) + "," +
                             m_VBExtensions::StrDot(std::int32_t(height())));
    m_Screen::DialogJumped = false;
}

} // namespace report
