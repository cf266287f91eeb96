/*
 * Checks the reading and editing of INI text on two levels. Document works in memory: it is built
 * from bytes, queried or edited, and compared through bytes(), so a change to a line that was not
 * edited shows up. The path functions and Batch do the same on real files, where links, modes,
 * FIFOs and changes from outside matter too. Strings passed in and out are UTF-8, while the stored
 * bytes may be cp1252. Tests that touch the disk work in a scratch folder named after the running
 * test, which lets them reuse file names.
 */
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::ini::Document;
using platform::ini::Encoding;

namespace {

// Must be called from within a running test, because current_test_info() is null outside one. The
// suite name is not part of the path, so tests of different suites need different names to stay
// apart. The folder is created but the file is not, which lets a test begin with a missing file.
std::string scratchFile(const std::string &name)
{
    const fs::path folder = fs::path(testenv::folders().scratch) /
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return (folder / name).string();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on. An existing file is truncated and rewritten in place, which keeps its inode; the
// test of changes by another program depends on that.
void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The result of readAll is dropped, so a failed read shows up only when the caller compares the
// bytes.
std::string readBytes(const std::string &path)
{
    std::string bytes;
    platform::file::readAll(path, bytes);
    return bytes;
}

// A file with the kinds of lines a hand-edited settings file holds.
const std::string sample = "; settings\r\n"
                           "[Editor]\r\n"
                           "FontName = Courier New \r\n"
                           "  TabWidth=4\r\n"
                           "Quoted=\"  padded  \"\r\n"
                           "Empty=\r\n"
                           "NoEquals\r\n"
                           "\r\n"
                           "[Window]\r\n"
                           "Left=120\r\n"
                           "\r\n"
                           "[editor]\r\n"
                           "TabWidth=8\r\n";

} // namespace

struct ReadCase
{
    const char *name;
    const char *section;
    const char *key;
    // nullopt means that no such key was found; an empty string means that the key is there with
    // nothing after its "=".
    std::optional<std::string> value;
};

TEST(IniRead, namesIgnoreCaseValuesAreTrimmedAndUnquoted)
{
    // The sample holds [Editor] with TabWidth=4 and further down [editor] with TabWidth=8. Since
    // names ignore case, both match a lookup, and the answer 4 proves that the search ends at the
    // first.
    const Document d(sample);
    const ReadCase cases[] = {
        {"as written", "Editor", "TabWidth", "4"},
        {"section and key in other case", "EDITOR", "tabwidth", "4"},
        {"blanks around the value are dropped", "Editor", "FontName", "Courier New"},
        {"one pair of quotes is dropped, the blanks inside stay", "Editor", "Quoted", "  padded  "},
        {"present but empty", "Editor", "Empty", ""},
        {"a line without = holds no key", "Editor", "NoEquals", std::nullopt},
        {"the first section of a name counts", "editor", "TabWidth", "4"},
        {"missing key", "Window", "Top", std::nullopt},
        {"missing section", "Graphics", "Left", std::nullopt},
        {"a key of another section", "Window", "FontName", std::nullopt},
        {"a comment is no key", "Editor", "; settings", std::nullopt},
    };
    for (const ReadCase &c : cases)
        EXPECT_EQ(d.value(c.section, c.key), c.value) << c.name;
}

TEST(IniRead, oddLinesAndEndings)
{
    // Each row is a whole file that is asked for the same key K in section S, so the rows differ
    // only in how the lines are written.
    struct Case
    {
        const char *name;
        // The cp1252 row splits its literal before the "e", because a hex escape takes in as many
        // hex digits as follow: "\xDFe" would be read as one escape. The same split appears in the
        // encoding tests below.
        std::string bytes;
        std::optional<std::string> value;
    } cases[] = {
        {"LF line ends", "[S]\nK=v\n", "v"},
        {"no final line end", "[S]\r\nK=v", "v"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[S]\r\nK=v\r\n", "v"},
        {"a lone quote stays", "[S]\r\nK=\"\r\n", "\""},
        {"only the outer pair goes", "[S]\r\nK=\"\"a\"\"\r\n", "\"a\""},
        {"= inside the value", "[S]\r\nK=a=b\r\n", "a=b"},
        {"blanks inside the brackets", "[ S ]\r\nK=v\r\n", "v"},
        {"text after the closing bracket", "[S] old\r\nK=v\r\n", "v"},
        {"a key before any section", "K=v\r\n[S]\r\n", std::nullopt},
        {"cp1252 value comes out as UTF-8",
         "[S]\r\nK=Gr\xF6\xDF"
         "e\r\n",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Document(c.bytes).value("S", "K"), c.value) << c.name;
}

TEST(IniRead, longValuesAreReadWhole)
{
    // Longer than common fixed line buffers of 1024 or 2048 bytes, so a value cut at such a size
    // would fail the comparison.
    const std::string value(3000, 'x');
    const Document d("[Export]\r\nTemplate=" + value + "\r\n");
    EXPECT_EQ(d.value("Export", "Template"), value);
}

TEST(IniWrite, untouchedLinesStayByteForByte)
{
    Document d(sample);
    // Section and key are given in another letter case on purpose. The edit must find the first
    // [Editor], replace the 4 alone, and leave the indent, the spelling "TabWidth" and the later
    // [editor] section as they were.
    d.setValue("editor", "TABWIDTH", "2");
    const std::string expected = "; settings\r\n"
                                 "[Editor]\r\n"
                                 "FontName = Courier New \r\n"
                                 "  TabWidth=2\r\n"
                                 "Quoted=\"  padded  \"\r\n"
                                 "Empty=\r\n"
                                 "NoEquals\r\n"
                                 "\r\n"
                                 "[Window]\r\n"
                                 "Left=120\r\n"
                                 "\r\n"
                                 "[editor]\r\n"
                                 "TabWidth=8\r\n";
    EXPECT_EQ(d.bytes(), expected);
    // Parsing and writing back without an edit gives the input again, including the line without
    // "=" and the blanks at a line's end.
    EXPECT_EQ(Document(sample).bytes(), sample);
}

// One setValue call on a whole document. Before and after hold all its bytes, so a line that moved
// or a changed line end fails the row too.
struct WriteCase
{
    const char *name;
    std::string before;
    const char *section;
    const char *key;
    const char *value;
    std::string after;
};

TEST(IniWrite, editsPlaceLinesWhereTheyBelong)
{
    // New lines take the line end the file already uses, and an empty file gets CRLF. In the row
    // with line breaks, each CR and each LF becomes one blank: "one\r\n[B]\nY=2" is stored as "one
    // [B] Y=2", with two blanks for the CRLF and one for the LF. Without this, the value would
    // open a section of its own at the next read.
    const WriteCase cases[] = {
        {"replace keeps the key's spelling and the blanks before the value", "[S]\r\nKey = old\r\n",
         "s", "KEY", "new", "[S]\r\nKey = new\r\n"},
        {"replace a quoted value", "[S]\r\nK=\"a b\"\r\n", "S", "K", "c", "[S]\r\nK=c\r\n"},
        {"a new key goes after the section's last line, above the blank separator",
         "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n", "A", "Z", "3",
         "[A]\r\nX=1\r\nZ=3\r\n\r\n[B]\r\nY=2\r\n"},
        {"a new section goes at the end after a blank line", "[A]\r\nX=1\r\n", "B", "Y", "2",
         "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n"},
        {"a new key in a last line without line end", "[A]\r\nX=1", "A", "Y", "2",
         "[A]\r\nX=1\r\nY=2\r\n"},
        {"a file of LF lines gets LF lines", "[A]\nX=1\n", "A", "Y", "2", "[A]\nX=1\nY=2\n"},
        {"an empty file", "", "A", "X", "1", "[A]\r\nX=1\r\n"},
        {"line breaks in a value cannot break the file", "[A]\r\n", "A", "X", "one\r\n[B]\nY=2",
         "[A]\r\nX=one  [B] Y=2\r\n"},
        {"the value is written as given", "[A]\r\nX=1\r\n", "A", "X", "", "[A]\r\nX=\r\n"},
    };
    for (const WriteCase &c : cases) {
        Document d(c.before);
        d.setValue(c.section, c.key, c.value);
        EXPECT_EQ(d.bytes(), c.after) << c.name;
    }
}

TEST(IniWrite, removeKeyAndSection)
{
    Document d("[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n[a]\r\nW=4\r\n");
    // True tells that a line was removed. The same call in other letter case then finds nothing
    // and returns false, without changing the bytes.
    EXPECT_TRUE(d.removeKey("a", "x"));
    EXPECT_FALSE(d.removeKey("A", "X"));
    EXPECT_EQ(d.bytes(), "[A]\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n[a]\r\nW=4\r\n");
    // Unlike a lookup, which ends at the first match, this removes both [A] and the later [a],
    // along with the blank line that ended the first. Were [a] left, its keys would come to light
    // as the section's values.
    EXPECT_TRUE(d.removeSection("A"));
    EXPECT_EQ(d.bytes(), "[B]\r\nZ=3\r\n");
    EXPECT_FALSE(d.removeSection("A"));
    d.addSection("C");
    // The section exists already under another letter case, so this call adds nothing; the bytes
    // below hold a single [C].
    d.addSection("c");
    EXPECT_EQ(d.bytes(), "[B]\r\nZ=3\r\n\r\n[C]\r\n");
    // Names come back in file order and with the spelling of the file, even when the section was
    // asked for in another case.
    EXPECT_EQ(d.sectionNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(d.keyNames("b"), (std::vector<std::string>{"Z"}));
}

TEST(IniEncoding, aCp1252FileStaysCp1252)
{
    Document d("[S]\r\nA=Gr\xF6\xDF"
               "e\r\n");
    // F6 DF is no valid UTF-8 sequence, which is what marks the file as cp1252. The assertion
    // stops the test here, since the steps below mean nothing for a file in another encoding.
    ASSERT_EQ(d.encoding(), Encoding::Cp1252);
    // The value comes in as the UTF-8 bytes C3 A4 and is stored as the single cp1252 byte E4, so
    // the file keeps one encoding throughout.
    d.setValue("S", "B", "\xC3\xA4");
    EXPECT_EQ(d.encoding(), Encoding::Cp1252);
    EXPECT_EQ(d.bytes(), "[S]\r\nA=Gr\xF6\xDF"
                         "e\r\nB=\xE4\r\n");
}

TEST(IniEncoding, aCharacterTheCodePageLacksTurnsTheWholeFileToUtf8Once)
{
    Document d("[S]\r\nA=Gr\xF6\xDF"
               "e\r\n");
    // C5 82 is U+0142, which cp1252 cannot hold. The old lines have to be converted along with the
    // new one, F6 to C3 B6 and DF to C3 9F: a file mixing both encodings would not be valid UTF-8
    // and would read back as cp1252, garbling the new path.
    d.setValue("Recent", "0", "/home/\xC5\x82ukasz/a.nc");
    EXPECT_EQ(d.encoding(), Encoding::Utf8);
    EXPECT_EQ(d.bytes(), "[S]\r\nA=Gr\xC3\xB6\xC3\x9F"
                         "e\r\n\r\n[Recent]\r\n0=/home/\xC5\x82ukasz/a.nc\r\n");
    // Read back as UTF-8 now; a later cp1252-representable write stays UTF-8.
    Document again(d.bytes());
    // The encoding is found anew from the bytes, so the switch lasts without any mark in the file.
    EXPECT_EQ(again.encoding(), Encoding::Utf8);
    again.setValue("S", "B", "\xC3\xA4");
    EXPECT_EQ(again.value("S", "A"), "Gr\xC3\xB6\xC3\x9F"
                                     "e");
    EXPECT_EQ(again.value("S", "B"), "\xC3\xA4");
    // The stored bytes are checked as well, because value() gives UTF-8 in either encoding and
    // could not tell a line written as cp1252.
    EXPECT_NE(again.bytes().find("B=\xC3\xA4\r\n"), std::string::npos);
}

TEST(IniEncoding, aNewOrUtf8FileIsWrittenInUtf8)
{
    // An empty document has no bytes to judge by; it starts as UTF-8 with CRLF line ends.
    Document d;
    d.setValue("S", "A", "\xC3\xA4");
    EXPECT_EQ(d.bytes(), "[S]\r\nA=\xC3\xA4\r\n");
    // The byte-order mark is not part of the first line: [S] is still found, and the mark stays at
    // the front when the document is written.
    Document bom("\xEF\xBB\xBF[S]\r\n");
    bom.setValue("S", "A", "\xC3\xA4");
    EXPECT_EQ(bom.bytes(), "\xEF\xBB\xBF[S]\r\nA=\xC3\xA4\r\n");
}

TEST(IniFile, readsFreshAtEveryCallAndEditsOnlyItsLine)
{
    const std::string path = scratchFile("QUARN.INI");
    // The two readers differ on a missing file: readValue tells it with nullopt, while readString
    // gives an empty string, the same as for a key without a value.
    EXPECT_EQ(platform::ini::readValue(path, "S", "K"), std::nullopt) << "missing file";
    EXPECT_EQ(platform::ini::readString(path, "S", "K"), "");
    writeBytes(path, sample);
    EXPECT_EQ(platform::ini::readString(path, "Window", "Left"), "120");
    ASSERT_TRUE(platform::ini::writeString(path, "Window", "Left", "240"));
    std::string expected = sample;
    // 8 is the length of "Left=120". Building the expected text from the sample shows that the
    // write changed this one line.
    expected.replace(expected.find("Left=120"), 8, "Left=240");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(platform::ini::readString(path, "window", "left"), "240");
    ASSERT_TRUE(platform::ini::deleteKey(path, "Window", "Left"));
    EXPECT_EQ(platform::ini::readValue(path, "Window", "Left"), std::nullopt);
    // The sample has a second section, [editor], with TabWidth=8. The nullopt below therefore also
    // proves that both went; otherwise the later one would now answer.
    ASSERT_TRUE(platform::ini::deleteSection(path, "Editor"));
    EXPECT_EQ(platform::ini::readValue(path, "Editor", "TabWidth"), std::nullopt);
}

TEST(IniFile, aWriteIntoAMissingFolderIsLostAndMakesNoFolder)
{
    // scratchFile makes the parent folder but not this path, so the folder named here does not
    // exist.
    const std::string folder = scratchFile("missing");
    EXPECT_FALSE(platform::ini::writeString(folder + "/QUARN.INI", "S", "K", "v"));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(IniFile, aWriteThroughASymlinkKeepsTheLinkAndTheMode)
{
    const std::string target = scratchFile("real.ini");
    const std::string link = scratchFile("QUARN.INI");
    writeBytes(target, "[S]\r\nK=1\r\n");
    ::chmod(target.c_str(), 0640);
    // The link target is relative and resolves beside the link, in the same scratch folder.
    fs::create_symlink("real.ini", link);
    ASSERT_TRUE(platform::ini::writeString(link, "S", "K", "2"));
    // Renaming a new file over the link's own path would turn the link into a plain file and leave
    // the target with its old value.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), "[S]\r\nK=2\r\n");
    struct stat st
    {
    };
    // stat follows links, but here it is given the target itself, whose mode 0640 must outlive the
    // write. The mask 07777 takes in the set-id and sticky bits as well as the permissions.
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(target).parent_path()),
                            fs::directory_iterator()),
              2);
}

TEST(IniFile, anUnreadableFileIsNeverReplaced)
{
    // Root is not held back by mode bits, so the read would succeed and the refusal expected below
    // would not come.
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "root reads every file";
    const std::string path = scratchFile("QUARN.INI");
    writeBytes(path, "[S]\r\nK=1\r\nOther=keep\r\n");
    ::chmod(path.c_str(), 0200);
    // Mode 0200 allows writing but not reading. An edit that took the failed read for an empty
    // file could still write, and would drop Other=keep; the write has to fail instead.
    EXPECT_FALSE(platform::ini::writeString(path, "S", "K", "2"));
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(readBytes(path), "[S]\r\nK=1\r\nOther=keep\r\n");
}

TEST(IniFile, aFifoInPlaceOfTheFileIsNeitherReadNorReplaced)
{
    const std::string path = scratchFile("QUARN.INI");
    // Opening a FIFO for reading normally blocks until a writer comes, and there is none here. A
    // plain open would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(platform::ini::readValue(path, "S", "K"), std::nullopt);
    EXPECT_FALSE(platform::ini::writeString(path, "S", "K", "2"));
    struct stat st
    {
    };
    // lstat looks at the path itself, so a FIFO replaced by a link or a regular file would be
    // noticed.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(IniBatch, manyEditsGiveTheBytesOfOneWriteEachAndWriteOnce)
{
    const std::string single = scratchFile("single.ini");
    const std::string batched = scratchFile("batched.ini");
    // The line ends are mixed, LF first and CRLF later. The batch has to choose the same line end
    // for its new lines as the single writes do, though those read the file again before each
    // edit.
    const std::string start = "; kept\n[Editor]\nFontName=Consolas\n\n[Window]\r\nLeft=1\r\n";
    writeBytes(single, start);
    writeBytes(batched, start);
    const struct
    {
        const char *section, *key, *value;
    } edits[] = {
        {"editor", "fontname", "Courier"}, // an existing key, other letter case
        {"Window", "Top", "20"},           // a new key at the end of its section
        {"Backplot", "Threshold", "500"},  // a new section
        {"WINDOW", "Top", "30"},           // the same key twice: the last one counts
        {"Editor", "Empty", ""},
    };
    platform::ini::Batch batch(batched);
    // Each edit goes to one file at once and to the batch in memory only. The single writes thus
    // produce the expected bytes, with no need to spell them out.
    for (const auto &e : edits) {
        ASSERT_TRUE(platform::ini::writeString(single, e.section, e.key, e.value));
        batch.setValue(e.section, e.key, e.value);
    }
    EXPECT_EQ(readBytes(batched), start) << "nothing is written before the commit";
    EXPECT_EQ(batch.document().value("Window", "Top"), "30") << "the copy holds the edits";
    // A successful commit also marks the edits as written, which is why the second commit below
    // has nothing to do.
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(readBytes(batched), readBytes(single));
    // Nothing new: the commit writes nothing, so a file changed meanwhile stays.
    writeBytes(batched, "changed");
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(readBytes(batched), "changed");
}

TEST(IniBatch, aMissingFileIsMadeOnlyByAnEditAndAnUnreadableOneTakesNone)
{
    const std::string path = scratchFile("QUARN.INI");
    // A batch without edits commits successfully even though its file is missing, and does not
    // create it.
    platform::ini::Batch idle(path);
    EXPECT_TRUE(idle.commit());
    EXPECT_FALSE(fs::exists(path));
    platform::ini::Batch batch(path);
    batch.setValue("S", "K", "v");
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(readBytes(path), "[S]\r\nK=v\r\n");

    const std::string fifo = scratchFile("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO stands for a file that exists but cannot be read. The edit is still accepted by
    // setValue; the failure comes out at commit.
    platform::ini::Batch blocked(fifo);
    blocked.setValue("S", "K", "v");
    EXPECT_FALSE(blocked.commit());
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(IniFile, aReadFromTheFileReadsAsTheDocumentDoes)
{
    // The file's values are kept between reads; what they give must not differ from a
    // fresh reading of the document, whatever the lines look like.
    const std::string bytes = sample + "[S]\r\nK=first\r\nk=second\r\n[ s ]\r\nK=later\r\n"
                                       "[U]\r\nK=Gr\xC3\xB6\xC3\x9F"
                                       "e\r\n";
    const std::string path = scratchFile("QUARN.INI");
    writeBytes(path, bytes);
    // Built straight from the bytes and never from the path, so it shares nothing with the values
    // kept for the file.
    const Document d(bytes);
    const std::pair<const char *, const char *> keys[] = {{"Editor", "TabWidth"},
                                                          {"EDITOR", "fontname"},
                                                          {"Editor", "Quoted"},
                                                          {"Editor", "Empty"},
                                                          {"Editor", "NoEquals"},
                                                          {"Window", "Left"},
                                                          {"S", "K"},
                                                          {"s", "k"},
                                                          {"U", "K"},
                                                          {"Graphics", "Left"},
                                                          {"Editor", "; settings"}};
    for (const auto &[section, key] : keys)
        EXPECT_EQ(platform::ini::readValue(path, section, key), d.value(section, key))
            << section << "/" << key;
}

TEST(IniFile, aChangeByAnotherProgramIsSeenAtTheNextRead)
{
    const std::string path = scratchFile("QUARN.INI");
    writeBytes(path, "[S]\r\nK=1\r\n");
    // This first read is what lets values be kept; without it the later reads could not return
    // stale ones.
    ASSERT_EQ(platform::ini::readString(path, "S", "K"), "1");

    // Rewritten in place with as many bytes: same inode and size, a new modification time.
    struct stat before
    {
    };
    ::stat(path.c_str(), &before);
    writeBytes(path, "[S]\r\nK=2\r\n");
    // The time is moved a full second ahead by hand, because two writes in quick succession can
    // get the same timestamp on a file system with coarse times.
    const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
    ::utimensat(AT_FDCWD, path.c_str(), later, 0);
    EXPECT_EQ(platform::ini::readString(path, "S", "K"), "2");

    // Replaced by another file of the same size and time: a new inode.
    const std::string other = scratchFile("other.ini");
    writeBytes(other, "[S]\r\nK=3\r\n");
    // Giving the other file the same times leaves the inode as the difference to be noticed; both
    // files have the same length.
    const timespec same[2] = {later[0], later[1]};
    ::utimensat(AT_FDCWD, other.c_str(), same, 0);
    fs::rename(other, path);
    EXPECT_EQ(platform::ini::readString(path, "S", "K"), "3");

    // With the file gone, the kept value 3 must not be served any longer.
    fs::remove(path);
    EXPECT_EQ(platform::ini::readValue(path, "S", "K"), std::nullopt);
}

TEST(IniEncoding, aValueThatIsNotUtf8CannotChangeHowTheFileReads)
{
    const std::string path = scratchFile("QUARN.INI");
    // C3 BC makes the file valid UTF-8 with a character outside ASCII, so a wrong guess of the
    // encoding would show in this line.
    const std::string home = "/home/j\xC3\xBCrgen/parts"; // UTF-8
    writeBytes(path, "[Recent]\r\n0=" + home + "/a.nc\r\n");
    // Bytes of a cp1252 name, as a file name from another system can bring.
    ASSERT_TRUE(platform::ini::writeString(path, "Recent", "1", "/mnt/\xC4rger.nc"));
    // Section and key names are converted like values. In "\xE9n" and "\xE9y" the byte E9 would
    // start a longer UTF-8 sequence that the next letter does not continue, so it is taken as
    // cp1252 and stored as C3 A9.
    ASSERT_TRUE(platform::ini::writeString(path, "Rec\xE9nt", "K\xE9y", "v"));
    // Had the raw C4 or E9 bytes been stored, the whole file would stop being valid UTF-8, and
    // this untouched path would come back with two characters in place of its U+00FC.
    EXPECT_EQ(platform::ini::readString(path, "Recent", "0"), home + "/a.nc");
    EXPECT_EQ(platform::ini::readString(path, "Recent", "1"), "/mnt/\xC3\x84rger.nc");
    EXPECT_EQ(platform::ini::readString(path, "Rec\xC3\xA9nt", "K\xC3\xA9y"), "v");
    Document d;
    ASSERT_TRUE(platform::ini::load(path, d));
    EXPECT_EQ(d.encoding(), Encoding::Utf8);
}
