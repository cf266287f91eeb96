/*
 * Shows a document's analysis report in a modal window and lets the user add comments and print
 * it. The constructor creates the widgets and then runs Form_Load, which names the report, takes
 * the picture, restores earlier comments, measures the runtime, writes the report and shows it, in
 * that order. PanelMode selects between the plain view (0) and the open comment panel (1); the
 * click handlers change it and call Form_Resize to lay the window out anew. Saving comments goes
 * through writeReport and showReport again, and a failure in either replaces the browser with the
 * error panel.
 */
#include "f_Analysis.h"

#include "AnalysisRules.h"
#include "DocumentSource.h"
#include "ReportView.h"
#include "Shot.h"

#include "core/ErrorTrap.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "platform/HtmlView.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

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

// DpiTwips is the number of twips to a pixel: at 15, a width of 1335 gives 89 pixels and a height
// of 390 gives 26.
int pixels(double twips)
{
    return static_cast<int>(std::lround(twips / m_App::DpiTwips));
}

// The reverse of pixels(). With more than one twip to a pixel, a whole pixel count comes back
// unchanged after both conversions.
long twips(int pixels)
{
    return std::lround(pixels * m_App::DpiTwips);
}

void place(QWidget &widget, const TwipBox &box)
{
    widget.setGeometry(pixels(double(box.Left)), pixels(double(box.Top)), pixels(double(box.Width)),
                       pixels(double(box.Height)));
}

// A file that cannot be opened gives the same empty string as an empty file. The bytes are read
// unconverted, so CR LF pairs stay as they are.
std::string readFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Design rectangle of the buttons, in twips.
constexpr long buttonWidth = 1335;
constexpr long buttonHeight = 390;
// Form_Load places the close button here and fits the dialog to it, so these values also decide
// the window's first size. At 15 twips to a pixel the button starts at 888, 512.
constexpr long designTop = 7680;
constexpr long closeLeft = 13320;

} // namespace

// The three functions hold the document by reference, so it must outlive the inputs and the window
// that stores them. The window itself needs no access to the document beyond them.
AnalysisInputs DocumentInputs(f_DOC &doc)
{
    AnalysisInputs inputs;
    inputs.Shot = [&doc] { Shot(doc); };
    inputs.Runtime = [&doc] { return Runtime_SingleTools(doc); };
    inputs.Source = [&doc](const RuntimeResult &runtime) { return DocumentSource(doc, runtime); };
    return inputs;
}

f_Analysis::f_Analysis(AnalysisInputs in, QWidget *owner) : QDialog(owner), inputs(std::move(in))
{
    setObjectName(QStringLiteral("f_Analysis"));
    setModal(true);
    // The window brings its own grip, lbl_Grip, which Form_Resize places with the other controls.
    setSizeGripEnabled(false);

    Browser = new platform::HtmlView(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    pic_Error = new QFrame(this);
    pic_Error->setObjectName(QStringLiteral("pic_Error"));
    auto *errorLayout = new QVBoxLayout(pic_Error);
    lbl_ErrorHaupt = new QLabel(pic_Error);
    lbl_ErrorHaupt->setObjectName(QStringLiteral("lbl_ErrorHaupt"));
    QFont heading = lbl_ErrorHaupt->font();
    heading.setBold(true);
    lbl_ErrorHaupt->setFont(heading);
    lbl_Error = new QLabel(pic_Error);
    lbl_Error->setObjectName(QStringLiteral("lbl_Error"));
    lbl_Error->setWordWrap(true);
    // The label shows a file path, which must not be read as markup.
    lbl_Error->setTextFormat(Qt::PlainText);
    lbl_Error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLayout->addWidget(lbl_ErrorHaupt);
    errorLayout->addWidget(lbl_Error);
    errorLayout->addStretch();
    pic_Error->hide();

    tbs_Kommentare = new QTabWidget(this);
    tbs_Kommentare->setObjectName(QStringLiteral("tbs_Kommentare"));
    tbs_Kommentare->hide();

    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter with the button chosen by setDefault, which changes when the comment panel
        // opens and closes.
        b->setAutoDefault(false);
        return b;
    };
    cmd_Drucken = button("cmd_Drucken");
    cmd_ZusatzInfoEinblenden = button("cmd_ZusatzInfoEinblenden");
    cmd_Schliessen = button("cmd_Schliessen");
    cmd_Schliessen->setProperty("Tag", QStringLiteral("jump"));
    cmd_Zusatz[0] = button("cmd_Zusatz_0");
    cmd_Zusatz[1] = button("cmd_Zusatz_1");
    cmd_Zusatz[0]->hide();
    cmd_Zusatz[1]->hide();
    lbl_Grip = new QSizeGrip(this);
    lbl_Grip->setObjectName(QStringLiteral("lbl_Grip"));

    connect(cmd_Drucken, &QPushButton::clicked, this, [this] { cmd_Drucken_Click(); });
    connect(cmd_ZusatzInfoEinblenden, &QPushButton::clicked, this,
            [this] { cmd_ZusatzInfoEinblenden_Click(); });
    connect(cmd_Schliessen, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmd_Zusatz[0], &QPushButton::clicked, this, [this] { cmd_Zusatz_Click(0); });
    connect(cmd_Zusatz[1], &QPushButton::clicked, this, [this] { cmd_Zusatz_Click(1); });
    // The signal comes from clicks only, not from setCurrentIndex, so choosing a tab in code does
    // not store it as the last one used. Qt counts tabs from 0, the handlers here from 1.
    connect(tbs_Kommentare->tabBar(), &QTabBar::tabBarClicked, this,
            [this](int index) { tbs_Kommentare_TabClick(index + 1); });

    // Must stay last: loading fills, places and shows widgets created above.
    Form_Load();
}

void f_Analysis::Form_Load()
{
    constexpr const char *where = "f_Analysis.Form_Load";
    // The window cannot be sized below 800 x 600 pixels.
    setMinimumSize(800, 600);
    PanelMode = 0;
    ReportPath.clear();
    KeptPicture.clear();
    CommentsRestored = false;
    IsUntitled = false;
    // The steps are trapped one by one, so a failure in one of them does not keep the following
    // ones from running.
    trap::Step(where, __LINE__, [&] {
        cmd_Schliessen->setGeometry(pixels(closeLeft), pixels(designTop), pixels(buttonWidth),
                                    pixels(buttonHeight));
        m_Screen::FitDialogToControl(*this, *cmd_Schliessen);
    });
    trap::Step(where, __LINE__, [&] { Init_Captions(); });
    trap::Step(where, __LINE__, [&] { Init_Colors(); });
    trap::Step(where, __LINE__, [&] {
        // The source only names the document here; the runtime comes after the picture.
        source = inputs.Source(RuntimeResult());
        // The qualified name is needed because the member IsUntitled hides the function of the
        // same name; ReportPath below is the same case.
        IsUntitled = report::IsUntitled(source.DocPath);
        DocPath = ReportDocPath(source);
        ReportPath = report::ReportPath(source);
    });
    trap::Step(where, __LINE__, [&] { inputs.Shot(); });

    // Setting a name fires textChanged. While this flag is set, txt_Name_Change returns at once
    // and leaves the names and captions being filled in alone.
    FillingTabs = true;
    // The field arrays are used from 1, while tab positions and the name and comment vectors start
    // at 0, hence the i - 1 in the loops below.
    for (int i = 1; i <= CommentTabCount; ++i) {
        auto *page = new QWidget(tbs_Kommentare);
        txt_Name[std::size_t(i)] = new QLineEdit(page);
        txt_Name[std::size_t(i)]->setObjectName(QStringLiteral("txt_Name_%1").arg(i));
        txt_Name[std::size_t(i)]->installEventFilter(this);
        txt_Text[std::size_t(i)] = new QPlainTextEdit(page);
        txt_Text[std::size_t(i)]->setObjectName(QStringLiteral("txt_Text_%1").arg(i));
        txt_Text[std::size_t(i)]->setLineWrapMode(QPlainTextEdit::NoWrap);
        tbs_Kommentare->addTab(page, QString::number(i));
        connect(txt_Name[std::size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { txt_Name_Change(i); });
    }
    trap::Step(where, __LINE__, [&] {
        const int last = LastTab(m_Registry::INIGet("Analysis", "Last"));
        tbs_Kommentare->setCurrentIndex(last - 1);
    });
    trap::Step(where, __LINE__, [&] {
        const std::vector<std::string> names = TabNames(
            [](int i) { return m_Registry::INIGet("Analysis", "Tab" + std::to_string(i)); },
            m_App::LangStr[1697]);
        for (int i = 1; i <= CommentTabCount; ++i) {
            const QString name = QString::fromStdString(names[std::size_t(i - 1)]);
            tbs_Kommentare->setTabText(i - 1, name);
            txt_Name[std::size_t(i)]->setText(name);
        }
    });
    // Cleared before the comments are restored, so that their names do pass through
    // txt_Name_Change, which applies the name rule and updates the tab captions.
    FillingTabs = false;

    trap::Step(where, __LINE__, [&] {
        // Without an earlier report there is nothing to restore, and the tabs keep the names from
        // the settings.
        if (!QFile::exists(QString::fromStdString(ReportPath)))
            return;
        // The old report has to be read before writeReport runs further down, as the comment texts
        // are not kept in the settings.
        const auto restored = RestoreComments(readFile(ReportPath), CommentTabCount);
        for (int i = 1; i <= CommentTabCount; ++i) {
            const auto &comment = restored[std::size_t(i - 1)];
            // A tab without a stored comment keeps its name and an empty text.
            if (!comment)
                continue;
            CommentsRestored = true;
            txt_Name[std::size_t(i)]->setText(QString::fromStdString(comment->Name));
            QString text = QString::fromStdString(comment->Text);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            txt_Text[std::size_t(i)]->setPlainText(text);
        }
    });
    trap::Step(where, __LINE__, [&] { source.Runtime = inputs.Runtime(); });
    bool written = false;
    // Comments are passed on only if at least one was restored; otherwise the report is written
    // without them.
    trap::Step(where, __LINE__, [&] { written = writeReport(CommentsRestored); });
    // A failed write has already brought up the error panel, and raising the browser would work
    // against it.
    if (!written)
        return;
    trap::Step(where, __LINE__, [&] {
        Browser->raise();
        showReport();
    });
}

void f_Analysis::Init_Captions()
{
    setWindowTitle(m_App::UIText(1678));
    lbl_ErrorHaupt->setText(m_App::UIText(1683));
    cmd_Drucken->setText(m_App::UIText(1680));
    cmd_ZusatzInfoEinblenden->setText(m_App::UIText(1679));
    cmd_Schliessen->setText(m_App::UIText(2079));
    cmd_Zusatz[0]->setText(m_App::UIText(2534));
    cmd_Zusatz[1]->setText(m_App::UIText(3));
    cmd_Schliessen->setDefault(true);
}

void f_Analysis::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *widget : std::initializer_list<QWidget *>{this, pic_Error, lbl_ErrorHaupt,
                                                            lbl_Error, lbl_Grip, tbs_Kommentare})
        paintBack(*widget, back);
}

void f_Analysis::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    trap::Step("f_Analysis.Form_Resize", __LINE__, [&] { Form_Resize(); });
}

void f_Analysis::Form_Resize()
{
    const long g = std::lround(m_UI::LayoutGap);
    const QSize grip = lbl_Grip->sizeHint();
    // The layout is calculated in twips, so the window and grip sizes are converted on the way in
    // and place() converts the boxes back.
    const AnalysisLayout layout =
        LayOutAnalysis(twips(width()), twips(height()), g, PanelMode, buttonWidth, buttonHeight,
                       twips(grip.width()), twips(grip.height()));
    place(*cmd_Schliessen, layout.Schliessen);
    place(*cmd_ZusatzInfoEinblenden, layout.ZusatzInfoEinblenden);
    place(*cmd_Drucken, layout.Drucken);
    if (PanelMode == 0 || PanelMode == 1) {
        place(*Browser, layout.Browser);
        // The error panel shares the browser's rectangle, so showError only has to swap which of
        // the two is visible.
        place(*pic_Error, layout.Browser);
    }
    if (PanelMode == 0) {
        cmd_Zusatz[1]->setDefault(false);
        cmd_Schliessen->setDefault(true);
    } else if (PanelMode == 1 && layout.Kommentare) {
        place(*tbs_Kommentare, *layout.Kommentare);
        // The pages are the tab strip's client area; the boxes sit inside it.
        const QWidget *client = tbs_Kommentare->currentWidget();
        const int gp = pixels(double(g));
        const int w = client ? client->width() : tbs_Kommentare->width();
        const int h = client ? client->height() : tbs_Kommentare->height();
        // Each tab's fields get the size of the current page. With a gap of 8, a name height of 24
        // and a page height of 300, the text starts at 8 + 24 + 8 = 40 and is 300 - 40 - 8 = 252
        // high.
        for (int i = 1; i <= CommentTabCount; ++i) {
            QLineEdit *name = txt_Name[std::size_t(i)];
            name->setGeometry(gp, gp, w - 2 * gp, name->sizeHint().height());
            const int top = name->y() + name->height() + gp;
            txt_Text[std::size_t(i)]->setGeometry(gp, top, w - 2 * gp, h - top - gp);
        }
        // Only Kommentare was tested above; the layout must supply the two button boxes whenever
        // it supplies that one.
        place(*cmd_Zusatz[1], *layout.ZusatzSchliessen);
        place(*cmd_Zusatz[0], *layout.ZusatzSpeichern);
    }
    place(*lbl_Grip, layout.Grip);
    lbl_Grip->raise();
}

void f_Analysis::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_Screen::dojump(*this);
}

void f_Analysis::done(int result)
{
    // Runs for closing by button and by Escape alike, since reject() ends in done().
    m_Screen::DialogJumped = false;
    QDialog::done(result);
}

bool f_Analysis::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int i = 1; i <= CommentTabCount; ++i) {
            QLineEdit *name = txt_Name[std::size_t(i)];
            if (watched != name)
                continue;
            // Backspace, Ctrl combinations and similar keys give no text or a code below 32 and
            // are let through. Pasted text does not arrive as typed characters; txt_Name_Change
            // deals with it.
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            if (!typed.isEmpty() && typed.at(0).unicode() >= 32 &&
                NameKeyRefused(std::size_t(name->text().size()), typed.at(0).unicode()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void f_Analysis::txt_Name_Change(int index)
{
    if (FillingTabs)
        return;
    trap::Step("f_Analysis.txt_Name_Change", __LINE__, [&] {
        QLineEdit *name = txt_Name[std::size_t(index)];
        const std::u16string text = name->text().toStdU16String();
        const std::u16string ruled = RuleName(text);
        // Setting the ruled name fires textChanged and enters this method again; that inner call
        // sets the caption, so this one stops. It relies on RuleName leaving an already ruled name
        // unchanged, or the calls would not end.
        if (ruled != text) {
            name->setText(QString::fromStdU16String(ruled));
            return;
        }
        tbs_Kommentare->setTabText(index - 1,
                                   QString::fromStdString(TabCaption(name->text().toStdString())));
    });
}

void f_Analysis::cmd_ZusatzInfoEinblenden_Click()
{
    trap::Step("f_Analysis.cmd_ZusatzInfoEinblenden_Click", __LINE__, [&] {
        // The picture is taken from the existing report before a save rewrites it; writeReport
        // passes it on from then on. During the first write in Form_Load it is still empty.
        KeptPicture = BildRetten(readFile(ReportPath));
        tbs_Kommentare->show();
        cmd_Zusatz[0]->show();
        cmd_Zusatz[1]->show();
        cmd_Schliessen->setDefault(false);
        cmd_Zusatz[1]->setDefault(true);
        cmd_ZusatzInfoEinblenden->hide();
        cmd_Drucken->hide();
        cmd_Schliessen->hide();
        // The mode has to change before Form_Resize, which lays out the comment panel only in mode
        // 1.
        PanelMode = 1;
        Form_Resize();
        ShowComment(tbs_Kommentare->currentIndex() + 1);
    });
}

void f_Analysis::cmd_Zusatz_Click(int index)
{
    trap::Step("f_Analysis.cmd_Zusatz_Click", __LINE__, [&] {
        if (index == 0) {
            // The tab names become the defaults for later analyses and are stored even if writing
            // the report then fails. The comment texts go into the report alone.
            for (int i = 1; i <= CommentTabCount; ++i)
                m_Registry::INIPut("Analysis", "Tab" + std::to_string(i),
                                   txt_Name[std::size_t(i)]->text().toStdString());
            // On failure writeReport has already shown the error, so there is nothing more to do
            // here.
            if (writeReport(true))
                showReport();
        } else if (index == 1) {
            // Closing the panel does not save: typed text stays in the fields while the window
            // lives, but the report is not rewritten.
            cmd_Zusatz[1]->setDefault(false);
            cmd_Zusatz[0]->hide();
            cmd_Zusatz[1]->hide();
            cmd_ZusatzInfoEinblenden->show();
            cmd_Drucken->show();
            cmd_Schliessen->show();
            cmd_Schliessen->setDefault(true);
            // 999 stands for no tab: it matches none in the loop of ShowComment, so all the fields
            // are hidden.
            ShowComment(999);
            tbs_Kommentare->hide();
            PanelMode = 0;
            Form_Resize();
        }
    });
}

void f_Analysis::tbs_Kommentare_TabClick(int index)
{
    trap::Step("f_Analysis.tbs_Kommentare_TabClick", __LINE__, [&] {
        ShowComment(index);
        // Form_Load reads this number back, from 1 upwards, to open on the same tab.
        m_Registry::INIPut("Analysis", "Last", std::to_string(index));
    });
}

void f_Analysis::ShowComment(int index)
{
    trap::Step("f_Analysis.ShowComment", __LINE__, [&] {
        for (int i = 1; i <= CommentTabCount; ++i) {
            const bool shown = i == index;
            txt_Name[std::size_t(i)]->setVisible(shown);
            txt_Text[std::size_t(i)]->setVisible(shown);
        }
        // A number outside the tabs only hides the fields and leaves the current tab as it is.
        if (index >= 1 && index <= CommentTabCount) {
            tbs_Kommentare->setCurrentIndex(index - 1);
            txt_Name[std::size_t(index)]->raise();
            txt_Text[std::size_t(index)]->raise();
        }
    });
}

void f_Analysis::cmd_Drucken_Click()
{
    trap::Step("f_Analysis.cmd_Drucken_Click", __LINE__, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setColorMode(QPrinter::Color);
        // The document's name, not its path: the PDF printer proposes a file of that name.
        printer.setDocName(QFileInfo(QString::fromStdString(ReportPath)).fileName());
        bool print = false;
        // When set, this function decides instead of the dialog whether to print, and may set up
        // the printer.
        if (ChoosePrinter) {
            print = ChoosePrinter(printer);
        } else {
            QPrintDialog dialog(&printer, this);
            dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
            dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
            print = dialog.exec() == QDialog::Accepted;
        }
        if (print)
            PrintReport(printer);
    });
}

void f_Analysis::PrintReport(QPrinter &printer)
{
    Browser->PrintTo(printer);
}

// Tab i lands at position i - 1, empty tabs included, which matches the order in which
// RestoreComments hands them back.
std::vector<ReportComment> f_Analysis::comments() const
{
    std::vector<ReportComment> all;
    for (int i = 1; i <= CommentTabCount; ++i)
        all.push_back({txt_Name[std::size_t(i)]->text().toStdString(),
                       txt_Text[std::size_t(i)]->toPlainText().toStdString()});
    return all;
}

bool f_Analysis::writeReport(bool withComments)
{
    const std::vector<ReportComment> typed = comments();
    // A null pointer means a report without comments. The list is a local, so the pointer is good
    // for this call only.
    const platform::file::WriteResult result =
        HTMLSchreiben(source, withComments ? &typed : nullptr, KeptPicture);
    if (!result)
        showError();
    return bool(result);
}

void f_Analysis::showReport()
{
    if (!ShowReport(*Browser, ReportPath))
        showError();
}

void f_Analysis::showError()
{
    Browser->hide();
    tbs_Kommentare->hide();
    cmd_Zusatz[0]->hide();
    cmd_Zusatz[1]->hide();
    cmd_ZusatzInfoEinblenden->hide();
    cmd_Drucken->hide();
    // The close button is hidden while the comment panel is open; it must come back here, or an
    // error during a save would leave no button to leave by.
    cmd_Schliessen->show();
    lbl_Error->setText(QString::fromStdString(ReportPath) + QStringLiteral("\n\n") +
                       m_App::UIText(1685));
    pic_Error->show();
    pic_Error->raise();
}

// The constructor does the whole load, so the report is written before the window appears. exec()
// returns only after closing, which keeps the document reference valid throughout.
void ShowAnalysis(f_DOC &doc, QWidget *owner)
{
    f_Analysis window(DocumentInputs(doc), owner);
    window.exec();
}

} // namespace report
