#include "interpret/ImportISEL.h"

#include "interpret/ImportHeidenhain_Steps.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace interpret {

namespace {

using textsteps::LineContext;
using textsteps::Point;
using textsteps::StepResult;

constexpr std::array<std::string_view, 3> axisLetter = {"X", "Y", "Z"};

bool contains(std::string_view line, std::string_view what)
{
    return line.find(what) != std::string_view::npos;
}

/// The arc commands in the order they are tested: "CCWABS" also contains "CWABS", so the
/// order decides.
struct ArcCommand
{
    std::string_view name;
    bool clockwise;
    bool relative;
};

constexpr std::array<ArcCommand, 4> arcCommands = {{
    {"CCWABS", false, false},
    {"CWABS", true, false},
    {"CCWREL", false, true},
    {"CWREL", true, true},
}};

class IselReader
{
public:
    IselReader(const ReaderInput &input, ProgressSink &progress)
        : s(input.Settings),
          frame(input, progress, "f_DOC.ImportISEL", FrameOptions::fromSelection(input))
    {
        pos = {s.NCStartX, s.NCStartY, s.NCStartZ};
    }

    ReadResult run()
    {
        frame.forEachLine(
            [this](std::string_view raw, std::int32_t index) { interpretLine(raw, index + 1); });
        return frame.finish();
    }

private:
    void interpretLine(std::string_view raw, std::int32_t lineNo)
    {
        if (raw.empty())
            return;
        textsteps::prepareLine(raw, prepared);
        const std::string_view line = prepared;
        const LineContext ctx{frame, line, raw, lineNo};
        if (textsteps::hasControlByte(line)) {
            frame.problem(lineNo, 0, raw, ProblemKind::UnreadableLine);
            return;
        }

        std::string word = GetAddressWord(line, s.NCToolChange);
        word.erase(std::remove(word.begin(), word.end(), ';'), word.end());
        if (!word.empty()) {
            tool = std::move(word);
            return;
        }

        double v;
        if (!s.NCFeed.empty() && contains(line, s.NCFeed)) {
            // The rapid speed is no feed: a "FASTVEL" line is ignored as a whole.
            if (contains(line, "FASTVEL"))
                return;
            if (textsteps::readGiven(ctx, s.NCFeed, v))
                feed = v;
        }

        if (textsteps::readGiven(ctx, s.NCSpindle, v))
            textsteps::roundToInt32(ctx, s.NCSpindle, v, spindle);

        if (contains(line, "C")) {
            for (const ArcCommand &command : arcCommands) {
                if (contains(line, command.name)) {
                    arc(ctx, command);
                    return;
                }
            }
        }
        if (contains(line, "MOVE")) {
            if (contains(line, "MOVEREL")) {
                straight(ctx, true, false);
                return;
            }
            if (contains(line, "MOVEABS")) {
                straight(ctx, false, false);
                return;
            }
        }
        if (contains(line, "FAST")) {
            if (contains(line, "FASTREL"))
                straight(ctx, true, true);
            else if (contains(line, "FASTABS"))
                straight(ctx, false, true);
        }
    }

    /// The end point of a command: each axis value when given (added to the current point
    /// for a relative command), else the current point's coordinate.
    Point endPoint(const LineContext &ctx, bool relative) const
    {
        Point e = pos;
        for (std::size_t a = 0; a < 3; ++a) {
            double v;
            if (textsteps::readGiven(ctx, axisLetter[a], v))
                e[a] = relative ? pos[a] + v : v;
        }
        return e;
    }

    void arc(const LineContext &ctx, const ArcCommand &command)
    {
        const Point end = endPoint(ctx, command.relative);
        // The centre is modal: a letter that is not given keeps the previous arc's value.
        double v;
        if (textsteps::readGiven(ctx, "I", v))
            centre[0] = command.relative ? pos[0] + v : v;
        if (textsteps::readGiven(ctx, "J", v))
            centre[1] = command.relative ? pos[1] + v : v;
        const StepResult r = textsteps::arcStep(ctx, modal(), pos, end, centre[0], centre[1],
                                                command.clockwise, s.NCScale);
        if (r != StepResult::OutOfRange)
            pos = end;
    }

    void straight(const LineContext &ctx, bool relative, bool rapid)
    {
        const Point end = endPoint(ctx, relative);
        const StepResult r = textsteps::straightStep(ctx, modal(), pos, end, rapid, s.NCScale);
        if (r != StepResult::OutOfRange)
            pos = end;
    }

    textsteps::Modal modal() const { return {feed, spindle, tool}; }

    const NCSettings &s;
    ReadFrame frame;
    std::string prepared;

    Point pos{};                    ///< current point X, Y, Z, unscaled
    std::array<double, 2> centre{}; ///< arc centre X, Y, unscaled
    double feed = 0;
    std::int32_t spindle = 0;
    std::string tool;
};

} // namespace

ReadResult ImportISEL(const ReaderInput &input, ProgressSink &progress)
{
    IselReader reader(input, progress);
    return reader.run();
}

} // namespace interpret
