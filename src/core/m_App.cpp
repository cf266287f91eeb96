/*
 * Fills the shared tables and factors declared in m_App.h (UI texts, element colours, DPI factors,
 * input delay) and closes the program down. The filling functions overwrite what an earlier call
 * left, so they can run again. LoadLanguageFile takes its path and language from AppEnv, which
 * must be set before. Error texts are looked up in the same table as the other UI texts, so
 * GetErrorText gives an empty text until that table is loaded.
 */
#include "m_App.h"

#include "ErrorTrap.h"
#include "TextScrambler.h"
#include "m_CCR_Common.h"
#include "m_Files.h"
#include "m_Registry.h"
#include "m_Strings.h"
#include "m_VBExtensions.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>

namespace m_App {

namespace {

// Must stay LangStrCount - 1: LoadLanguageFile checks a text number against this value alone
// before it writes to LangStr.
constexpr int lastText = 3001;

// The search text must not be empty, as an empty one matches at every position and the loop would
// not end.
void replaceAll(std::string &text, std::string_view find, std::string_view replacement)
{
    // The search goes on behind the inserted replacement, so a replacement that contains the
    // search text is not replaced again.
    for (std::size_t at = text.find(find); at != std::string::npos;
         at = text.find(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
}

// The one text shown without the UI text table: it says that the table is missing.
std::string missingFileMessage(const std::string &path)
{
    // The literal is split after \xA4 because the "d" that follows is a hex digit and would be
    // read as part of the escape. The two bytes are the UTF-8 form of the umlaut.
    return "Die Sprachdatei\r\n\r\n" + path +
           "\r\n\r\nist besch\xC3\xA4"
           "digt oder nicht vorhanden.\r\n"
           "Installieren Sie das Programm neu.\r\n\r\n"
           "The language file\r\n\r\n" +
           path +
           "\r\n\r\nis corrupted or missing.\r\n"
           "The program has to be reinstalled.";
}

// Error numbers with a UI text of their own; the k-th (from 0) has text 1805 + k.
constexpr std::array<std::int32_t, 119> knownErrors = {
    3,   5,   6,   7,   9,   10,  11,  13,    14,    16,    17,    18,    20,    28,    35,
    47,  48,  49,  51,  52,  53,  54,  55,    57,    58,    59,    61,    62,    63,    67,
    68,  70,  71,  74,  75,  76,  91,  92,    93,    94,    97,    98,    298,   320,   321,
    322, 325, 327, 328, 335, 336, 337, 338,   360,   361,   363,   364,   365,   368,   371,
    380, 381, 382, 383, 385, 387, 393, 394,   400,   402,   419,   422,   423,   424,   425,
    429, 430, 432, 438, 440, 442, 443, 445,   446,   447,   448,   449,   450,   451,   452,
    453, 454, 455, 457, 458, 459, 460, 461,   462,   463,   480,   481,   482,   483,   484,
    485, 486, 520, 521, 735, 744, 746, 31001, 31004, 31018, 31027, 31032, 31036, 31037,
};

// One byte for each channel, so InitColorTable can shift and combine the channels without masking
// them.
struct Rgb
{
    std::uint8_t r, g, b;
};

// Entries 0 to 255: nine tool colours, 24 hue rows of ten shades, five greys.
// clang-format off
constexpr Rgb palette[256] = {
    // entries 0 to 9
    {1,1,1}, {255,0,0}, {255,127,0}, {0,255,0}, {127,127,255},
    {0,0,255}, {255,0,255}, {127,127,0}, {0,76,0}, {0,124,165},
    // entries 10 to 19
    {255,0,0}, {255,127,127}, {165,0,0}, {165,82,82}, {127,0,0},
    {127,63,63}, {76,0,0}, {76,38,38}, {38,0,0}, {38,19,19},
    // entries 20 to 29
    {255,63,0}, {255,159,127}, {165,41,0}, {165,103,82}, {127,31,0},
    {127,79,63}, {76,19,0}, {76,47,38}, {38,9,0}, {38,23,19},
    // entries 30 to 39
    {255,127,0}, {255,191,127}, {165,82,0}, {165,124,82}, {127,63,0},
    {127,95,63}, {76,38,0}, {76,57,38}, {38,19,0}, {38,28,19},
    // entries 40 to 49
    {255,191,0}, {255,223,127}, {165,124,0}, {165,145,82}, {127,95,0},
    {127,111,63}, {76,57,0}, {76,66,38}, {38,28,0}, {38,33,19},
    // entries 50 to 59
    {255,255,0}, {255,255,127}, {165,165,0}, {165,165,82}, {127,127,0},
    {127,127,63}, {76,76,0}, {76,76,38}, {38,38,0}, {38,38,19},
    // entries 60 to 69
    {191,255,0}, {223,255,127}, {124,165,0}, {145,165,82}, {95,127,0},
    {111,127,63}, {57,76,0}, {66,76,38}, {28,38,0}, {33,38,19},
    // entries 70 to 79
    {127,255,0}, {191,255,127}, {82,165,0}, {124,165,82}, {63,127,0},
    {95,127,63}, {38,76,0}, {57,76,38}, {19,38,0}, {28,38,19},
    // entries 80 to 89
    {63,255,0}, {159,255,127}, {41,165,0}, {103,165,82}, {31,127,0},
    {79,127,63}, {19,76,0}, {47,76,38}, {9,38,0}, {23,38,19},
    // entries 90 to 99
    {0,255,0}, {127,255,127}, {0,165,0}, {82,165,82}, {0,127,0},
    {63,127,63}, {0,76,0}, {38,76,38}, {0,38,0}, {19,38,19},
    // entries 100 to 109
    {0,255,63}, {127,255,159}, {0,165,41}, {82,165,103}, {0,127,31},
    {63,127,79}, {0,76,19}, {38,76,47}, {0,38,9}, {19,38,23},
    // entries 110 to 119
    {0,255,127}, {127,255,191}, {0,165,82}, {82,165,124}, {0,127,63},
    {63,127,95}, {0,76,38}, {38,76,57}, {0,38,19}, {19,38,28},
    // entries 120 to 129
    {0,255,191}, {127,255,223}, {0,165,124}, {82,165,145}, {0,127,95},
    {63,127,111}, {0,76,57}, {38,76,66}, {0,38,28}, {19,38,33},
    // entries 130 to 139
    {0,255,255}, {127,255,255}, {0,165,165}, {82,165,165}, {0,127,127},
    {63,127,127}, {0,76,76}, {38,76,76}, {0,38,38}, {19,38,38},
    // entries 140 to 149
    {0,191,255}, {127,223,255}, {0,124,165}, {82,145,165}, {0,95,127},
    {63,111,127}, {0,57,76}, {38,66,76}, {0,28,38}, {19,33,38},
    // entries 150 to 159
    {0,127,255}, {127,191,255}, {0,82,165}, {82,124,165}, {0,63,127},
    {63,95,127}, {0,38,76}, {38,57,76}, {0,19,38}, {19,28,38},
    // entries 160 to 169
    {0,63,255}, {127,159,255}, {0,41,165}, {82,103,165}, {0,31,127},
    {63,79,127}, {0,19,76}, {38,47,76}, {0,9,38}, {19,23,38},
    // entries 170 to 179
    {0,0,255}, {127,127,255}, {0,0,165}, {82,82,165}, {0,0,127},
    {63,63,127}, {0,0,76}, {38,38,76}, {0,0,38}, {19,19,38},
    // entries 180 to 189
    {63,0,255}, {159,127,255}, {41,0,165}, {103,82,165}, {31,0,127},
    {79,63,127}, {19,0,76}, {47,38,76}, {9,0,38}, {23,19,38},
    // entries 190 to 199
    {127,0,255}, {191,127,255}, {82,0,165}, {124,82,165}, {63,0,127},
    {95,63,127}, {38,0,76}, {57,38,76}, {19,0,38}, {28,19,38},
    // entries 200 to 209
    {191,0,255}, {223,127,255}, {124,0,165}, {145,82,165}, {95,0,127},
    {111,63,127}, {57,0,76}, {66,38,76}, {28,0,38}, {33,19,38},
    // entries 210 to 219
    {255,0,255}, {255,127,255}, {165,0,165}, {165,82,165}, {127,0,127},
    {127,63,127}, {76,0,76}, {76,38,76}, {38,0,38}, {38,19,38},
    // entries 220 to 229
    {255,0,191}, {255,127,223}, {165,0,124}, {165,82,145}, {127,0,95},
    {127,63,111}, {76,0,57}, {76,38,66}, {38,0,28}, {38,19,33},
    // entries 230 to 239
    {255,0,127}, {255,127,191}, {165,0,82}, {165,82,124}, {127,0,63},
    {127,63,95}, {76,0,38}, {76,38,57}, {38,0,19}, {38,19,28},
    // entries 240 to 249
    {255,0,63}, {255,127,159}, {165,0,41}, {165,82,103}, {127,0,31},
    {127,63,79}, {76,0,19}, {76,38,47}, {38,0,9}, {38,19,23},
    // entries 250 to 255
    {84,84,84}, {118,118,118}, {152,152,152}, {186,186,186}, {220,220,220},
    {1,1,1},
};
// clang-format on

float platformTwipsPerPixel()
{
    // There are 1440 twips to the inch, so 120 DPI gives 12. A DPI of 0 or below falls back to 15,
    // the value at 96 DPI, which also keeps the divisor in InitDPI away from 0.
    const std::int32_t dpi = m_CCR_Common::ScreenDpi();
    return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}

} // namespace

bool LoadLanguageFile()
{
    // The table is cleared only after a file was found and read, so the return for a missing file
    // leaves the earlier texts in place.
    const std::string txcPath = AppEnv.LanguageFile;
    std::string txrPath = txcPath;
    // The match is case-sensitive, so the path has to carry ".TXC" in capitals for the two names
    // to differ.
    replaceAll(txrPath, ".TXC", ".TXR");
    const bool plain = m_Files::FileExists(txrPath);
    if (!plain && !m_Files::FileExists(txcPath)) {
        m_CCR_Common::MsgBoxW(missingFileMessage(txcPath), m_CCR_Common::vbExclamation,
                              "Dateifehler - Error in file");
        return false;
    }
    std::string text = m_Files::ReadTextFile(plain ? txrPath : txcPath);
    UseQtTranslations(AppEnv.LanguageIndex);
    // Unscrambling has to come before the split into lines, because the CR LF pairs are scrambled
    // along with the rest. The ".TXR" file is plain text and skips this step.
    if (!plain) {
        std::int32_t seed = scrambler::uiTextSeed;
        m_Files::XorScramble(text, seed);
    }
    for (std::string &entry : LangStr)
        entry.clear();
    std::size_t start = 0;
    // Counts from 1 because line n of the file is text n. The two lines "A" and "B" fill
    // LangStr[1] and LangStr[2], and entry 0 stays empty.
    for (int n = 1;; ++n) {
        // Only a CR LF pair ends a line; a lone CR or LF stays within the text. The last line
        // needs no line end.
        const std::size_t end = text.find("\r\n", start);
        const bool last = end == std::string::npos;
        std::string line = text.substr(start, last ? std::string::npos : end - start);
        // Checked before the store, so texts 1 to 3001 are already in the table when the error is
        // raised.
        if (n > lastText) {
            // A final CR LF after text 3001 is the file's last line end, not a text.
            if (n == lastText + 1 && last && line.empty())
                break;
            throw m_VBExtensions::RuntimeError(9, "Subscript out of range");
        }
        if (plain)
            line.insert(0, "[" + std::to_string(n) + "] ");
        // The markers are expanded after the split; done earlier, the CR LF put in for "^p" would
        // cut one text in two and shift the numbers of all later ones.
        replaceAll(line, "^p", "\r\n");
        replaceAll(line, "^t", "      \t");
        LangStr[static_cast<std::size_t>(n)] = std::move(line);
        if (last)
            break;
        start = end + 2;
    }
    return true;
}

// The position in knownErrors decides the text number, so a number inserted or removed there
// shifts the texts of all later ones. Error 3 at position 0 gives 1805, error 11 at position 6
// gives 1811 and error 31037 at position 118 gives 1923.
int ErrorTextNumber(std::int32_t errorNumber)
{
    const auto it = std::find(knownErrors.begin(), knownErrors.end(), errorNumber);
    if (it == knownErrors.end())
        return 1924;
    return 1805 + static_cast<int>(it - knownErrors.begin());
}

std::string GetErrorText(std::int32_t errorNumber)
{
    // The index needs no check, since ErrorTextNumber yields 1805 to 1924 and the table has 3002
    // entries.
    return LangStr[static_cast<std::size_t>(ErrorTextNumber(errorNumber))];
}

void InitColorTable()
{
    constexpr std::uint32_t nearBlack = 0x010101;
    // The fill covers all 1001 entries first, so indices 256 to 1000, which the palette does not
    // reach, end up near-black.
    ColorTable.fill(nearBlack);
    for (std::size_t i = 0; i < std::size(palette); ++i) {
        const Rgb &c = palette[i];
        // Red goes into the lowest byte: entry 2, {255,127,0}, becomes 0x00007FFF.
        ColorTable[i] = static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
                        (static_cast<std::uint32_t>(c.b) << 16);
    }
}

void InitDPI()
{
    std::int32_t dpi = m_Registry::GetSettingLong(
        m_Registry::RootKey::CurrentUser, "Control Panel\\Desktop\\WindowMetrics", "AppliedDPI", 0);
    // A negative number is as meaningless as a missing one.
    if (dpi <= 0)
        dpi = 96;
    // The two factors have separate sources: DpiTwips follows the registry value, ScreenScale the
    // DPI that ScreenDpi reports. An applied DPI of 144 gives 10 twips, and a screen DPI of 120
    // gives 1440 / 12 / 96 = 1.25.
    DpiTwips = 1440.0 / dpi;
    ScreenScale = 1440.0 / platformTwipsPerPixel() / 96.0;
}

void InitMenuResponseTime()
{
    const double setting = m_Strings::ValDot(m_Registry::INIGet("Menu", "ResponseTime"));
    struct Step
    {
        double setting;
        std::int32_t ms;
    };
    constexpr Step steps[] = {{6, 200}, {5, 500}, {4, 700}, {3, 1000}, {2, 1500}, {1, 2000}};
    // Set before the search, so a setting without a step gives 500 even when an earlier call had
    // stored another delay.
    ResponseTimeMs = 500;
    for (const Step &step : steps) {
        // The exact comparison works because small whole numbers have exact doubles; 5.5 matches
        // no step and keeps 500. The settings differ from each other, so at most one step applies.
        if (setting == step.setting)
            ResponseTimeMs = step.ms;
    }
}

void UnloadAll()
{
    // Set before the first close, so code that runs while a window closes can already see that the
    // program is ending.
    AppEnv.Unloading = true;
    // Every file is opened, read or written and closed in one step, so none is held
    // open here.
    try {
        QWidget *mainWindow = nullptr;
        // Closing one window can destroy another in the list; a QPointer then turns null and the
        // loop below skips it.
        QList<QPointer<QWidget>> others;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("MF"))
                mainWindow = widget;
            else
                others.append(widget);
        }
        for (const QPointer<QWidget> &widget : others) {
            if (widget)
                widget->close();
        }
        // The main window is closed after all the others. One trap spans all the closes: an
        // exception from one skips those still to come, but quit is queued all the same.
        if (mainWindow)
            mainWindow->close();
    } catch (const std::exception &error) {
        trap::Report(error, "mod_App.UnloadAll", __LINE__);
    }
    // Queued, so the program ends whether or not the event loop runs yet.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace m_App
