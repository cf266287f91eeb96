#include "interpret/ImportCNC.h"
#include "interpret/TextBytes.h"

#include "core/m_Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace interpret {

namespace {

/// One row of the plane table: the machine axes (0 X, 1 Y, 2 Z) that fill an element's
/// X, Y and Z. The centre letter of an axis is I, J or K by the axis.
struct PlaneRow
{
    std::array<int, 3> axis;
    bool mirrored; ///< first x second axis points against the third: a left-handed frame
};

constexpr std::array<PlaneRow, 6> planeTable = {{
    {{0, 1, 2}, false}, // X Y Z, centre I J
    {{0, 2, 1}, true},  // X Z Y, centre I K
    {{1, 0, 2}, true},  // Y X Z, centre J I
    {{1, 2, 0}, false}, // Y Z X, centre J K
    {{2, 0, 1}, false}, // Z X Y, centre K I
    {{2, 1, 0}, true},  // Z Y X, centre K J
}};

constexpr std::array<std::string_view, 3> axisLetter = {"X", "Y", "Z"};
constexpr std::array<std::string_view, 3> centreLetter = {"I", "J", "K"};

enum Motion : int { Rapid = 0, Feed = 1, ArcCW = 2, ArcCCW = 3, NoMotion = 99 };

/// The prepared line: upper-cased, with every "," made a ".".
constexpr std::array<unsigned char, 256> prepareTable = [] {
    std::array<unsigned char, 256> t = cp1252Upper;
    t[static_cast<unsigned char>(',')] = '.';
    return t;
}();

constexpr std::array<bool, 256> isNumberChar = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("0123456789-+.,"))
        t[c] = true;
    return t;
}();

/// Removes every occurrence of `what` from `text`, from the left.
void removeAll(std::string &text, std::string_view what)
{
    if (what.empty())
        return;
    std::size_t p = 0;
    while ((p = text.find(what, p)) != std::string::npos)
        text.erase(p, what.size());
}

/// An address letter or word of the dialect, with the slot that notes where it stands
/// when it is a single letter (slot 0: looked up in the line).
struct Address
{
    std::string text;
    std::uint8_t slot = 0;
};

/// The state of one read and the interpretation of its lines.
class CncReader
{
public:
    CncReader(const ReaderInput &input, ProgressSink &progress)
        : s(input.Settings),
          frame(input, progress, "f_DOC.ImportCNC", FrameOptions::fromSelection(input))
    {
        // Set-up: plane row, line filter, pen words, start point, 4th axis.
        setPlane(s.NCStandardPlane);
        const PlaneRow &start = planeTable[static_cast<std::size_t>(plane)];
        ReadResult &r = frame.partial();
        r.AxisTextX = axisLetter[static_cast<std::size_t>(start.axis[0])];
        r.AxisTextY = axisLetter[static_cast<std::size_t>(start.axis[1])];
        r.AxisTextZ = axisLetter[static_cast<std::size_t>(start.axis[2])];

        for (unsigned char c : std::string_view("XYZIJKAB"))
            charClass[c] |= classLetter;
        for (const std::string *letters :
             {&s.NCToolChange, &s.NCFeed, &s.NCSpindle, &s.AbsoluteCode, &s.IncrementalCode}) {
            for (unsigned char c : *letters)
                charClass[c] |= classLetter;
        }
        for (int c = 0; c < 256; ++c) {
            if (isControlByte(static_cast<unsigned char>(c)))
                charClass[static_cast<std::size_t>(c)] |= classControl;
        }
        // "(" opens a comment that its ")" closes on the same line, whatever the setting
        // lists; the setting's other characters comment out the rest of the line.
        for (unsigned char c : s.SingleLineComments)
            isCommentChar[c] = c != '(';
        isCommentChar['('] = true;
        for (unsigned char c : s.CommentStartChars)
            isCommentStart[c] = true;

        penWords = s.NCSpindle == "UD";
        pos = {s.NCStartX, s.NCStartY, s.NCStartZ};
        tool = "1";

        for (char c : s.Axis4Char)
            axis4Letter.push_back(static_cast<char>(cp1252Upper[static_cast<unsigned char>(c)]));
        if (axis4Letter == "A" || axis4Letter == "U")
            axis4Kind = 1;
        else if (axis4Letter == "B" || axis4Letter == "V")
            axis4Kind = 2;

        absoluteDot = s.AbsoluteCode + ".1";
        incrementalDot = s.IncrementalCode + ".1";

        // Single-letter addresses get a slot whose first position in the line is noted while
        // the line is prepared, so that each lookup is one array read.
        for (std::size_t a = 0; a < 3; ++a) {
            axisAddress[a] = address(axisLetter[a]);
            centreAddress[a] = address(centreLetter[a]);
        }
        radiusAddress = address("R");
        gSlot = address("G").slot;
        toolAddress = address(s.NCToolChange);
        feedAddress = address(s.NCFeed);
        spindleAddress = address(s.NCSpindle);
        axis4Address = address(axis4Letter);
        absoluteAddress = address(s.AbsoluteCode);
        incrementalAddress = address(s.IncrementalCode);
    }

    ReadResult run()
    {
        frame.forEachLine(
            [this](std::string_view raw, std::int32_t index) { interpretLine(raw, index + 1); });
        return frame.finish();
    }

private:
    void setPlane(std::int32_t row)
    {
        plane = (row >= 0 && row < static_cast<std::int32_t>(planeTable.size())) ? row : 0;
    }

    /// The address of a letter or word; a single letter gets a slot of its own.
    Address address(std::string_view text)
    {
        Address a{std::string(text), 0};
        if (text.size() == 1) {
            const auto u = static_cast<unsigned char>(text[0]);
            if (slotOf[u] == 0 && slotCount + 1 < firstPos.size())
                slotOf[u] = static_cast<std::uint8_t>(++slotCount);
            a.slot = slotOf[u];
        }
        return a;
    }

    /// Notes the first position of every slot letter of the current line.
    void markLetters()
    {
        // From the end to the start, so the first occurrence is written last; slot 0 takes
        // every other character.
        firstPos.fill(std::string::npos);
        gCount = 0;
        for (std::size_t i = line.size(); i-- > 0;) {
            const auto c = static_cast<unsigned char>(line[i]);
            firstPos[slotOf[c]] = i;
            gCount += c == 'G';
        }
    }

    /// Position of the first occurrence of the address in the current line, or npos.
    std::size_t find(const Address &a) const
    {
        return a.slot ? firstPos[a.slot] : findWord(a.text);
    }

    /// find() for words and for letters without a slot.
    std::size_t findWord(std::string_view word) const
    {
        if (word.empty())
            return std::string::npos;
        // A word can only stand where its first letter does; the G words are counted.
        std::size_t p;
        std::size_t left = std::string::npos;
        if (word[0] == 'G') {
            p = firstPos[gSlot];
            left = gCount;
        } else {
            p = nextOf(word[0], 0);
        }
        for (; p != std::string::npos && left > 0; --left) {
            if (wordAt(p, word))
                return p;
            if (left == 1)
                break;
            p = nextOf(word[0], p + 1);
        }
        return std::string::npos;
    }

    /// True when `word` stands at position p of the line.
    bool wordAt(std::size_t p, std::string_view word) const
    {
        if (p + word.size() > line.size())
            return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (line[p + k] != word[k])
                return false;
        }
        return true;
    }

    /// Position of the next `c` from `from` on, or npos. NC lines are short: a plain loop
    /// beats a library call for them.
    std::size_t nextOf(char c, std::size_t from) const
    {
        const std::size_t n = line.size();
        if (n - std::min(from, n) > 64) {
            const std::size_t p = std::string_view(line).find(c, from);
            return p;
        }
        for (std::size_t i = from; i < n; ++i) {
            if (line[i] == c)
                return i;
        }
        return std::string::npos;
    }

    void interpretLine(std::string_view raw, std::int32_t lineNo)
    {
        // Cut the comment, make "," a ".", upper-case, note where the letters stand. A
        // comment in parentheses becomes blanks, so the words after it are read and the
        // columns of problems stay those of the line as written; an unclosed "(" runs to
        // the end of the line.
        std::string_view text = raw;
        std::size_t n = raw.size();
        bool parenthesis = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (isCommentChar[static_cast<unsigned char>(raw[i])]) {
                if (raw[i] != '(') {
                    n = i;
                    break;
                }
                const std::size_t close = raw.find(')', i + 1);
                if (close == std::string_view::npos) {
                    n = i; // an unclosed comment runs to the end of the line
                    break;
                }
                // A comment at the end of the line (the common case) is cut like one that
                // runs to it; only words after a comment need it blanked.
                std::size_t after = close + 1;
                while (after < n && raw[after] == ' ')
                    ++after;
                if (after == n ||
                    (isCommentChar[static_cast<unsigned char>(raw[after])] && raw[after] != '(')) {
                    n = i;
                    break;
                }
                parenthesis = true;
                i = close;
            }
        }
        if (n == 0)
            return;
        if (parenthesis) {
            uncommented.assign(raw.substr(0, n));
            bool inside = false;
            for (char &c : uncommented) {
                if (c == '(')
                    inside = true;
                const bool closes = inside && c == ')';
                if (inside)
                    c = ' ';
                if (closes)
                    inside = false;
            }
            text = uncommented;
        }
        // A line whose first character opens a comment or marks a block to skip is not
        // read; a comment in parentheses taken out before leaves a blank there.
        const bool skipped = isCommentStart[prepareTable[static_cast<unsigned char>(text[0])]];
        // One pass from the end to the start: the first occurrence of each slot letter is
        // written last; slot 0 takes every other character.
        line.resize(n);
        firstPos.fill(std::string::npos);
        unsigned flags = 0;
        std::uint32_t gs = 0;
        for (std::size_t i = n; i-- > 0;) {
            const unsigned char c = prepareTable[static_cast<unsigned char>(text[i])];
            flags |= charClass[c];
            firstPos[slotOf[c]] = i;
            gs += c == 'G';
            line[i] = static_cast<char>(c);
        }
        gCount = gs;
        const bool anyLetter = flags & classLetter;
        const bool control = flags & classControl;
        if (skipped)
            return;
        if (control) {
            frame.problem(lineNo, 0, raw, ProblemKind::UnreadableLine);
            return;
        }
        if (!anyLetter)
            return;
        currentLine = lineNo;
        currentRaw = raw;

        // Tool, feed and spindle words.
        if (find(toolAddress) != std::string::npos) {
            std::string word = GetAddressWord(line, s.NCToolChange);
            endAtNextAddress(word);
            if (!word.empty() && word != tool) {
                tool = std::move(word);
                toolRow = 0;
            }
        }
        double v;
        if (readValue(feedAddress, v))
            feed = v;
        if (readValue(spindleAddress, v)) {
            const double rounded = std::nearbyint(v);
            if (rounded >= std::numeric_limits<std::int32_t>::min() &&
                rounded <= std::numeric_limits<std::int32_t>::max())
                spindle = static_cast<std::int32_t>(rounded);
            else
                report(spindleAddress, ProblemKind::SpindleOutOfRange);
        }

        // Absolute and incremental mode; G90.1 and G91.1 (arc centre modes) change nothing.
        // Removing the words changes the line, so the letters are noted again.
        bool removed = false;
        if (find(absoluteAddress) != std::string::npos) {
            if (line.find(absoluteDot) != std::string::npos) {
                removeAll(line, absoluteDot);
            } else {
                removeAll(line, s.AbsoluteCode);
                incremental = false;
            }
            removed = true;
        }
        if (find(incrementalAddress) != std::string::npos) {
            if (line.find(incrementalDot) != std::string::npos) {
                removeAll(line, incrementalDot);
            } else {
                removeAll(line, s.IncrementalCode);
                incremental = true;
            }
            removed = true;
        }
        if (removed)
            markLetters();

        // Every G word of the line in turn.
        std::size_t gWords = gCount;
        for (std::size_t g = firstPos[gSlot]; gWords > 0 && g != std::string::npos;
             g = --gWords > 0 ? nextOf('G', g + 1) : std::string::npos) {
            double code = 0;
            if (numberAfter(g, 1, code) == Word::OutOfRange) {
                frame.problem(currentLine, static_cast<std::int32_t>(g + 1), currentRaw,
                              ProblemKind::GCodeOutOfRange);
                continue;
            }
            if (code == 0 || code == 1 || code == 2 || code == 3)
                motion = static_cast<int>(code);
            else if (code == 17)
                setPlane(0);
            else if (code == 18)
                setPlane(1);
            else if (code == 19)
                setPlane(3);
        }

        if (penWords) {
            const std::string_view l(line);
            bool any = false;
            if (l.find("SIZE") != std::string_view::npos)
                motion = NoMotion, any = true;
            if (l.find("CW") != std::string_view::npos)
                motion = ArcCW, any = true;
            if (l.find("CCW") != std::string_view::npos)
                motion = ArcCCW, any = true;
            if (l.find('U') != std::string_view::npos)
                penDown = false, motion = NoMotion, any = true;
            if (l.find('D') != std::string_view::npos)
                penDown = true, motion = NoMotion, any = true;
            if (!any)
                motion = penDown ? Feed : Rapid;
        }

        if (motion == Rapid || motion == Feed)
            straightMove();
        else if (motion == ArcCW || motion == ArcCCW)
            arcMove();
    }

    /// A numbered tool word ends where the next address word begins: at a letter after a
    /// digit that is followed by a digit or a sign, so "T1M6" is tool 1 and "T01M06" tool
    /// 01. The letters of a named tool ("DRILL10") stay its name.
    static void endAtNextAddress(std::string &word)
    {
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        for (std::size_t i = 1; i + 1 < word.size(); ++i) {
            const char c = word[i];
            const char next = word[i + 1];
            if (c >= 'A' && c <= 'Z' && digit(word[i - 1]) &&
                (digit(next) || next == '+' || next == '-')) {
                word.resize(i);
                return;
            }
        }
    }

    enum class Word { None, Ok, OutOfRange };

    /// The number written after the letter that stands at `p` with `length` characters: at
    /// most 999 characters after it, leading blanks passed over, then the longest run of
    /// "0123456789-+.,", read as a leading number. None when that run is empty.
    Word numberAfter(std::size_t p, std::size_t length, double &value) const
    {
        std::size_t i = p + length;
        const std::size_t limit = std::min(line.size(), i + 999);
        while (i < limit && line[i] == ' ')
            ++i;
        if (i == limit || !isNumberChar[static_cast<unsigned char>(line[i])])
            return Word::None;
        // The number's own end lies within the run of number characters.
        return leadingNumber(std::string_view(line).substr(i, limit - i), value) == NumberStatus::Ok
                   ? Word::Ok
                   : Word::OutOfRange;
    }

    /// The value of the address word `letter`: the number after the letter's first
    /// occurrence. False when the letter does not occur, when no number follows it (a letter
    /// inside a comment word is no address word), or when the number is out of range (which
    /// is reported).
    bool readValue(const Address &letter, double &value)
    {
        const std::size_t p = find(letter);
        if (p == std::string::npos)
            return false;
        switch (numberAfter(p, letter.text.size(), value)) {
        case Word::Ok:
            return true;
        case Word::OutOfRange:
            report(letter, ProblemKind::NumberOutOfRange);
            return false;
        case Word::None:
            break;
        }
        return false;
    }

    void report(const Address &letter, ProblemKind what)
    {
        const std::size_t p = find(letter);
        const std::int32_t column = p == std::string::npos ? 0 : static_cast<std::int32_t>(p + 1);
        frame.problem(currentLine, column, currentRaw, what, letter.text);
    }

    /// The end point the axis words give; `given` tells whether the line has any.
    std::array<double, 3> endPoint(bool &given)
    {
        std::array<double, 3> end = pos;
        given = false;
        for (std::size_t a = 0; a < 3; ++a) {
            double v;
            if (readValue(axisAddress[a], v)) {
                end[a] = incremental ? pos[a] + v : v;
                given = true;
            }
        }
        return end;
    }

    std::array<double, 3> inRowOrder(const std::array<double, 3> &p) const
    {
        const PlaneRow &row = planeTable[static_cast<std::size_t>(plane)];
        return {p[static_cast<std::size_t>(row.axis[0])], p[static_cast<std::size_t>(row.axis[1])],
                p[static_cast<std::size_t>(row.axis[2])]};
    }

    void turn(std::array<double, 3> &p, double angle) const
    {
        const double by = s.Axis4Reverse ? angle : -angle;
        if (axis4Kind == 1)
            m_Math::RotateXY(p[1], p[2], by);
        else if (axis4Kind == 2)
            m_Math::RotateXY(p[0], p[2], by);
    }

    /// A new element on the current tool's layer.
    ElementData &appendElement()
    {
        if (toolRow == 0)
            toolRow = frame.layerRow(tool);
        return frame.appendOnRow(toolRow, currentLine);
    }

    static bool finite(const std::array<double, 3> &p)
    {
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    }

    void straightMove()
    {
        bool given;
        const std::array<double, 3> end = endPoint(given);
        double endAngle = angle;
        double v;
        if (!incremental && readValue(axis4Address, v))
            endAngle = v;
        if (end == pos && endAngle == angle)
            return;

        std::array<double, 3> a = inRowOrder(pos);
        std::array<double, 3> b = inRowOrder(end);
        turn(a, angle);
        turn(b, endAngle);
        const double k = s.NCScale;
        for (auto *p : {&a, &b})
            for (double &c : *p)
                c *= k;
        if (!finite(a) || !finite(b) || !finite(end)) {
            frame.problem(currentLine, 0, currentRaw, ProblemKind::MoveOutOfRange);
            return;
        }
        pos = end;
        angle = endAngle;

        ElementData &e = appendElement();
        e.Kind = KindStraight;
        e.Rapid = motion == Rapid;
        e.Feed = feed;
        e.SpindleSpeed = spindle;
        e.X1 = a[0], e.Y1 = a[1], e.Z1 = a[2];
        e.X2 = b[0], e.Y2 = b[1], e.Z2 = b[2];
    }

    void arcMove()
    {
        bool given;
        const std::array<double, 3> end = endPoint(given);
        const PlaneRow &row = planeTable[static_cast<std::size_t>(plane)];
        const auto a0 = static_cast<std::size_t>(row.axis[0]);
        const auto a1 = static_cast<std::size_t>(row.axis[1]);
        const auto a2 = static_cast<std::size_t>(row.axis[2]);

        // Centre words. An incremental centre word is an offset from the start point, and
        // a missing one an offset of 0; a missing absolute one keeps what the previous arc
        // left.
        const bool offsets = incremental || s.NCIJ;
        for (std::size_t a : {a0, a1}) {
            double v;
            if (readValue(centreAddress[a], v)) {
                centre[a] = offsets ? pos[a] + v : v;
                given = true;
            } else if (offsets) {
                centre[a] = pos[a];
            }
        }
        double r = 0;
        const bool byRadius = readValue(radiusAddress, r);
        // A line without any word of the arc (a lone G90, G17, M8 while G2 is in force)
        // moves nothing; taken as an arc it would draw a full circle the machine never cuts.
        if (!given && !byRadius)
            return;
        // G2 is clockwise seen from the positive third axis of the plane. A row whose first
        // two axes make a mirrored frame (X-Z seen from +Y runs Z to X) draws it the other
        // way round in the element's X-Y.
        const bool clockwise = ((motion == ArcCW) != s.NCInvertArc) != row.mirrored;

        const double sx = pos[a0], sy = pos[a1];
        const double ex = end[a0], ey = end[a1];
        if (byRadius) {
            double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
            if (!m_Math::CircleCentersFromChord(c1x, c1y, c2x, c2y, sx, sy, r, ex, ey, r)) {
                // No circle of that radius joins the two points: no arc, but the tool still
                // ends up at the programmed end point.
                frame.problem(currentLine, 0, currentRaw, ProblemKind::NoArcOfRadius);
                pos = end;
                return;
            }
            auto sweep = [&](double cx, double cy) {
                double w = m_Math::VectorAngleDeg2(cx, cy, ex, ey) -
                           m_Math::VectorAngleDeg2(cx, cy, sx, sy);
                return w < 0 ? w + 360 : w;
            };
            const double sweep1 = sweep(c1x, c1y);
            const double sweep2 = sweep(c2x, c2y);
            // R > 0 takes the arc of at most 180 degrees in the arc's direction, R < 0 the
            // one of at least 180 degrees.
            if (clockwise) {
                std::swap(c1x, c2x);
                std::swap(c1y, c2y);
            }
            if (r < 0) {
                std::swap(c1x, c2x);
                std::swap(c1y, c2y);
            }
            if (sweep1 < sweep2) {
                centre[a0] = c1x;
                centre[a1] = c1y;
            } else {
                centre[a0] = c2x;
                centre[a1] = c2y;
            }
        }

        const double cx = centre[a0], cy = centre[a1];
        double ang1 = m_Math::VectorAngleDeg2(cx, cy, sx, sy);
        double ang2 = m_Math::VectorAngleDeg2(cx, cy, ex, ey);
        const double radius = m_Math::Distance2D(cx, cy, ex, ey);
        if (clockwise)
            std::swap(ang1, ang2);

        if (radius == 0) {
            pos = end;
            return;
        }
        bool full = false;
        if (s.NCFullCircleArc && std::fabs(ang1 - ang2) < 0.001) {
            ang2 += 360;
            full = true;
        }
        if (!full && ang1 < 0.01 && ang2 < 0.01) {
            // Both end points lie at angle 0 as seen from the centre: nothing to draw.
            pos = end;
            return;
        }

        const double k = s.NCScale;
        const std::array<double, 3> scaled = {sx * k, sy * k, pos[a2] * k};
        const std::array<double, 3> scaledEnd = {ex * k, ey * k, end[a2] * k};
        if (!finite(scaled) || !finite(scaledEnd) || !std::isfinite(radius * k) ||
            !std::isfinite(cx * k) || !std::isfinite(cy * k)) {
            frame.problem(currentLine, 0, currentRaw, ProblemKind::ArcOutOfRange);
            return;
        }

        ElementData &e = appendElement();
        e.Kind = full ? KindCircle : KindArc;
        e.Rapid = false;
        e.Clockwise = clockwise;
        e.Feed = feed;
        e.SpindleSpeed = spindle;
        e.X1 = scaled[0], e.Y1 = scaled[1], e.Z1 = scaled[2];
        e.X2 = scaledEnd[0], e.Y2 = scaledEnd[1], e.Z2 = scaledEnd[2];
        e.CX = cx * k, e.CY = cy * k, e.CZ = e.Z1;
        e.Radius = radius * k;
        e.Angle1 = full ? 0 : ang1;
        e.Angle2 = full ? 360 : ang2 + 0.001;
        e.Height = e.Z2 - e.Z1;
        pos = end;
    }

    const NCSettings &s;
    ReadFrame frame;

    static constexpr std::uint8_t classLetter = 1;  ///< in the letter set of the line filter
    static constexpr std::uint8_t classControl = 2; ///< a control byte: binary data
    std::array<std::uint8_t, 256> charClass{};
    std::array<bool, 256> isCommentChar{};
    std::array<bool, 256> isCommentStart{};
    std::array<std::uint8_t, 256> slotOf{}; ///< slot of a single-letter address, 0 none
    std::array<std::size_t, 16> firstPos{}; ///< first position of each slot's letter
    std::uint32_t gCount = 0;               ///< occurrences of "G" in the line
    std::uint8_t gSlot = 0;
    std::array<Address, 3> axisAddress, centreAddress;
    Address radiusAddress, toolAddress, feedAddress, spindleAddress, axis4Address;
    Address absoluteAddress, incrementalAddress;
    std::size_t slotCount = 0;
    std::string absoluteDot, incrementalDot;

    std::string line;            ///< the current line, cut, upper-cased
    std::string uncommented;     ///< the line with its comments in parentheses blanked
    std::string_view currentRaw; ///< the current line as read
    std::int32_t currentLine = 0;

    std::array<double, 3> pos{};    ///< current position in machine axes, unscaled
    std::array<double, 3> centre{}; ///< arc centre in machine axes, unscaled
    double angle = 0;               ///< 4th-axis angle, degrees
    int motion = Rapid;
    bool incremental = false;
    std::string tool;
    std::int32_t toolRow = 0; ///< layer row of the tool, 0 until its first element
    double feed = 0;
    std::int32_t spindle = 0;
    bool penWords = false;
    bool penDown = false;
    std::int32_t plane = 0;
    std::string axis4Letter;
    int axis4Kind = 0;
};

} // namespace

ReadResult ImportCNC(const ReaderInput &input, ProgressSink &progress)
{
    CncReader reader(input, progress);
    return reader.run();
}

} // namespace interpret
