/*
 * Carries the values of the settings dialog between one plain struct and the places they live in:
 * the settings file, the program options, the live graphics settings and the open document
 * windows. Loading runs in small trapped steps, so a value that fails to convert costs its own
 * step and not the ones after it. Saving writes the keys and sets the program options as it goes,
 * and calls ApplyToDocuments midway, because that function takes all but the font from the options
 * just set. The editor languages are registered again only after the dialect records are written.
 */
#include "SettingsOptions.h"

#include "SettingsRules.h"
#include "u_TxtVal.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"
#include "document/f_DOC.h"
#include "document/m_VKT.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTabBar>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace settings {

namespace {

constexpr const char *loadWhere = "f_Settings.LoadOptions";
constexpr const char *saveWhere = "f_Settings.SaveOptions";

// The caller passes its own __LINE__, since one taken in here would be the same for all steps.
// When a body throws halfway, the fields it set before that point keep their new values.
template <typename Body> void loadStep(long line, Body &&body)
{
    trap::Step(loadWhere, line, std::forward<Body>(body));
}

template <typename Body> void saveStep(long line, Body &&body)
{
    trap::Step(saveWhere, line, std::forward<Body>(body));
}

std::string read(std::string_view section, std::string_view key)
{
    return m_Registry::INIGet(section, key);
}

std::string readOr(std::string_view section, std::string_view key, std::string_view def)
{
    return m_Registry::INIGetDefault(section, key, def);
}

void write(std::string_view section, std::string_view key, std::string_view value)
{
    m_Registry::INIPut(section, key, value);
}

int checkOf(bool on)
{
    return on ? 1 : 0;
}

// Strips blanks and tabs only, so a line break at either end stays. The result is a copy and does
// not depend on the life of the text passed in.
std::string trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

// The simulation resolutions are limited to 0.01 ... 5.
double resolutionOf(std::string_view text)
{
    // A comma counts as a point, so "0,05" gives 0.05, while "7" is cut to 5 and "0.001" is raised
    // to 0.01.
    return m_VBExtensions::ClampDouble(NumberValDot(text), 0.01, 5);
}

std::string resolutionShown(std::string_view stored, const char *empty)
{
    const std::string text = trimmed(stored);
    // A blank text is caught before the conversion; otherwise the limits would turn it into a
    // resolution of their own instead of the caller's default.
    if (text.empty())
        return empty;
    return m_Strings::FormatDecimals(resolutionOf(text), 2);
}

std::vector<f_DOC *> documentWindows()
{
    std::vector<f_DOC *> windows;
    // allWidgets also finds windows that are hidden or have no parent. The pointers are borrowed
    // and hold only until a window is destroyed.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *doc = qobject_cast<f_DOC *>(widget))
            windows.push_back(doc);
    }
    return windows;
}

} // namespace

void Controls::IconSize_Show(int size)
{
    // Clearing first keeps at most one button pressed. A size such as -1 or 4 then leaves all four
    // released, which IconSize_Get reports as 0.
    tbr_Pressed = {false, false, false, false};
    if (size >= 0 && size <= 3)
        tbr_Pressed[std::size_t(size)] = true;
}

int Controls::IconSize_Get() const
{
    for (int size = 0; size <= 3; ++size) {
        if (tbr_Pressed[std::size_t(size)])
            return size;
    }
    return 0;
}

void LoadOptions(Controls &c)
{
    const mf::ProgramOptionsRecord &options = mf::ProgramOptions;
    loadStep(__LINE__, [&] {
        c.loadedFontName = readOr("Editor", "FontName", "Consolas");
        c.FontCombo1 = c.loadedFontName;
        c.loadedFontSize = readOr("Editor", "FontSize", "12");
        c.cbo_FontSize = c.loadedFontSize;
    });
    // The editor-behaviour and path boxes show the options in effect, not the file.
    loadStep(__LINE__, [&] {
        c.chk_ExterneAenderung = checkOf(options.RecognizeFileChange);
        c.chk_YellowLine = checkOf(options.HighLight);
        c.chk_LineNumbering = checkOf(options.LineNumbering);
    });
    loadStep(__LINE__, [&] {
        // The file holds -1 for on, and abs with the test for 0 turns -1 as well as 1 into the
        // check state 1. WholeNumber raises an error on a text that is no number, and the box then
        // keeps its state.
        c.chk_NeuesDokument =
            std::abs(WholeNumber(readOr("Window", "NoStartUpNewDoc", "0"))) != 0 ? 1 : 0;
    });
    loadStep(__LINE__, [&] {
        c.chk_PfadInFenstertitel = checkOf(options.ShowPathInWindowTitle);
        c.chk_PfadInReiter = checkOf(options.ShowPathInTab);
    });
    loadStep(__LINE__, [&] {
        c.txt_Pfade[0] = read("File", "User1");
        c.txt_Pfade[1] = read("File", "User2");
        c.txt_Pfade[2] = read("File", "User3");
    });
    loadStep(__LINE__, [&] {
        double ftd = NumberVal(read("Tools", "FTD"));
        // Written as a negated comparison so that a value that is not a number also ends at 0.
        // Together with the upper limit, -1 gives option 0, 1.2 gives option 1 and 7 gives option
        // 2.
        if (!(ftd >= 0))
            ftd = 0;
        if (ftd > 2)
            ftd = 2;
        c.opt_WDB = Rounded(ftd);
    });
    loadStep(__LINE__, [&] {
        c.txt_WDB = read("Tools", "FTDFile");
        c.chk_WDB = Rounded(NumberVal(read("Tools", "ReadOnly"))) != 0 ? 1 : 0;
    });
    loadStep(__LINE__, [&] {
        c.txt_Aufloesung[0] = resolutionShown(read("Simulation", "Coarse"), "0.4");
        c.txt_Aufloesung[1] = resolutionShown(read("Simulation", "Fine"), "0.2");
    });
    loadStep(__LINE__, [&] {
        // Unlike the two resolutions, the factor has no limits here; it is only brought to the
        // four decimal places of its box.
        const std::string factor = trimmed(readOr("Simulation", "LZFaktor", "1"));
        c.txt_LaufzeitKorrektur = u_TxtVal::FormatValue(NumberValDot(factor), 4);
    });
    loadStep(__LINE__, [&] {
        // The text itself is compared: only "0" clears the box, so "-1", "1" and even "00" tick
        // it.
        c.chk_DXF_PolyLinienAuslassen = readOr("Geometry", "DXF_NoPolylines", "0") == "0" ? 0 : 1;
        c.chk_DXF_Nur_Elemente = readOr("Geometry", "DXF_ElementsOnly", "0") == "0" ? 0 : 1;
    });
    // The two refresh boxes show the file, not the options in effect.
    loadStep(__LINE__, [&] {
        // Only the exact text "-1" ticks these two boxes; "1" leaves them clear.
        c.chk_BackplotRefresh = checkOf(FlagExactlyMinusOne(read("Backplot", "RefreshAuto")));
        c.chk_BackplotRefreshSingle =
            checkOf(FlagExactlyMinusOne(read("Backplot", "RefreshAutoSingle")));
    });
    loadStep(__LINE__, [&] {
        const std::string stored = readOr("Backplot", "Threshold", "10000");
        const std::int32_t threshold = Rounded(NumberValDot(stored));
        // A value inside the limits keeps its stored text, so loading and saving does not rewrite
        // it. Outside them the limit is shown: "500" becomes "1000" and "2000000" becomes
        // "1000000".
        if (threshold < 1000)
            c.txt_BackplotSchwelle = "1000";
        else if (threshold > 1000000)
            c.txt_BackplotSchwelle = "1000000";
        else
            c.txt_BackplotSchwelle = stored;
    });
    // No loadStep is needed around the records, as LoadDialectOptions traps its own steps. The
    // position in the array is also the index of the dialect section.
    for (int i = 0; i < int(c.Dialects.size()); ++i)
        LoadDialectOptions(i, c.Dialects[std::size_t(i)]);
    loadStep(__LINE__, [&] {
        // The default 12632256 is 0xC0C0C0. A negative stored number passes through the signed
        // conversion and keeps its bit pattern as an unsigned colour.
        c.lbl_AnimationColor = static_cast<std::uint32_t>(
            Rounded(NumberVal(readOr("Graphics", "AnimationBefore", "12632256"))));
    });
    loadStep(__LINE__, [&] {
        const m_VKT::GraphicsSettingsRecord &g = m_VKT::GraphicsSettings;
        c.lbl_Background[1] = static_cast<std::uint32_t>(g.BackColor);
        c.lbl_Background[2] = static_cast<std::uint32_t>(g.BackColor2);
        c.lbl_DotEnd[0] = static_cast<std::uint32_t>(g.DotColor1);
        c.lbl_DotEnd[1] = static_cast<std::uint32_t>(g.DotColor2);
        c.spn_DotEnd = g.DotWidth;
        c.spn_OriginLinesWidth = g.OriginLinesWidth;
        // An extension that is none of the items selects none, and saving keeps it.
        const std::string extension = DecimalText(g.OriginLinesExtension);
        // The comparison is made on the shortest decimal text, so a live value of 0.2 becomes
        // "0.2" and selects item 2, while 0.3 leaves -1.
        c.cbo_Extension = -1;
        for (std::size_t i = 0; i < OriginLinesExtensionItems.size(); ++i) {
            if (OriginLinesExtensionItems[i] == extension)
                c.cbo_Extension = int(i);
        }
    });
    loadStep(__LINE__, [&] {
        const double samples = NumberValDot(readOr("Graphics", "AntiAlias", "-1"));
        // The inverse of the sample table in SaveOptions: 0, 2, 4 and 8 give items 1 to 4.
        // Anything else, such as -1 or 16, gives item 0.
        c.cbo_AA = samples == 0 ? 1 : samples == 2 ? 2 : samples == 4 ? 3 : samples == 8 ? 4 : 0;
    });
    loadStep(__LINE__, [&] {
        // The key has the opposite sense of the box: "0" means that the hardware is used. The
        // sample combo is usable only while the box is ticked.
        c.chk_OpenGLUseHardware = readOr("Graphics", "SWRendering", "0") == "0" ? 1 : 0;
        c.cbo_AA_Enabled = c.chk_OpenGLUseHardware == 1;
    });
    loadStep(__LINE__, [&] {
        // The slider runs against the resolution value: 1 is position 4 and 30 is position 0. A
        // value outside the five cases leaves the slider where it was.
        switch (m_VKT::VKT_GetResolution()) {
        case 1:
            c.sld_KreisAufloesung = 4;
            break;
        case 3:
            c.sld_KreisAufloesung = 3;
            break;
        case 5:
            c.sld_KreisAufloesung = 2;
            break;
        case 10:
            c.sld_KreisAufloesung = 1;
            break;
        case 30:
            c.sld_KreisAufloesung = 0;
            break;
        default:
            break;
        }
    });
    loadStep(__LINE__, [&] {
        c.sld_LineWidth =
            m_VBExtensions::ClampInt(WholeNumber(readOr("Graphics", "LineWidthSet", "2")), 1, 3);
    });
    loadStep(__LINE__, [&] { c.lbl_AntiAlias2 = m_VKT::VKT_GetInfo(); });
    loadStep(__LINE__, [&] {
        const double size = NumberValDot(readOr("Graphics", "TabSize", "2"));
        // A size outside 1 to 5 falls back to 2 instead of the nearer limit, so 7 gives 2 and not
        // 5.
        c.sld_Tabs = (size < 1 || size > 5) ? 2 : Rounded(size);
    });
    loadStep(__LINE__, [&] {
        // The main window's reading: a missing size is 32 pixels, one outside 0 ... 3 is
        // 24 pixels, so the dialog shows what the toolbars show and OK keeps it.
        const double size = NumberValDot(readOr("Graphics", "IconSize", "1"));
        c.IconSize_Show((size < 0 || size > 3) ? 0 : Rounded(size));
    });
    loadStep(__LINE__, [&] {
        c.chk_AutoScroll =
            checkOf(FlagNumberIsMinusOne(readOr("Graphics", "AutoScroll", "-1"), true));
    });
}

// Only the font comes in as arguments. White space, highlight, line numbers and the caption forms
// are read from the program options, so these must be set before the call.
void ApplyToDocuments(const std::string &fontName, const std::string &fontSize)
{
    const mf::ProgramOptionsRecord &options = mf::ProgramOptions;
    QWidget *main = m_Screen::MainForm();
    // The tab strip is found by its object name "tb". Without a main window or strip, the pointer
    // is null and the tab captions are skipped.
    QTabBar *tabs = main ? main->findChild<QTabBar *>(QStringLiteral("tb")) : nullptr;
    for (f_DOC *doc : documentWindows()) {
        platform::CmaxCtl &cmax = doc->Editor();
        saveStep(__LINE__, [&] { cmax.SetDisplayWhitespace(options.ShowWhiteSpace); });
        saveStep(__LINE__, [&] {
            cmax.SetFontName(fontName);
            cmax.SetFontSize(m_Strings::Val(fontSize));
        });
        saveStep(__LINE__, [&] {
            // Switched on, the caret line is highlighted at once, as the next caret move
            // would; switched off, the highlight goes.
            if (options.HighLight)
                cmax.SetHighlightedLine(cmax.GetSel(true).StartLineNo);
            else
                cmax.SetHighlightedLine(-1);
        });
        saveStep(__LINE__, [&] { cmax.SetLineNumbering(options.LineNumbering); });
        const std::string path = doc->Doc_FileFullName();
        saveStep(__LINE__, [&] {
            const QString caption = QString::fromStdString(m_Screen::FensterTitle(path));
            doc->setWindowTitle(caption);
            // A document inside an MDI frame has a second title on the frame, which would keep the
            // old caption.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(doc->parentWidget()))
                sub->setWindowTitle(caption);
        });
        saveStep(__LINE__, [&] {
            // The tag ties a window to its tab. An empty one must not be compared, because tabs
            // without data also read as an empty text and would all be renamed.
            if (!tabs || doc->Tag().empty())
                return;
            const QString tag = QString::fromStdString(doc->Tag());
            const QString caption = QString::fromStdString(m_Screen::ReiterTitle(path));
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabData(i).toString() == tag)
                    tabs->setTabText(i, caption);
            }
        });
        // Comes after both captions, because setting them replaced the whole text and with it the
        // marker of a modified document.
        saveStep(__LINE__, [&] {
            if (doc->Changed())
                m_Screen::SternchenHinzu(doc->FNum());
        });
    }
}

void SaveOptions(const Controls &c)
{
    mf::ProgramOptionsRecord &options = mf::ProgramOptions;
    // Some 250 keys: one read and one atomic replacement of the file instead of one each.
    const m_Registry::INIBatch batch;
    saveStep(__LINE__, [&] {
        write("Editor", "FontName", c.FontCombo1);
        write("Editor", "FontSize", c.cbo_FontSize);
    });
    // The option is set first and the key is then written from it, so the memory and the file
    // agree. The ApplyToDocuments call below depends on these values.
    saveStep(__LINE__, [&] {
        options.RecognizeFileChange = c.chk_ExterneAenderung != 0;
        write("Editor", "RecognizeFileChange", FlagText(options.RecognizeFileChange));
        options.HighLight = c.chk_YellowLine != 0;
        write("Editor", "HighLight", FlagText(options.HighLight));
        options.LineNumbering = c.chk_LineNumbering != 0;
        write("Editor", "LineNumbering", FlagText(options.LineNumbering));
    });
    // The check state 1 is negated to the file's "-1"; 0 stays "0".
    saveStep(__LINE__,
             [&] { write("Window", "NoStartUpNewDoc", WholeText(-c.chk_NeuesDokument)); });
    saveStep(__LINE__, [&] {
        options.ShowPathInWindowTitle = c.chk_PfadInFenstertitel != 0;
        write("Editor", "ShowPathInWindowTitle", FlagText(options.ShowPathInWindowTitle));
        options.ShowPathInTab = c.chk_PfadInReiter != 0;
        write("Editor", "ShowPathInTab", FlagText(options.ShowPathInTab));
    });
    saveStep(__LINE__, [&] { ApplyToDocuments(c.FontCombo1, c.cbo_FontSize); });
    saveStep(__LINE__, [&] {
        write("File", "User1", c.txt_Pfade[0]);
        write("File", "User2", c.txt_Pfade[1]);
        write("File", "User3", c.txt_Pfade[2]);
    });
    saveStep(__LINE__, [&] {
        // With no option selected, opt_WDB is -1 and the key is written empty instead of as a
        // number.
        write("Tools", "FTD", c.opt_WDB >= 0 && c.opt_WDB <= 2 ? WholeText(c.opt_WDB) : "");
        write("Tools", "FTDFile", c.txt_WDB);
        write("Tools", "ReadOnly", FlagText(c.chk_WDB != 0));
    });
    // The limits are applied again, because the texts may have been edited since loading. Six
    // decimal places are written, though the boxes show fewer.
    saveStep(__LINE__, [&] {
        write("Simulation", "Coarse",
              m_Strings::FormatDecimals(resolutionOf(c.txt_Aufloesung[0]), 6));
        write("Simulation", "Fine",
              m_Strings::FormatDecimals(resolutionOf(c.txt_Aufloesung[1]), 6));
        write("Simulation", "LZFaktor", c.txt_LaufzeitKorrektur);
    });
    saveStep(__LINE__, [&] {
        write("Geometry", "DXF_NoPolylines", WholeText(-c.chk_DXF_PolyLinienAuslassen));
        write("Geometry", "DXF_ElementsOnly", WholeText(-c.chk_DXF_Nur_Elemente));
    });
    saveStep(__LINE__, [&] {
        options.RefreshAuto = c.chk_BackplotRefresh == 1;
        write("Backplot", "RefreshAuto", FlagText(options.RefreshAuto));
        options.RefreshAutoSingle = c.chk_BackplotRefreshSingle == 1;
        write("Backplot", "RefreshAutoSingle", FlagText(options.RefreshAutoSingle));
    });
    saveStep(__LINE__, [&] {
        // The conversion comes before the write, so a text that is no number changes neither the
        // option nor the key.
        options.Threshold = WholeNumber(c.txt_BackplotSchwelle);
        write("Backplot", "Threshold", c.txt_BackplotSchwelle);
    });
    for (int i = 0; i < int(c.Dialects.size()); ++i)
        SaveDialectOptions(i, c.Dialects[std::size_t(i)]);
    // Must follow the loop above: the dialect records reach the rest of the program only through
    // the file.
    saveStep(__LINE__, [&] { mf::get().SprachenRegistrieren(); });
    saveStep(__LINE__,
             [&] { write("Graphics", "AnimationBefore", WholeText(c.lbl_AnimationColor)); });
    // Changes the live record only; no key is written here. The OK handler of the dialog compares
    // the record with its state at loading and saves it when it differs.
    saveStep(__LINE__, [&] {
        m_VKT::GraphicsSettingsRecord &g = m_VKT::GraphicsSettings;
        g.BackColor = static_cast<std::int32_t>(c.lbl_Background[1]);
        g.BackColor2 = static_cast<std::int32_t>(c.lbl_Background[2]);
        g.DotColor1 = static_cast<std::int32_t>(c.lbl_DotEnd[0]);
        g.DotColor2 = static_cast<std::int32_t>(c.lbl_DotEnd[1]);
        g.DotWidth = static_cast<std::int16_t>(c.spn_DotEnd);
        g.OriginLinesWidth = static_cast<std::int16_t>(c.spn_OriginLinesWidth);
        const std::size_t item = std::size_t(c.cbo_Extension);
        // An index of -1 stands for a value outside the list and leaves the extension as it is.
        if (c.cbo_Extension >= 0 && item < OriginLinesExtensionItems.size())
            g.OriginLinesExtension = NumberValDot(OriginLinesExtensionItems[item]);
    });
    saveStep(__LINE__, [&] {
        static const char *const samples[] = {"-1", "0", "2", "4", "8"};
        write("Graphics", "AntiAlias", c.cbo_AA >= 1 && c.cbo_AA <= 4 ? samples[c.cbo_AA] : "-1");
    });
    saveStep(__LINE__,
             [&] { write("Graphics", "SWRendering", c.chk_OpenGLUseHardware == 1 ? "0" : "-1"); });
    saveStep(__LINE__,
             [&] { write("Graphics", "ArcResolution", DecimalText(c.sld_KreisAufloesung)); });
    saveStep(__LINE__, [&] {
        write("Graphics", "LineWidthSet", WholeText(c.sld_LineWidth));
        write("Graphics", "TabSize", DecimalText(c.sld_Tabs));
    });
    saveStep(__LINE__, [&] {
        write("Graphics", "AutoScroll", FlagText(c.chk_AutoScroll != 0));
        options.AutoScroll = c.chk_AutoScroll != 0;
        // The pagers are told directly, so the change shows without a restart.
        mf::get().Pagers_SetAutoScroll(options.AutoScroll);
    });
    saveStep(__LINE__, [&] { write("Graphics", "IconSize", WholeText(c.IconSize_Get())); });
}

} // namespace settings
