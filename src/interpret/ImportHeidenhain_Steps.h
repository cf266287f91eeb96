#pragma once

#include "interpret/ElementData.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// What the Heidenhain plain-text reader and the ISEL NCP reader share: the preparation of
/// a line (upper case, "," made "."), the reading of address values with their faults
/// reported, and the two steps that turn a programmed block into an element, the arc step
/// and the straight step. Points handed to the steps are in element order (the first value
/// fills an element's X fields, the second Y, the third Z) and unscaled.
namespace interpret::textsteps {

using Point = std::array<double, 3>;

/// Upper case of a cp1252 byte: the ASCII letters and the accented letters with a capital.
unsigned char upperCp1252(unsigned char c);

/// `out` := `raw` upper-cased with every "," made ".".
void prepareLine(std::string_view raw, std::string &out);

/// True when the text holds a control byte (anything below 32 but tab and CR, or 127):
/// such a line is unreadable.
bool hasControlByte(std::string_view text);

/// The line being interpreted, for reading its values and reporting its faults.
struct LineContext
{
    ReadFrame &frame;
    std::string_view line;   ///< prepared (upper case, "." for ",")
    std::string_view raw;    ///< as read, for problem records
    std::int32_t lineNo = 0; ///< 1-based editor line
};

/// The number written after the first occurrence of `letter`: false when nothing is
/// written there (the letter does not occur or no number character follows it), or when
/// the number is beyond the range of a double, which is reported. A text such as "-" reads
/// as 0.
bool readGiven(const LineContext &ctx, std::string_view letter, double &value);

/// A value rounded half to even into a 32-bit integer; false (and reported) when it does
/// not fit.
bool roundToInt32(const LineContext &ctx, std::string_view what, double value,
                  std::int32_t &result);

/// Modal values an element takes over from its program.
struct Modal
{
    double feed = 0;
    std::int32_t spindle = 0;
    std::string_view layer; ///< the current tool word
};

enum class StepResult {
    Element,    ///< an element was made
    NoElement,  ///< nothing to draw (zero radius, zero length); the position moves on
    OutOfRange, ///< a value is not a finite number: reported, the position stays
};

/// The arc step from the current point `p` to the end point `e` around the centre (c1, c2):
/// the radius is measured to the end point, the angles are the directions from the centre
/// to both points, exchanged for a clockwise arc so that the element always runs
/// counterclockwise from Angle1 to Angle2 (which gets 0.001 degrees more). A radius of 0
/// makes no element.
StepResult arcStep(const LineContext &ctx, const Modal &modal, const Point &p, const Point &e,
                   double c1, double c2, bool clockwise, double scale);

/// The straight step from the previous point `q` to `e`; no element when both are equal in
/// all three coordinates.
StepResult straightStep(const LineContext &ctx, const Modal &modal, const Point &q, const Point &e,
                        bool rapid, double scale);

} // namespace interpret::textsteps
