#include "interpret/ImportHeidenhain.h"

#include "interpret/ImportHeidenhain_Steps.h"

#include <array>
#include <string>
#include <string_view>

namespace interpret {

namespace {

using textsteps::LineContext;
using textsteps::Point;
using textsteps::StepResult;

/// Plane rows: the machine axes (0 X, 1 Y, 2 Z) that are the first, second and third axis.
/// "G17" selects row 0, "G18" row 1, "G19" row 3 (the Y-Z plane); the other rows are only
/// reached through the start row of the settings.
constexpr std::array<std::array<std::size_t, 3>, 6> planeRows = {{
    {0, 1, 2}, // X Y Z
    {0, 2, 1}, // X Z Y
    {1, 0, 2}, // Y X Z
    {1, 2, 0}, // Y Z X
    {2, 0, 1}, // Z X Y
    {2, 1, 0}, // Z Y X
}};

constexpr std::array<std::string_view, 3> axisLetter = {"X", "Y", "Z"};
constexpr std::array<std::string_view, 3> incrementalLetter = {"IX", "IY", "IZ"};

/// The feed "F MAX" and "FMAX" stand for.
constexpr double maxFeed = 999999;

bool contains(std::string_view line, std::string_view what)
{
    return line.find(what) != std::string_view::npos;
}

class HeidenhainReader
{
public:
    HeidenhainReader(const ReaderInput &input, ProgressSink &progress)
        : s(input.Settings),
          frame(input, progress, "f_DOC.ImportHeidenHain", FrameOptions::fromSelection(input))
    {
        pos = {s.NCStartX, s.NCStartY, s.NCStartZ};
        setPlane(s.InitialMode);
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
        plane = (row >= 0 && row < static_cast<std::int32_t>(planeRows.size()))
                    ? static_cast<std::size_t>(row)
                    : 0;
    }

    /// A machine-axis point in the order of the plane in force.
    Point inPlaneOrder(const Point &p) const
    {
        const auto &row = planeRows[plane];
        return {p[row[0]], p[row[1]], p[row[2]]};
    }

    void interpretLine(std::string_view raw, std::int32_t lineNo)
    {
        if (raw.empty())
            return;
        textsteps::prepareLine(raw, prepared);
        const std::string_view line = StripComment(prepared, s.SingleLineComments);
        if (line.empty())
            return;
        const LineContext ctx{frame, line, raw, lineNo};
        if (textsteps::hasControlByte(line)) {
            frame.problem(lineNo, 0, raw, ProblemKind::UnreadableLine);
            return;
        }

        // Three independent tests: the last one that matches wins.
        if (contains(line, "G17"))
            setPlane(0);
        if (contains(line, "G18"))
            setPlane(1);
        if (contains(line, "G19"))
            setPlane(3);

        if (contains(line, "BLK FORM"))
            return;

        double v;
        if (textsteps::readGiven(ctx, s.NCSpindle, v))
            textsteps::roundToInt32(ctx, s.NCSpindle, v, spindle);

        std::string word = GetAddressWord(line, s.NCToolChange);
        if (!word.empty()) {
            tool = std::move(word);
            return;
        }

        if (textsteps::readGiven(ctx, s.NCFeed, v))
            feed = v;
        if (contains(line, "F MAX") || contains(line, "FMAX"))
            feed = maxFeed;

        if (contains(line, "C")) {
            if (contains(line, "CC")) {
                pole = axisRule(ctx);
                return;
            }
            const Point end = axisRule(ctx);
            // "DR-" runs clockwise, "DR+" or no "DR" counterclockwise.
            const bool clockwise = contains(GetAddressValue(line, "DR"), "-");
            const Point p = inPlaneOrder(pos);
            const Point e = inPlaneOrder(end);
            const Point c = inPlaneOrder(pole);
            const StepResult r =
                textsteps::arcStep(ctx, modal(), p, e, c[0], c[1], clockwise, s.NCScale);
            if (r != StepResult::OutOfRange)
                pos = end;
            return;
        }

        if (contains(line, "L")) {
            const Point end = axisRule(ctx);
            // A feed move needs a feed above 0 and below the rapid limit; the limit 0 (its
            // value when unset) makes every straight move rapid.
            const bool rapid = !(feed > 0 && feed < static_cast<double>(s.NCFastFeedSince));
            const StepResult r = textsteps::straightStep(ctx, modal(), inPlaneOrder(pos),
                                                         inPlaneOrder(end), rapid, s.NCScale);
            if (r != StepResult::OutOfRange)
                pos = end;
        }
    }

    /// The point a block programs, in machine axes: an incremental letter ("IX") adds its
    /// number to the current point (nothing when it carries none), else an absolute letter
    /// sets the coordinate, else the current point's coordinate stays.
    Point axisRule(const LineContext &ctx) const
    {
        Point p = pos;
        for (std::size_t a = 0; a < 3; ++a) {
            double v;
            if (contains(ctx.line, incrementalLetter[a])) {
                if (textsteps::readGiven(ctx, incrementalLetter[a], v))
                    p[a] = pos[a] + v;
            } else if (textsteps::readGiven(ctx, axisLetter[a], v)) {
                p[a] = v;
            }
        }
        return p;
    }

    textsteps::Modal modal() const { return {feed, spindle, tool}; }

    const NCSettings &s;
    ReadFrame frame;
    std::string prepared;

    Point pos{};  ///< current point, machine axes, unscaled
    Point pole{}; ///< pole of the "C" blocks, machine axes, unscaled
    std::size_t plane = 0;
    double feed = 0;
    std::int32_t spindle = 0;
    std::string tool;
};

} // namespace

ReadResult ImportHeidenHain(const ReaderInput &input, ProgressSink &progress)
{
    HeidenhainReader reader(input, progress);
    return reader.run();
}

} // namespace interpret
