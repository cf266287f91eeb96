/*
 * Fixes the conversion rules of com::Variant: numbers, text, booleans, colours, references and
 * arrays. Most tests walk a table of inputs with the expected result code and value, and compare
 * the value only when the conversion succeeds. Two rules run through the tests: a value that does
 * not fit is reported as overflow and not cut down, and a failed conversion or write leaves its
 * target as it was. References are tested apart, since they read and write a variable that the
 * Variant does not own.
 */
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using com::Variant;
using com::VarType;

namespace {

// One row of the table; value counts only when result is a success, so failing rows carry a plain
// 0.
struct ToI4Case
{
    const char *name;
    Variant input;
    com::HRESULT result;
    std::int32_t value;
};

TEST(Variant, ToI4FollowsTheDocumentedRules)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text follows
    // the same rounding once it is read as a number, so -12.5 gives -12. True is -1, all bits set,
    // whether it comes as a boolean or as text.
    const ToI4Case cases[] = {
        {"empty is zero", Variant(), com::S_OK, 0},
        {"i2 widens", Variant(std::int16_t{-7}), com::S_OK, -7},
        {"true is minus one", Variant(true), com::S_OK, -1},
        {"false is zero", Variant(false), com::S_OK, 0},
        {"half rounds to even down", Variant(2.5), com::S_OK, 2},
        {"half rounds to even up", Variant(3.5), com::S_OK, 4},
        {"negative half to even", Variant(-2.5), com::S_OK, -2},
        {"fraction rounds to nearest", Variant(2.6), com::S_OK, 3},
        {"r4 converts", Variant(7.25f), com::S_OK, 7},
        {"largest fits", Variant(2147483647.0), com::S_OK, 2147483647},
        {"beyond the range overflows", Variant(2147483648.0), com::DISP_E_OVERFLOW, 0},
        {"nan overflows", Variant(std::nan("")), com::DISP_E_OVERFLOW, 0},
        {"infinity overflows", Variant(std::numeric_limits<double>::infinity()),
         com::DISP_E_OVERFLOW, 0},
        {"decimal text", Variant(" 42 "), com::S_OK, 42},
        {"text with point", Variant("-12.5"), com::S_OK, -12},
        {"text with exponent", Variant("1e3"), com::S_OK, 1000},
        {"text True", Variant("True"), com::S_OK, -1},
        {"comma is no separator", Variant("1,5"), com::DISP_E_TYPEMISMATCH, 0},
        {"words do not parse", Variant("abc"), com::DISP_E_TYPEMISMATCH, 0},
        {"empty text does not parse", Variant(""), com::DISP_E_TYPEMISMATCH, 0},
        {"text nan does not parse", Variant("nan"), com::DISP_E_TYPEMISMATCH, 0},
        {"null is no number", Variant::null(), com::DISP_E_TYPEMISMATCH, 0},
        {"an array is no number", Variant::bytes({1, 2}), com::DISP_E_TYPEMISMATCH, 0},
    };
    for (const ToI4Case &c : cases) {
        // A marker that no row expects, so an output written by a failed conversion shows up.
        std::int32_t out = 12345;
        const com::HRESULT h = c.input.toI4(out);
        EXPECT_EQ(h, c.result) << c.name;
        if (com::succeeded(h)) {
            EXPECT_EQ(out, c.value) << c.name;
        } else {
            EXPECT_EQ(out, 12345) << c.name << ": a failed conversion leaves the output";
        }
    }
}

TEST(Variant, NarrowTypesCheckTheirRange)
{
    std::int16_t i2 = 0;
    EXPECT_EQ(Variant(std::int32_t{32767}).toI2(i2), com::S_OK);
    EXPECT_EQ(i2, 32767);
    // One past each end of the 16-bit range, -32768 to 32767.
    EXPECT_EQ(Variant(std::int32_t{32768}).toI2(i2), com::DISP_E_OVERFLOW);
    EXPECT_EQ(Variant(std::int32_t{-32769}).toI2(i2), com::DISP_E_OVERFLOW);
    float r4 = 0;
    // Too large is an error, since a float ends near 3.4e38, but lost precision is not: 0.1 is
    // accepted and becomes the nearest float.
    EXPECT_EQ(Variant(1e300).toR4(r4), com::DISP_E_OVERFLOW);
    EXPECT_EQ(Variant(0.1).toR4(r4), com::S_OK);
    EXPECT_FLOAT_EQ(r4, 0.1f);
}

// A colour is a pattern of 32 bits. 0x8000000F is 2147483663, too large for a signed 32-bit
// number, so as I4 it is held as a negative value and as a double it is positive; both must give
// the same bits. The limit is therefore 4294967295, and 4294967296 overflows.
TEST(Variant, ColoursKeepTheirBitsWhateverTheCarrier)
{
    struct Case
    {
        const char *name;
        Variant input;
        com::HRESULT result;
        std::uint32_t value;
    } cases[] = {
        {"system colour as I4", Variant::color(0x8000000F), com::S_OK, 0x8000000F},
        {"system colour as double", Variant(2147483663.0), com::S_OK, 0x8000000F},
        {"plain rgb", Variant(std::int32_t{0x00FF8000}), com::S_OK, 0x00FF8000},
        {"minus one is all bits", Variant(std::int32_t{-1}), com::S_OK, 0xFFFFFFFF},
        {"above 32 bits overflows", Variant(4294967296.0), com::DISP_E_OVERFLOW, 0},
    };
    for (const Case &c : cases) {
        std::uint32_t out = 0;
        EXPECT_EQ(c.input.toColor(out), c.result) << c.name;
        if (com::succeeded(c.result)) {
            EXPECT_EQ(out, c.value) << c.name;
        }
    }
}

TEST(Variant, BooleansAndStrings)
{
    struct Case
    {
        const char *name;
        Variant input;
        com::HRESULT result;
        bool value;
    } cases[] = {
        {"any non-zero is true", Variant(std::int32_t{2}), com::S_OK, true},
        {"zero is false", Variant(0.0), com::S_OK, false},
        {"text false any case", Variant("fALSe"), com::S_OK, false},
        {"text number", Variant("0.5"), com::S_OK, true},
        {"other text", Variant("yes"), com::DISP_E_TYPEMISMATCH, false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so a conversion that reports success
        // without writing is caught.
        bool out = !c.value;
        EXPECT_EQ(c.input.toBool(out), c.result) << c.name;
        if (com::succeeded(c.result)) {
            EXPECT_EQ(out, c.value) << c.name;
        }
    }

    // Numbers are written with just enough digits to read back as the same value of their own
    // type. A float third is 0.33333334; widened to double first, it would show more digits.
    struct TextCase
    {
        Variant input;
        const char *text;
    } texts[] = {
        {Variant(0.1), "0.1"},   {Variant(1.0f / 3.0f), "0.33333334"},
        {Variant(true), "True"}, {Variant(std::int16_t{-5}), "-5"},
        {Variant(), ""},         {Variant(1e21), "1e+21"},
    };
    for (const TextCase &t : texts) {
        std::string out;
        EXPECT_EQ(t.input.toString(out), com::S_OK) << t.text;
        EXPECT_EQ(out, t.text);
    }
    std::string out = "kept";
    EXPECT_EQ(Variant::bytes({1}).toString(out), com::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(out, "kept");
}

TEST(Variant, ReferencesReadAndWriteTheCallersVariable)
{
    double x = 1.5;
    // The Variant is const and can still be assigned through: what is fixed is which variable it
    // refers to, not the value of that variable.
    const Variant ref = Variant::ref(x);
    EXPECT_TRUE(ref.isByRef());
    EXPECT_EQ(ref.type(), VarType::R8);
    std::int32_t i = 0;
    EXPECT_EQ(ref.toI4(i), com::S_OK);
    EXPECT_EQ(i, 2);

    // The value is converted to the type of the target, so the integer 7 is stored in x as the
    // double 7.0.
    EXPECT_EQ(ref.assign(Variant(std::int32_t{7})), com::S_OK);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(ref.assign(Variant("not a number")), com::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(x, 7.0) << "a failed write leaves the variable";

    std::int16_t key = 13;
    // 40000 is above 32767, so it does not fit the 16-bit target and key keeps its 13.
    EXPECT_EQ(Variant::ref(key).assign(Variant(40000.0)), com::DISP_E_OVERFLOW);
    EXPECT_EQ(key, 13);

    Variant inner(std::string("abc"));
    const Variant vref = Variant::ref(inner);
    EXPECT_EQ(vref.deref(), Variant("abc"));
    // No conversion takes place here: inner changes from a string to a 16-bit integer.
    EXPECT_EQ(vref.assign(Variant(std::int16_t{3})), com::S_OK);
    EXPECT_EQ(inner, Variant(std::int16_t{3})) << "a variant reference takes any type";

    EXPECT_EQ(Variant(1.0).assign(Variant(2.0)), com::DISP_E_TYPEMISMATCH)
        << "only a reference can be written through";
}

TEST(Variant, ReferenceToReferenceIsFollowedOnceOnly)
{
    // Following second gives first, which is itself a reference. The chain stops there with Null
    // instead of going on to x.
    double x = 3;
    Variant first = Variant::ref(x);
    Variant second = Variant::ref(first);
    EXPECT_EQ(second.deref().type(), VarType::Null);
    Variant self;
    // The Variant now refers to itself, and following it until a value appeared would never end.
    // The one-step limit makes it read as Null, which is no number, hence the type mismatch.
    self = Variant::ref(self);
    double out = -1;
    EXPECT_EQ(self.toR8(out), com::DISP_E_TYPEMISMATCH);
}

TEST(Variant, ChangeTypeCoversEveryTarget)
{
    // 200 fits every numeric target in the table, including a byte with its limit of 255; the 300
    // at the end of the test does not.
    const Variant source(std::int32_t{200});
    struct Case
    {
        VarType target;
        com::HRESULT result;
        Variant expected;
    } cases[] = {
        {VarType::I2, com::S_OK, Variant(std::int16_t{200})},
        {VarType::UI1, com::S_OK, Variant::ui1(200)},
        {VarType::R4, com::S_OK, Variant(200.0f)},
        {VarType::R8, com::S_OK, Variant(200.0)},
        {VarType::Bool, com::S_OK, Variant(true)},
        {VarType::Bstr, com::S_OK, Variant("200")},
        {VarType::Variant, com::S_OK, source},
        {VarType::Dispatch, com::DISP_E_TYPEMISMATCH, Variant()},
        {VarType::Null, com::DISP_E_TYPEMISMATCH, Variant()},
    };
    for (const Case &c : cases) {
        Variant out;
        EXPECT_EQ(source.changeType(c.target, out), c.result) << static_cast<int>(c.target);
        if (com::succeeded(c.result)) {
            EXPECT_EQ(out, c.expected) << static_cast<int>(c.target);
        }
    }
    Variant out;
    EXPECT_EQ(Variant(std::int32_t{300}).changeType(VarType::UI1, out), com::DISP_E_OVERFLOW);
}

TEST(Variant, ArraysKeepTheirElements)
{
    const Variant bytes = Variant::bytes({1, 2, 3});
    EXPECT_TRUE(bytes.isArray());
    // The type code joins the array flag with the element type, so a byte array can be told from
    // an array of Variants.
    EXPECT_EQ(bytes.vt(), com::VT_ARRAY | static_cast<std::uint16_t>(VarType::UI1));
    const Variant copy = bytes;
    EXPECT_EQ(copy, bytes);
    // Elements of a Variant array need not share a type: here a double stands beside a string.
    const Variant items = Variant::array({Variant(1.0), Variant("x")});
    EXPECT_EQ(items.items().size(), 2u);
    EXPECT_EQ(items.items()[1], Variant("x"));
}

} // namespace
