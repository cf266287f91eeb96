// The member table and its dispatch: every member answers by name and by number with the
// kind and the arguments the table gives it; wrong calls fail as automation fails them.

#include "vktcontract/VektraInterface.h"
#include "vktcontract/VektraMembers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace vektra;
using com::Variant;

namespace {

// A value of the table's type for an argument, and for references a variable to hold it.
struct Arguments
{
    // One slot per parameter position. The vector is sized at once and not resized later, since
    // growth would move the elements that the references in values point to. Sixteen is enough for
    // the longest method, AddArcEx with 15 parameters; a longer one needs more here and in keys.
    std::vector<double> outputs = std::vector<double>(16, -1.0);
    std::vector<std::int16_t> keys = std::vector<std::int16_t>(16, 0);
    Variant any;
    std::vector<Variant> values;

    // Builds values in the order of the table, one for each parameter. Those made with
    // Variant::ref point into this object, so it has to stay alive until the calls that use them
    // are done.
    explicit Arguments(const MemberInfo &m)
    {
        std::size_t i = 0;
        for (const ParamInfo &p : m.params) {
            switch (p.type) {
            case ArgType::I2:
                values.emplace_back(std::int16_t{1});
                break;
            case ArgType::I4:
                values.emplace_back(std::int32_t{1});
                break;
            case ArgType::R4:
                values.emplace_back(1.0f);
                break;
            case ArgType::R8:
                values.emplace_back(1.0);
                break;
            case ArgType::Bool:
                values.emplace_back(true);
                break;
            case ArgType::Bstr:
                values.emplace_back("text");
                break;
            case ArgType::Color:
                // A colour with the top bit set, so every method with a colour is also tried with
                // a value above the signed 32-bit range.
                values.push_back(Variant::color(0x8000000F));
                break;
            case ArgType::Variant:
                // A VARIANT passed by value gets an array of bytes, a kind that plain number
                // conversion refuses, as the "object for a double" case below shows.
                values.push_back(Variant::bytes({1, 2, 3}));
                break;
            case ArgType::VariantRef:
                values.push_back(Variant::ref(any));
                break;
            case ArgType::R8Ref:
                values.push_back(Variant::ref(outputs[i]));
                break;
            case ArgType::I2Ref:
                values.push_back(Variant::ref(keys[i]));
                break;
            case ArgType::Dispatch:
                values.push_back(Variant::dispatch(nullptr));
                break;
            case ArgType::Unknown:
                values.push_back(Variant::unknown(nullptr));
                break;
            case ArgType::None:
                break;
            }
            // Counts all parameters, not just the references, so slot i belongs to parameter i and
            // no two references share a slot.
            ++i;
        }
    }
};

// The variant type expected when a member of table type t is read or returns a result. A colour
// travels as I4, so both share a case. None ends in the default and gives Empty; so do the
// reference types, which no member has as its result.
com::VarType varTypeOf(ArgType t)
{
    switch (t) {
    case ArgType::I2:
        return com::VarType::I2;
    case ArgType::I4:
    case ArgType::Color:
        return com::VarType::I4;
    case ArgType::R4:
        return com::VarType::R4;
    case ArgType::R8:
        return com::VarType::R8;
    case ArgType::Bool:
        return com::VarType::Bool;
    case ArgType::Bstr:
        return com::VarType::Bstr;
    case ArgType::Dispatch:
        return com::VarType::Dispatch;
    default:
        return com::VarType::Empty;
    }
}

// Records the typed calls that reach it.
class Recorder : public VektraInterface
{
public:
    // Only AddMove and GetBounds add to this list. It shows whether a refused call still got
    // through to the target.
    std::vector<std::string> calls;
    // Keeps the three arguments that the conversion test supplies in another type than the
    // table's: the colour as a double, x1 as text and the speed as I2.
    void AddMove(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                 double x1, double y1, double z1, double x2, double y2, double z2,
                 std::int32_t speed) override
    {
        calls.push_back("AddMove");
        lastColor = Color;
        lastX1 = x1;
        lastSpeed = speed;
    }
    void GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2, double &z2) override
    {
        calls.push_back("GetBounds");
        x1 = 1, y1 = 2, z1 = 3, x2 = 4, y2 = 5, z2 = 6;
    }
    // The result depends on the argument, so layer 2 giving 20 proves that both the argument and
    // the result were passed on.
    std::int32_t GetCount(std::int32_t layer) override { return layer * 10; }
    bool SaveAsBitmap(const std::string &name) override { return name == "ok.bmp"; }
    // Notes whether the variant is still a reference when it arrives, which would be lost if the
    // dispatch resolved it first.
    void SetAxesArr(Variant &a) override { seenByRef = a.isByRef(); }
    std::uint32_t lastColor = 0;
    double lastX1 = 0;
    std::int32_t lastSpeed = 0;
    bool seenByRef = false;
};

TEST(MemberTable, HoldsEveryNumberOnceWithUniqueNames)
{
    // Holds lower-case names: lookup ignores case, so two names that differ only in case would
    // hide one another.
    std::set<std::string> names;
    std::set<com::DISPID> ids;
    for (const MemberInfo &m : members()) {
        std::string lower(m.name);
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, and plain char may be signed.
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << m.name;
        EXPECT_TRUE(ids.insert(m.id).second) << m.name;
        // Compares addresses: the lookup has to return the table's own row, not a copy or another
        // row with equal contents. This works because m is a reference.
        EXPECT_EQ(findMember(m.id), &m) << m.name;
        EXPECT_EQ(findMember(lower), &m) << "names are found in any case: " << m.name;
    }
    // The numbers 1 to 98 have no gaps.
    for (com::DISPID id = 1; id <= 98; ++id)
        EXPECT_NE(findMember(id), nullptr) << id;
    for (com::DISPID stock : {-501, -504, -512, -514, -515, -520, -550})
        EXPECT_NE(findMember(stock), nullptr) << stock;
    // With unique numbers and the two loops above, this total leaves no room for a further member:
    // 98 numbered ones and 7 stock ones make 105. A new member has to be added to these checks as
    // well.
    EXPECT_EQ(members().size(), 98u + 7u);
    // Just past each end of the numbered range, then the smallest number of all, whose negation
    // does not fit its own type.
    EXPECT_EQ(findMember(99), nullptr);
    EXPECT_EQ(findMember(0), nullptr);
    EXPECT_EQ(findMember(std::numeric_limits<com::DISPID>::min()), nullptr);
    EXPECT_EQ(findMember("NoSuchMember"), nullptr);

    EXPECT_EQ(events().size(), 21u);
    EXPECT_EQ(findEvent(2), nullptr) << "no event has number 2";
    EXPECT_EQ(findEvent("onselect")->id, eventid::OnSelect);
}

TEST(MemberTable, NamesAndNumbersAgreeWithTheContract)
{
    // A sample with at least one member of each kind, from both the positive and the negative
    // numbers. The full list is in IsTheTypeLibrarysInterface; this one also checks the kind
    // directly.
    struct Case
    {
        const char *name;
        com::DISPID id;
        MemberKind kind;
    } cases[] = {
        {"EnableFreeCam", 1, MemberKind::Property},
        {"ToolTipCaption", 51, MemberKind::Property},
        {"IsBusy", 57, MemberKind::ReadOnlyProperty},
        {"PolygonCount", 52, MemberKind::ReadOnlyProperty},
        {"Locked", 58, MemberKind::Property},
        {"CalcTimerInterval", 63, MemberKind::Property},
        {"SetView", 64, MemberKind::Method},
        {"AddMoveEx", 68, MemberKind::Method},
        {"GetBounds", 73, MemberKind::Method},
        {"SaveAsBitmap", 97, MemberKind::Method},
        {"Render", 98, MemberKind::Method},
        {"Refresh", -550, MemberKind::Method},
        {"BackColor", -501, MemberKind::Property},
        {"hWnd", -515, MemberKind::ReadOnlyProperty},
        {"Font", -512, MemberKind::ObjectProperty},
    };
    for (const Case &c : cases) {
        const MemberInfo *m = findMember(c.name);
        // Stops the test here, since the next lines read through m.
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->id, c.id) << c.name;
        EXPECT_EQ(m->kind, c.kind) << c.name;
    }
    EXPECT_EQ(findMember("AddArcEx")->params.size(), 15u);
    // Width is the fifth parameter, index 4. AddMove has x1 in that place, so the two methods
    // cannot share an argument list.
    EXPECT_EQ(findMember("AddMoveEx")->params[4].name, "Width");
}

// Spells a type as the expected list writes it. The switch has no default, which lets a compiler
// warn about a new type that is not handled; until then it would appear as "?" and fail the
// comparison.
const char *typeName(ArgType t)
{
    switch (t) {
    case ArgType::None:
        return "none";
    case ArgType::I2:
        return "I2";
    case ArgType::I4:
        return "I4";
    case ArgType::R4:
        return "R4";
    case ArgType::R8:
        return "R8";
    case ArgType::Bool:
        return "BOOL";
    case ArgType::Bstr:
        return "BSTR";
    case ArgType::Color:
        return "OLE_COLOR";
    case ArgType::Variant:
        return "VARIANT";
    case ArgType::VariantRef:
        return "VARIANT*";
    case ArgType::R8Ref:
        return "R8*";
    case ArgType::I2Ref:
        return "I2*";
    case ArgType::Dispatch:
        return "IDispatch*";
    case ArgType::Unknown:
        return "IUnknown*";
    }
    return "?";
}

// A member as the type library declares it: "number name(parameters) result" for a
// method, "number name type" for a property, "readonly" or "object" where it is one.
std::string declaration(const MemberInfo &m)
{
    // Number 95 becomes "95 GetCount(I4 layer) I4"; number 57 becomes "57 IsBusy BOOL readonly".
    std::string out = std::to_string(m.id) + " " + std::string(m.name);
    if (m.kind == MemberKind::Method) {
        out += "(";
        // The first parameter is recognised by its address, equal to the start of the list, and
        // gets no comma in front. The loop variable must stay a reference for this to work.
        for (const ParamInfo &p : m.params)
            out += (&p == m.params.data() ? "" : ", ") + std::string(typeName(p.type)) + " " +
                   std::string(p.name);
        return out + ") " + typeName(m.type);
    }
    // Only properties get here. A plain one ends with its type; the other two kinds add a word.
    out += std::string(" ") + typeName(m.type);
    if (m.kind == MemberKind::ReadOnlyProperty)
        out += " readonly";
    if (m.kind == MemberKind::ObjectProperty)
        out += " object";
    return out;
}

// The whole interface written out once more by hand: a row of the member table that
// changes a name, a number, a type or a parameter breaks this test (and the hosts that
// call the control by name or number).
TEST(MemberTable, IsTheTypeLibrarysInterface)
{
    // Order counts: the negative stock numbers come first, then 1 to 98, all ascending, as the
    // table must list them. Neighbouring string literals without a comma between them form one
    // entry, so a comma lost between two rows would join them into one.
    const std::vector<std::string> expected = {
        "-550 Refresh() none",
        "-520 Appearance I2",
        "-515 hWnd I4 readonly",
        "-514 Enabled BOOL",
        "-512 Font IDispatch* object",
        "-504 BorderStyle I2",
        "-501 BackColor OLE_COLOR",
        "1 EnableFreeCam BOOL",
        "2 ShowAxis BOOL",
        "3 ShowMoves BOOL",
        "4 ShowBounds BOOL",
        "5 BoundsColor OLE_COLOR",
        "6 WrapMouse BOOL",
        "7 Resolution R4",
        "8 LimitOrbit BOOL",
        "9 ShowMiniAxis BOOL",
        "10 SelectThreshold I4",
        "11 WheelUpFactor R4",
        "12 WheelDownFactor R4",
        "13 WheelPan BOOL",
        "14 ZoomPan BOOL",
        "15 ShowPointer BOOL",
        "16 ShowAxisInteractive BOOL",
        "17 ShowMovesInteractive BOOL",
        "18 ShowBoundsInteractive BOOL",
        "19 AnimationOutColor OLE_COLOR",
        "20 AnimationOutStyle I4",
        "21 ShowModel BOOL",
        "22 ShowModelInteractive BOOL",
        "23 ShowTool BOOL",
        "24 CalcMethod I2",
        "25 PointerImage I2",
        "26 Fov R4",
        "27 MiniAxisScale R4",
        "28 AxisTextX BSTR",
        "29 AxisTextY BSTR",
        "30 AxisTextZ BSTR",
        "31 Animation BOOL",
        "32 Precision R4",
        "33 LightPositionX R4",
        "34 LightPositionY R4",
        "35 ModelColor OLE_COLOR",
        "36 ModelColorize BOOL",
        "37 AnimationSpeed R4",
        "38 BackColor2 OLE_COLOR",
        "39 LightPositionZ R4",
        "40 Mode I4",
        "41 ZoomFactor R8",
        "42 MouseCapture BOOL",
        "43 OpenGLInfo BSTR",
        "44 CCursor I4",
        "45 SWRendering BOOL",
        "46 ToolTipVisible BOOL",
        "47 ToolTipOffsetX I4",
        "48 ToolTipOffsetY I4",
        "49 ToolTipDelay I4",
        "50 ToolTipHide I4",
        "51 ToolTipCaption BSTR",
        "52 PolygonCount I4 readonly",
        "53 MemoryUsage I4 readonly",
        "54 MoveCount I4 readonly",
        "55 RenderTime I4 readonly",
        "56 SubMoveCount I4 readonly",
        "57 IsBusy BOOL readonly",
        "58 Locked BOOL",
        "59 ZoomFactorMin R8",
        "60 ZoomFactorMax R8",
        "61 ZoomScale R8",
        "62 SceneAntiAliasing I2",
        "63 CalcTimerInterval I4",
        "64 SetView(I4 view) none",
        "65 SetZoom(I4 zoom) none",
        "66 AddMove(I4 layer, I4 id, OLE_COLOR Color, I4 Style, R8 x1, R8 y1, R8 z1, R8 x2, "
        "R8 y2, R8 z2, I4 speed) none",
        "67 AddArc(I4 layer, I4 id, OLE_COLOR Color, I4 Style, R8 x, R8 y, R8 z, I4 plane, "
        "R8 radius, R8 angle1, R8 angle2, BOOL cw, R8 height, I4 speed) none",
        "68 AddMoveEx(I4 layer, I4 id, OLE_COLOR Color, I4 Style, R4 Width, R8 x1, R8 y1, "
        "R8 z1, R8 x2, R8 y2, R8 z2, I4 speed) none",
        "69 AddArcEx(I4 layer, I4 id, OLE_COLOR Color, I4 Style, R4 Width, R8 x, R8 y, R8 z, "
        "I4 plane, R8 radius, R8 angle1, R8 angle2, BOOL cw, R8 height, I4 speed) none",
        "70 AddText(I4 layer, I4 id, OLE_COLOR Color, I4 Style, I4 align, R8 x, R8 y, R8 z, "
        "BSTR text) none",
        "71 SetColor(I4 layer, I4 id1, I4 id2, OLE_COLOR Color) none",
        "72 SetStyle(I4 layer, I4 id1, I4 id2, I4 Style) none",
        "73 GetBounds(R8* x1, R8* y1, R8* z1, R8* x2, R8* y2, R8* z2) none",
        "74 Remove(I4 layer, I4 id1, I4 id2) none",
        "75 Clear(I4 layer) none",
        "76 SetPointer(R8 x, R8 y, R8 z) none",
        "77 SetColorStyle(I4 layer, I4 id1, I4 id2, OLE_COLOR Color, I4 Style) none",
        "78 ClearAll() none",
        "79 RefreshLayer(I4 layer) none",
        "80 ClearAllTools() none",
        "81 ClearTool(I2 tool) none",
        "82 DefineToolLinear(I2 tool, BOOL cutting, R8 z1, R8 r1, R8 z2, R8 r2, OLE_COLOR Color) "
        "none",
        "83 DefineToolArc(I2 tool, BOOL cutting, R8 zc, R8 rc, R8 radius, R8 angle1, R8 angle2, "
        "OLE_COLOR Color) none",
        "84 LoadPointer(BSTR strFilename) none",
        "85 SetModelSize(R8 x1, R8 y1, R8 z1, R8 x2, R8 y2, R8 z2) none",
        "86 AddToolchange(I4 layer, I2 tool) none",
        "87 DrawRandom() none",
        "88 SetAxes(VARIANT Axes) none",
        "89 SetAxesArr(VARIANT* AxesArr) none",
        "90 SetAxesInt(VARIANT Axes) none",
        "91 GetCanvas(R8* x1, R8* y1, R8* x2, R8* y2) none",
        "92 SetCanvas(R8 x1, R8 y1, R8 x2, R8 y2) none",
        "93 SetAxis(I4 Axis, OLE_COLOR Color, I4 Style, R4 Width, R4 Extension) none",
        "94 SetZoomRect(OLE_COLOR Color, I4 Style, R4 Width) none",
        "95 GetCount(I4 layer) I4",
        "96 AddMarker(I4 layer, I4 id, OLE_COLOR Color, R4 Width, R8 x, R8 y, R8 z, I4 speed) none",
        "97 SaveAsBitmap(BSTR FileName) BOOL",
        "98 Render() none",
    };
    std::vector<std::string> actual;
    for (const MemberInfo &m : members())
        actual.push_back(declaration(m));
    // Compares the whole lists, so a missing, added or moved row fails as well as a changed one.
    EXPECT_EQ(actual, expected);
}

TEST(Dispatch, EveryMethodTakesExactlyItsArguments)
{
    for (const MemberInfo &m : members()) {
        if (m.kind != MemberKind::Method)
            continue;
        // A new target and new arguments for each method, so nothing written by one call is seen
        // by the next.
        Recorder target;
        Arguments args(m);
        Variant result;
        EXPECT_EQ(invokeVektra(target, m.id, com::InvokeMethod, args.values, &result), com::S_OK)
            << m.name;
        // A method without a result must leave the variant Empty. Of the methods, GetCount gives
        // I4 and SaveAsBitmap gives Bool.
        EXPECT_EQ(result.type(), m.type == ArgType::None ? com::VarType::Empty : varTypeOf(m.type))
            << m.name;

        // One argument short. Methods without parameters, such as Render, are left out here
        // because there is nothing to remove; the test with one too many covers them.
        std::vector<Variant> fewer(args.values);
        if (!fewer.empty()) {
            fewer.pop_back();
            EXPECT_EQ(invokeVektra(target, m.id, com::InvokeMethod, fewer, nullptr),
                      com::DISP_E_BADPARAMCOUNT)
                << m.name;
        }
        // One argument too many is refused as well, not ignored. The null result pointer shows
        // that a caller may do without the result.
        std::vector<Variant> more(args.values);
        more.emplace_back(std::int32_t{0});
        EXPECT_EQ(invokeVektra(target, m.id, com::InvokeMethod, more, nullptr),
                  com::DISP_E_BADPARAMCOUNT)
            << m.name;
        // The arguments are right and only the kind of call is wrong, so the refusal must come
        // from the flag.
        EXPECT_EQ(invokeVektra(target, m.id, com::InvokePropertyGet, args.values, nullptr),
                  com::DISP_E_MEMBERNOTFOUND)
            << m.name << ": a method is no property";
    }
}

TEST(Dispatch, EveryPropertyReadsAndWritesInItsType)
{
    for (const MemberInfo &m : members()) {
        if (m.kind == MemberKind::Method)
            continue;
        // The plain base class, so the values read are its defaults and the writes go to its own
        // storage.
        VektraInterface target;
        Variant value;
        ASSERT_EQ(invokeVektra(target, m.id, com::InvokePropertyGet, {}, &value), com::S_OK)
            << m.name;
        // Holds for Font too: its value must have the Dispatch type.
        EXPECT_EQ(value.type(), varTypeOf(m.type)) << m.name;
        Variant alsoValue;
        // Late-bound callers often cannot tell a property from a method and send both flags; for a
        // property the pair has to act as a read.
        EXPECT_EQ(
            invokeVektra(target, m.id, com::InvokeMethod | com::InvokePropertyGet, {}, &alsoValue),
            com::S_OK)
            << m.name << ": a late-bound read";
        // No property takes an index, so a read with an argument is refused.
        const Variant extra[] = {Variant(std::int32_t{1})};
        EXPECT_EQ(invokeVektra(target, m.id, com::InvokePropertyGet, extra, nullptr),
                  com::DISP_E_BADPARAMCOUNT)
            << m.name;

        // Writes back exactly what was read. The type already fits, so a failure cannot come from
        // conversion.
        const Variant put[] = {value};
        const com::HRESULT h = invokeVektra(target, m.id, com::InvokePropertyPut, put, nullptr);
        if (m.kind == MemberKind::ReadOnlyProperty) {
            EXPECT_EQ(h, com::CTL_E_SETNOTSUPPORTED) << m.name;
            // Setting by reference gives a read-only property the same answer as setting by value,
            // unlike ShowAxis in the last test, which answers that the member is not found.
            EXPECT_EQ(invokeVektra(target, m.id, com::InvokePropertyPutRef, put, nullptr),
                      com::CTL_E_SETNOTSUPPORTED)
                << m.name;
        } else {
            // The object property is in this branch too: Font accepts a plain put.
            EXPECT_EQ(h, com::S_OK) << m.name;
            // A put needs its one value; an empty list is a wrong count, not a reset to the
            // default.
            EXPECT_EQ(invokeVektra(target, m.id, com::InvokePropertyPut, {}, nullptr),
                      com::DISP_E_BADPARAMCOUNT)
                << m.name;
        }
    }
}

TEST(Dispatch, ArgumentsAreConvertedOrTheCallIsRefused)
{
    Recorder target;
    // AddMove's eleven arguments: layer, id, colour, style, six coordinates from index 4, and the
    // speed at index 10. 2147483663 is 2^31 + 15, or 0x8000000F: too large for a signed I4, yet
    // valid for a colour.
    std::vector<Variant> args = {std::int32_t{0},
                                 std::int32_t{7},
                                 Variant(2147483663.0),
                                 std::int32_t{1},
                                 Variant("1.5"),
                                 0.0,
                                 0.0,
                                 0.0,
                                 0.0,
                                 0.0,
                                 Variant(std::int16_t{600})};
    ASSERT_EQ(invokeVektra(target, vektra::dispid::AddMove, com::InvokeMethod, args, nullptr),
              com::S_OK);
    EXPECT_EQ(target.lastColor, 0x8000000Fu) << "a system colour given as a double";
    EXPECT_EQ(target.lastX1, 1.5) << "text with a point";
    EXPECT_EQ(target.lastSpeed, 600);

    // Each row replaces one argument of the good call above. 1e10 is beyond the I4 limit of
    // 2147483647. NaN is already a number, so it counts as an overflow and not as a wrong type.
    struct Bad
    {
        const char *name;
        std::size_t index;
        Variant value;
        com::HRESULT result;
    } bad[] = {
        {"text for a layer", 0, Variant("layer"), com::DISP_E_TYPEMISMATCH},
        {"too large for I4", 1, Variant(1e10), com::DISP_E_OVERFLOW},
        {"object for a double", 4, Variant::bytes({}), com::DISP_E_TYPEMISMATCH},
        {"NaN for the speed", 10, Variant(std::nan("")), com::DISP_E_OVERFLOW},
    };
    for (const Bad &b : bad) {
        // A new copy each time, so only one argument is wrong and the result can be traced to it.
        std::vector<Variant> wrong = args;
        wrong[b.index] = b.value;
        // The successful call above has left an entry, which must go before the check for
        // emptiness.
        target.calls.clear();
        EXPECT_EQ(invokeVektra(target, vektra::dispid::AddMove, com::InvokeMethod, wrong, nullptr),
                  b.result)
            << b.name;
        // Even a bad last argument, the speed, must stop the call, so all arguments have to be
        // converted before the target is called.
        EXPECT_TRUE(target.calls.empty()) << b.name << ": nothing is called";
    }
}

TEST(Dispatch, OutputsAreWrittenThroughReferences)
{
    Recorder target;
    double v[6] = {0, 0, 0, 0, 0, 0};
    const Variant args[] = {Variant::ref(v[0]), Variant::ref(v[1]), Variant::ref(v[2]),
                            Variant::ref(v[3]), Variant::ref(v[4]), Variant::ref(v[5])};
    ASSERT_EQ(invokeVektra(target, vektra::dispid::GetBounds, com::InvokeMethod, args, nullptr),
              com::S_OK);
    EXPECT_EQ(std::vector<double>(v, v + 6), std::vector<double>({1, 2, 3, 4, 5, 6}));

    // A reference to a variant takes the double as it is; a value is no output.
    Variant any;
    // A narrower type than the double being returned: y1 is 2 and must arrive as 2.0f.
    float single = 0;
    const Variant mixed[] = {Variant::ref(any),  Variant::ref(single), Variant::ref(v[2]),
                             Variant::ref(v[3]), Variant::ref(v[4]),   Variant::ref(v[5])};
    ASSERT_EQ(invokeVektra(target, vektra::dispid::GetBounds, com::InvokeMethod, mixed, nullptr),
              com::S_OK);
    // The variant started empty and takes on the type of the output, a double, along with its
    // value.
    EXPECT_EQ(any, Variant(1.0));
    EXPECT_EQ(single, 2.0f);
    // Five of the six are valid references; the one plain value is enough to refuse the call, and
    // the target is not reached.
    const Variant byValue[] = {Variant(0.0),       Variant::ref(v[1]), Variant::ref(v[2]),
                               Variant::ref(v[3]), Variant::ref(v[4]), Variant::ref(v[5])};
    target.calls.clear();
    EXPECT_EQ(invokeVektra(target, vektra::dispid::GetBounds, com::InvokeMethod, byValue, nullptr),
              com::DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(target.calls.empty());

    Variant result;
    const Variant layer[] = {std::int32_t{2}};
    invokeVektra(target, vektra::dispid::GetCount, com::InvokeMethod, layer, &result);
    EXPECT_EQ(result, Variant(std::int32_t{20}));
    const Variant name[] = {Variant("ok.bmp")};
    // Reuses result, which still holds the 20 from GetCount; both its type and its value have to
    // be replaced.
    invokeVektra(target, vektra::dispid::SaveAsBitmap, com::InvokeMethod, name, &result);
    EXPECT_EQ(result, Variant(true));

    // By now any holds the 1.0 written by GetBounds. SetAxesArr must receive the reference itself
    // and not that double.
    const Variant arrayRef[] = {Variant::ref(any)};
    invokeVektra(target, vektra::dispid::SetAxesArr, com::InvokeMethod, arrayRef, nullptr);
    EXPECT_TRUE(target.seenByRef) << "the caller's variant is handed over as it came";
}

TEST(Dispatch, UnknownNumbersAndKindsAreRefused)
{
    VektraInterface target;
    // Numbers next to the valid range, negative ones that are not stock members, and both ends of
    // the type. A lookup that used the number as an index without a range check would fail here.
    for (com::DISPID id : {0, -2, 99, 1000, -1, std::numeric_limits<com::DISPID>::max(),
                           std::numeric_limits<com::DISPID>::min()})
        EXPECT_EQ(invokeVektra(target, id, com::InvokeMethod, {}, nullptr),
                  com::DISP_E_MEMBERNOTFOUND)
            << id;
    // ShowAxis exists, so here the refusal is due to the flags alone.
    EXPECT_EQ(invokeVektra(target, vektra::dispid::ShowAxis, 0, {}, nullptr),
              com::DISP_E_MEMBERNOTFOUND)
        << "no kind of call at all";
    const Variant v[] = {Variant(true)};
    // The value would suit the property; it is the by-reference kind of call that does not apply
    // to a Bool.
    EXPECT_EQ(invokeVektra(target, vektra::dispid::ShowAxis, com::InvokePropertyPutRef, v, nullptr),
              com::DISP_E_MEMBERNOTFOUND)
        << "only an object property is set by reference";

    // The base keeps what is set.
    const Variant off[] = {Variant(false)};
    ASSERT_EQ(invokeVektra(target, vektra::dispid::ShowAxis, com::InvokePropertyPut, off, nullptr),
              com::S_OK);
    // Read back through a second call on the same target, so the value must have been stored there
    // and not merely accepted.
    Variant now;
    invokeVektra(target, vektra::dispid::ShowAxis, com::InvokePropertyGet, {}, &now);
    EXPECT_EQ(now, Variant(false));
}

} // namespace
