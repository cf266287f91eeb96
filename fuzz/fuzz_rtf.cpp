// libFuzzer entry of the rich-text box's RTF reader. The input is shown as RTF; then,
// as the text of an escaped document, it must read back exactly as written.
#include "platform/Cp1252.h"
#include "platform/RichTextBox.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

platform::RichTextBox &box()
{
    // One application and one box for the whole run; the box needs no display. A host
    // that has its application already (the test replay) keeps it.
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    static QApplication *app = []() -> QApplication * {
        if (QCoreApplication::instance())
            return nullptr;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static platform::RichTextBox *instance = new platform::RichTextBox;
    (void)app;
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    platform::RichTextBox &rtf = box();

    rtf.SetTextRTF(input);
    const std::string shown = rtf.Text();
    if (rtf.TextRTF() != input)
        __builtin_trap();
    rtf.SetSelStart(static_cast<int>(size % 7));
    rtf.SetSelLength(static_cast<int>(size));
    if (rtf.SelStart() < 0 || rtf.SelLength() < 0 ||
        rtf.SelStart() + rtf.SelLength() > static_cast<int>(shown.size()) + 1)
        __builtin_trap();

    // Escaped text shows as written, control characters as blanks.
    std::string plain(input);
    for (char &c : plain) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    rtf.SetTextRTF("{\\rtf1 " + platform::RtfEscape(input) + "}");
    if (rtf.Text() != platform::cp1252::toUtf8(plain))
        __builtin_trap();
    return 0;
}
