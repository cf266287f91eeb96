// The profiles in the section "COM": the hexadecimal lists, loading over what the dialog
// shows, storing, listing, numbering and deleting.
#include "transfer/TransferStyle.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "platform/Cp1252.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace transfer;

namespace {

// Each test starts with a section that holds no keys and can replace the file with write. Results
// are read back through the library's functions or, where the exact text matters, through file.
class Styles : public testing::Test
{
protected:
    void SetUp() override { write("[COM]\r\n"); }

    void write(const std::string &text)
    {
        m_App::AppEnv = {};
        m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << text;
    }
    // The raw file tells a missing key from an empty one; INIGet gives an empty string for a
    // missing key.
    std::string file() const
    {
        std::ifstream in(m_App::AppEnv.IniFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A dialog state with 1 in each list and a different text in each box, so after loading it is
    // plain which values were kept and which were replaced.
    static ProfileValues shown()
    {
        ProfileValues values;
        values.receive.fill(1);
        values.send.fill(1);
        values.strip = "strip";
        values.firstLines = "first";
        values.lastLines = "last";
        values.eol = "eol";
        values.drop = "drop";
        return values;
    }
};

} // namespace

TEST(HexList, everyByteGoesThereAndBack)
{
    std::string bytes;
    // An int counter, since an unsigned char could not reach 256 and the loop would not end.
    for (int b = 1; b < 256; ++b)
        bytes += static_cast<char>(b);
    // The NUL is put in by count, as a string literal would end at it.
    bytes = std::string(1, '\0') + bytes;
    // The box holds UTF-8 with LF line ends; the list holds the cp1252 bytes with CR LF.
    const std::string box = [&] {
        std::string utf8;
        for (unsigned char b : bytes) {
            // The box has no CR of its own. The list regains it from the LF, so a CR kept here
            // would not survive the way back.
            if (b == '\r')
                continue;
            utf8 += platform::cp1252::toUtf8(std::string(1, char(b)));
        }
        return utf8;
    }();
    const std::string list = TextToHexList(box);
    EXPECT_EQ(list.substr(0, 20), "0,1,2,3,4,5,6,7,8,9,");
    EXPECT_NE(list.find(",9,D,A,B,C,E,"), std::string::npos) << "LF is stored as CR LF";
    EXPECT_EQ(list.substr(list.size() - 6), ",FE,FF");
    EXPECT_GT(list.size(), 254u);
    EXPECT_EQ(HexListToText(list), box);
}

TEST(HexList, examplesAndBadLists)
{
    EXPECT_EQ(TextToHexList("G1\n"), "47,31,D,A");
    EXPECT_EQ(TextToHexList("G1\r\n"), "47,31,D,A");
    EXPECT_EQ(TextToHexList(""), "");
    EXPECT_EQ(TextToHexList("\xE2\x82\xAC"), "80");
    EXPECT_EQ(HexListToText("47,31,D,A"), "G1\n");
    EXPECT_EQ(HexListToText("47,31,d,a"), "G1\n");
    EXPECT_EQ(HexListToText("00000041"), "A") << "up to eight digits";
    EXPECT_EQ(HexListToText("80"), "\xE2\x82\xAC");
    EXPECT_EQ(HexListToText(""), "");
    // One bad item refuses the whole list. Empty items fail, as do values above FF (100 is 256), a
    // ninth digit even if it is a leading zero, and spaces, signs or prefixes.
    for (const char *bad : {"41,", ",41", "41,,42", "G1", "100", "000000041", "4 1", "-1", "0x41"})
        EXPECT_FALSE(HexListToText(bad)) << bad;
}

TEST_F(Styles, loadingSetsWhatIsStoredAndKeepsTheRest)
{
    // The send list has thirteen items for eleven lists. Each item stands for its own position, so
    // a bad one leaves its list at 1 and does not shift those after it: item 3 still sets the
    // third list to 3.
    write("[COM]\r\n1=A\r\nRsettings1=2,6,4,-1,9\r\nRsettingsStrip1=41\r\n"
          "Ssettings1=0,x,3,99,-2,3,,1,5,0,3,7,7\r\nSsettingsBefore1=25,D,A,4F\r\nSsettingsAfter1="
          "ZZ\r\n");
    ProfileValues values = shown();
    loadStyle(1, values);
    EXPECT_EQ(values.receive,
              (std::array<int, receiveListCount>{2, 6, 4, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}))
        << "five items set the first five lists; 9 is past the stop-bit list";
    EXPECT_EQ(values.send, (std::array<int, sendListCount>{0, 1, 3, 1, 1, 3, 1, 1, 5, 0, 3}))
        << "no number, past the list, below -1 and empty items keep; the twelfth item is ignored";
    EXPECT_EQ(values.strip, "A");
    EXPECT_EQ(values.firstLines, "%\nO");
    EXPECT_EQ(values.lastLines, "last") << "a bad list keeps the box";
    EXPECT_EQ(values.eol, "") << "a missing key empties the box";
    EXPECT_EQ(values.drop, "");

    // Number 7 has no keys at all. Lists and texts part ways here: a list without a stored value
    // keeps its position, a text without a key is cleared.
    ProfileValues untouched = shown();
    loadStyle(7, untouched);
    ProfileValues expected = shown();
    expected.strip = expected.firstLines = expected.lastLines = expected.eol = expected.drop = "";
    EXPECT_EQ(untouched, expected) << "nothing stored: lists keep, texts empty";
}

TEST_F(Styles, storedValuesComeBackWholeAndKeysOfOthersStay)
{
    write("[COM]\r\n1=One\r\n3=Three\r\nRsettings3=5,5,5\r\n");
    ProfileValues values = shown();
    values.receive = {0, 6, 4, 2, 0, 1, 0, 0, 0, 0, 0, 4, 0, 1};
    values.send = {-1, 6, 4, 2, 0, 1, 0, 0, 0, 0, 2};
    // Each G is stored as 47 and a comma, so 200 of them take 600 characters, and D,A,25 for the
    // line end and the percent sign brings the list to 606.
    values.firstLines = std::string(200, 'G') + "\n%";
    values.eol = "\\13,\\10";
    int pumps = 0;
    // The callback runs while the values are being stored, twice for one profile.
    saveStyle(1, values, [&] { ++pumps; });
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(m_Registry::INIGet("COM", "Rsettings1"), "0,6,4,2,0,1,0,0,0,0,0,4,0,1");
    EXPECT_EQ(m_Registry::INIGet("COM", "Ssettings1"), "-1,6,4,2,0,1,0,0,0,0,2");
    EXPECT_EQ(m_Registry::INIGet("COM", "1"), "One") << "storing does not write the name";
    EXPECT_EQ(m_Registry::INIGet("COM", "Rsettings3"), "5,5,5");

    // Starts from a fresh record and not from the shown state, so a value that was not stored
    // cannot match by chance of having been kept.
    ProfileValues back;
    loadStyle(1, back);
    EXPECT_EQ(back, values) << "a list of over 600 characters comes back whole";
}

TEST_F(Styles, listingNumberingAndDeleting)
{
    write(
        "[COM]\r\n3=Three\r\n1=One\r\n2=\r\n21=Beyond\r\nRsettings1=1,1\r\nSsettingsDrop1=25\r\n");
    // Sorted by number and not by place in the file. Number 2 has an empty name and so counts as
    // free, and 21 lies past the twenty numbers that are listed.
    EXPECT_EQ(listStyles(), (std::vector<StyleEntry>{{"One", 1}, {"Three", 3}}));
    EXPECT_EQ(smallestFreeNumber(listStyles()), 2);
    EXPECT_EQ(smallestFreeNumber({}), 1);

    deleteName(1);
    EXPECT_EQ(listStyles(), (std::vector<StyleEntry>{{"Three", 3}}));
    EXPECT_EQ(m_Registry::INIGet("COM", "Rsettings1"), "1,1")
        << "the other keys of the number stay";
    EXPECT_EQ(m_Registry::INIGet("COM", "SsettingsDrop1"), "25");
    // The leading line feed keeps the search from matching Rsettings1= or SsettingsDrop1=.
    EXPECT_EQ(file().find("\n1="), std::string::npos) << "the name key is gone";

    // If the line break reached the file, the rest of the name would become a key of the section.
    writeName(1, "Line\r\nInjected=1");
    EXPECT_EQ(listStyles().size(), 2u);
    EXPECT_EQ(m_Registry::INIGet("COM", "Injected"), "") << "a name cannot make a line of its own";

    EXPECT_EQ(readLast(), 0);
    writeLast(4);
    EXPECT_EQ(readLast(), 4);
    m_Registry::INIPut("COM", "Last", "two");
    EXPECT_EQ(readLast(), 0) << "no number counts as 0";
}

TEST_F(Styles, applyAllRunsEveryHandlerOnTheValues)
{
    ProfileValues values;
    // The last three items are the time-out at item 4, no selection for the dialect and CR mode at
    // item 1.
    values.receive = {0, 6, 4, 2, 0, 1, 0, 0, 0, 0, 0, 4, -1, 1};
    values.send = {1, 6, 4, 2, 0, 1, 0, 0, 0, 0, -1};
    values.firstLines = "%\nO1000,\\13,\\10";
    values.drop = "(;";
    values.strip = " ";
    ReceiveOptions r;
    // Set beforehand to a value the handlers would not produce here, so that keeping it can be
    // told from setting it.
    r.AnsichtAls = 2;
    SendOptions s;
    s.LineEnd = "\r\n";
    applyAll(values, r, s);
    EXPECT_EQ(r.Baud, "9600");
    EXPECT_EQ(r.TimeOut, 3000.0f);
    EXPECT_EQ(r.AnsichtAls, 2) << "no selection keeps the dialect";
    EXPECT_TRUE(r.CRMode);
    EXPECT_EQ(r.Strip, " ");
    EXPECT_EQ(s.CommPort, 2);
    EXPECT_EQ(s.LineEnd, "\r\n") << "no selection keeps the line end";
    // The first lines go through the escape syntax: the line break typed after the percent sign
    // vanishes and the two numbers become CR and LF.
    EXPECT_EQ(s.FirstLines, "%O1000\r\n");
    EXPECT_EQ(s.Drop, "(;");
}
