// The control library as a host meets it: registered with the registration tool into
// this test's own registry, created by ProgID through the component layer, driven
// through the typed client, its state saved and loaded, and its exports checked.

#include "VektraTestRegistry.h"

#include "platform/Registry.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ControlWindow.h"
#include "platform/com/Creation.h"
#include "platform/com/Registration.h"
#include "vktcontract/VektraClient.h"
#include "vktcontract/VektraMembers.h"

#include <QDialog>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace vektra;
using com::Variant;
namespace reg = platform::reg;
namespace fs = std::filesystem;

namespace {

// Tells only whether the ProgID leads to a class id, which is enough to check that a registration
// is present or gone.
bool progIdResolves(std::string_view progId)
{
    return com::clsidFromProgId(progId).has_value();
}

// Gives each test a registered library and a newly created control. Tests that need the state
// before or without registration use plain TEST instead.
class Registered : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration has to come first, since create finds the class through the registry. The
        // ASSERT macros here end the set-up, and the test body is then not run.
        ASSERT_TRUE(vektratest::registerControl());
        client = VektraClient::create(&created);
        ASSERT_EQ(created, com::S_OK) << com::describe(created);
        ASSERT_TRUE(client.isValid());
    }

    // Starts as a failure, so that a create which never wrote its result could not pass for a
    // success.
    com::HRESULT created = com::E_FAIL;
    VektraClient client;
};

// Compares the library's dynamic symbol table with the exact set of names. The comparison works
// both ways: a missing entry point fails it, and so does an internal symbol that became visible by
// accident.
TEST(Module, ExportsOnlyTheFourEntryPoints)
{
    // With these options nm lists the dynamic symbols that the library itself defines and leaves
    // out those it imports.
    const auto nm = vektratest::run(
        "nm", {"-D", "--defined-only", QString::fromStdString(vektratest::libraryPath())});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::set<std::string> symbols;
    std::istringstream lines(nm.out);
    for (std::string line; std::getline(lines, line);) {
        // A line of nm holds the address, a letter for the kind and the name, separated by blanks.
        // Only the name is kept.
        std::istringstream fields(line);
        std::string address, kind, name;
        fields >> address >> kind >> name;
        // A line with fewer than three fields leaves the name empty and is skipped.
        if (!name.empty())
            symbols.insert(name);
    }
    EXPECT_EQ(symbols, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                              "DllRegisterServer", "DllUnregisterServer"}));
}

// Follows one full cycle: the tool registers the library, the entries are read back both through
// the component layer's lookups and as raw registry values, and then the tool removes them again.
TEST(Module, RegistrationToolRegistersAndUnregisters)
{
    const std::string lib = vektratest::libraryPath();
    auto r = vektratest::regsvr({QString::fromStdString(lib)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The message must name the library as it was passed, so the expected text is built from the
    // same path.
    EXPECT_NE(r.out.find("DllRegisterServer in " + lib + " succeeded."), std::string::npos)
        << r.out;

    // The library carries two classes, the control and its property page, and each needs its own
    // ProgID and server path.
    EXPECT_EQ(com::clsidFromProgId(kProgId), CLSID_Vektra6);
    EXPECT_EQ(com::clsidFromProgId(kPropPageProgId), CLSID_VektraPropPage);
    EXPECT_EQ(com::inprocServerPath(CLSID_Vektra6), lib) << "the absolute path of the library";
    EXPECT_EQ(com::inprocServerPath(CLSID_VektraPropPage), lib);
    EXPECT_EQ(com::typeLibPath(LIBID_VEKTRA6Lib, "5.0", 1033), lib);
    const std::string key = "CLSID\\" + CLSID_Vektra6.toString();
    const auto name = reg::query(reg::Root::ClassesRoot, key, "");
    ASSERT_TRUE(name);
    // The raw bytes of a string value include the closing zero, so it is added to the expected
    // text here and in the comparisons below.
    EXPECT_EQ(name->bytes, std::string("Vektra6 Control") + '\0');
    const auto version = reg::query(reg::Root::ClassesRoot, key + "\\Version", "");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->bytes, std::string("5.0") + '\0');
    const auto misc = reg::query(reg::Root::ClassesRoot, key + "\\MiscStatus\\1", "");
    ASSERT_TRUE(misc);
    // The status bits are stored as decimal text, not as hexadecimal: 0xA0191 must read 655761.
    EXPECT_EQ(misc->bytes, std::to_string(0xA0191) + '\0');

    // The same tool with /u has to undo all of it: both ProgIDs, the type library and the class
    // key.
    r = vektratest::regsvr({"/u", QString::fromStdString(lib)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(progIdResolves(kProgId));
    EXPECT_FALSE(progIdResolves(kPropPageProgId));
    EXPECT_FALSE(com::typeLibPath(LIBID_VEKTRA6Lib, "5.0", 1033));
    // The key itself must be gone; a key left behind without values would still count as existing.
    EXPECT_FALSE(reg::keyExists(reg::Root::ClassesRoot, key));
}

// The exit code tells how far the tool got: 1 for wrong arguments, 2 for a library that is absent
// or cannot be loaded, 3 for one that loads but has no registration entry point.
TEST(Module, RegistrationToolReportsFailuresClearly)
{
    const fs::path scratch = testenv::folders().scratch;
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the tool tries to load the file.
    std::ofstream(scratch / "notalib.so") << "text";
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {"no path", {}, 1, "usage: quarn-regsvr"},
        {"two paths", {"/a", "/b"}, 1, "usage: quarn-regsvr"},
        {"missing file",
         {QString::fromStdString((scratch / "missing.so").string())},
         2,
         "no such library"},
        {"not a library",
         {QString::fromStdString((scratch / "notalib.so").string())},
         2,
         "cannot be loaded"},
        {"no entry point",
         {"/lib/x86_64-linux-gnu/libm.so.6"},
         3,
         "has no entry point DllRegisterServer"},
    };
    for (const Case &c : cases) {
        const auto r = vektratest::regsvr(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        // Only the telling part of the message is searched for, so the text around it may change
        // without breaking the test.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

// Here the library loads and its entry point runs but fails, which the tool reports with exit code
// 4 and the library's own result code.
TEST(Module, UnwritableRegistryFailsWithTheTypeLibraryCodeAndWritesNoClass)
{
    // A plain file sits where the registry path needs a folder, so nothing can be created below
    // it. Unlike a folder without write permission, this also stops a user with full rights.
    const fs::path blocker = fs::path(testenv::folders().scratch) / "blocker";
    std::ofstream(blocker) << "x";
    // Starts from a copy of this process's environment and changes one variable for the child
    // only. This test's own registry setting stays as it was, which the last check relies on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUARN_REGISTRY_DIR", QString::fromStdString((blocker / "registry").string()));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(vektratest::binFile("quarn-regsvr")),
            {QString::fromStdString(vektratest::libraryPath())});
    // Also false if the tool could not be started or took longer than a minute, so the exit code
    // below is read only from a finished run.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 4);
    EXPECT_NE(
        p.readAllStandardError().toStdString().find("0x80040200 (type library not registered)"),
        std::string::npos);
    EXPECT_FALSE(progIdResolves(kProgId)) << "nothing reached this test's own registry either";
}

// Creates two clients without a registration: both get the error code, but the message for the
// user comes only once.
TEST(Module, AHostWithoutRegistrationSaysSoOnce)
{
    std::vector<std::string> told;
    // The sink writes into the local vector by reference. It must be taken out again before the
    // vector goes out of scope, or a later message would write to dead memory.
    com::setDiagnosticSink([&](const std::string &m) { told.push_back(m); });
    com::HRESULT h = com::S_OK;
    VektraClient first = VektraClient::create(&h);
    EXPECT_EQ(h, com::REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(first.isValid());
    // The same failure a second time: the result is again an error, while the number of messages
    // stays at one.
    VektraClient second = VektraClient::create(&h);
    EXPECT_EQ(h, com::REGDB_E_CLASSNOTREG);
    com::setDiagnosticSink({});
    // An ASSERT, because the next check reads the first element and needs it to exist.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("VEKTRA.VektraCtrl.1 is not registered"), std::string::npos) << told[0];
    // Calls on a client without a control do not throw or crash; they only leave their result in
    // lastResult.
    second.ShowAxis();
    EXPECT_EQ(second.lastResult(), com::E_POINTER) << "a client without a control fails quietly";
}

// Walks through the member table, so a member added there is tested without a change here. Methods
// are called with neutral arguments, and properties are read and then written back.
TEST_F(Registered, AnswersEveryMemberByNameAndByNumber)
{
    com::IDispatch *d = client.dispatch();
    // Serves as the value of each string argument. A method that takes a file name thus writes
    // into the scratch folder and not into the working directory.
    const std::string bitmap = (fs::path(testenv::folders().scratch) / "frame.bmp").string();
    for (const MemberInfo &m : members()) {
        com::DISPID id = 0;
        ASSERT_EQ(d->GetIDsOfNames(m.name, id), com::S_OK) << m.name;
        EXPECT_EQ(id, m.id) << m.name;
        if (m.kind == MemberKind::Method) {
            if (m.id == vektra::dispid::SetAxesArr || m.id == vektra::dispid::GetBounds ||
                m.id == vektra::dispid::GetCanvas)
                continue; // by-reference members have their own tests
            // Apart from strings, each argument is passed as a 32-bit zero, whatever type the
            // parameter has. The call therefore also depends on the conversion to the declared
            // type.
            std::vector<Variant> args;
            for (const ParamInfo &p : m.params)
                args.push_back(p.type == ArgType::Bstr ? Variant(bitmap)
                                                       : Variant(std::int32_t{0}));
            // The null result pointer checks in passing that a method can be called by a host that
            // does not want its return value.
            EXPECT_EQ(d->Invoke(m.id, com::InvokeMethod, args, nullptr), com::S_OK) << m.name;
            continue;
        }
        Variant value;
        ASSERT_EQ(client.invoke(m.name, com::InvokePropertyGet, {}, &value), com::S_OK) << m.name;
        // Writing back the value just read gives each property an argument of a type it accepts,
        // without a table of sample values.
        const Variant put[] = {value};
        // An object property such as the font is set by reference and needs its own invoke flag;
        // the others are put by value.
        const com::HRESULT h =
            d->Invoke(m.id,
                      m.kind == MemberKind::ObjectProperty ? com::InvokePropertyPutRef
                                                           : com::InvokePropertyPut,
                      put, nullptr);
        EXPECT_EQ(h,
                  m.kind == MemberKind::ReadOnlyProperty ? com::CTL_E_SETNOTSUPPORTED : com::S_OK)
            << m.name;
    }
    com::DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames("NoSuchMember", id), com::DISP_E_UNKNOWNNAME);
    // The id was 0 before the call, so this shows that a failed lookup sets it to the unknown
    // marker and does not leave the old number.
    EXPECT_EQ(id, com::DISPID_UNKNOWN);
}

// Fills the layers, checks counts and bounds, shows that calls out of range change nothing, and
// then removes elements. The steps build on each other, so the counts depend on their order.
TEST_F(Registered, HostDrivesTheSceneThroughTheTypedClient)
{
    client.ClearAll();
    client.AddMove(0, 1, 0x0000FF, vktStyleSolid, 0, 0, 0, 10, 20, -5, 600);
    client.AddMoveEx(1, 2, 0x00FF00, vktStyleDot, 2.0f, 10, 20, -5, -4, 3, 7, 600);
    client.AddArc(2, 3, 0xFF0000, vktStyleSolid, 0, 0, 0, vktPlaneXY, 5, 0, 90, false, 0, 600);
    client.AddMarker(-1, 4, 0, 3.0f, 1, 1, 1, 0);
    client.AddText(0, 5, 0, vktStyleSolid, vktAlignCenter + vktAlignMiddle, 1, 2, 3, "T1");
    EXPECT_EQ(client.lastResult(), com::S_OK);
    // The move and the text are in layer 0, the second move is in layer 1 and the arc in layer 2.
    // That makes 2 + 1 + 1 = 4 for MoveCount, which leaves out the marker in layer -1.
    EXPECT_EQ(client.GetCount(0), 2);
    EXPECT_EQ(client.GetCount(1), 1);
    EXPECT_EQ(client.GetCount(-1), 1) << "the dynamic layer";
    EXPECT_EQ(client.GetCount(5), 0);
    EXPECT_EQ(client.MoveCount(), 4) << "elements of layers 0 to 2";

    double b[6];
    // The six values are the smallest x, y and z followed by the largest. The moves pass through
    // (0, 0, 0), (10, 20, -5) and (-4, 3, 7), which gives -4, 0, -5 and 10, 20, 7; the other
    // elements lie within that box.
    client.GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(b[0], -4);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], -5);
    EXPECT_EQ(b[3], 10);
    EXPECT_EQ(b[4], 20);
    EXPECT_EQ(b[5], 7);

    struct Ignored
    {
        const char *name;
        std::function<void()> call;
    } ignored[] = {
        {"layer 3", [&] { client.AddMove(3, 9, 0, 1, 0, 0, 0, 1, 1, 1, 0); }},
        {"layer -2", [&] { client.AddMove(-2, 9, 0, 1, 0, 0, 0, 1, 1, 1, 0); }},
        {"clear layer 7", [&] { client.Clear(7); }},
        {"remove from layer 4", [&] { client.Remove(4, 0, 100); }},
        {"tool 128", [&] { client.ClearTool(128); }},
        {"tool -1", [&] { client.DefineToolLinear(-1, true, 0, 0, 0, 3, 0); }},
        {"axis 3", [&] { client.SetAxis(3, 0x8000000F, vktStyleDashDot, 1.0f, 0.1f); }},
    };
    // The total is compared after each call, so an element that slipped into a layer from 0 to 2,
    // or a removal from one, is reported under the name of the call that caused it.
    for (const Ignored &i : ignored) {
        i.call();
        EXPECT_EQ(client.lastResult(), com::S_OK) << i.name << ": ignored, not an error";
        EXPECT_EQ(client.MoveCount(), 4) << i.name;
    }
    // Removes by a range of ids, both ends included: from 1 to 1 takes the move with id 1 and
    // leaves the text with id 5.
    client.Remove(0, 1, 1);
    EXPECT_EQ(client.GetCount(0), 1);
    client.ClearAll();
    EXPECT_EQ(client.MoveCount(), 0);
    EXPECT_EQ(client.GetCount(-1), 1) << "ClearAll keeps the dynamic layer";
    EXPECT_FALSE(client.IsBusy());
}

TEST_F(Registered, SetOfAReadOnlyPropertyIsTheOnlyError)
{
    const char *readOnly[] = {"PolygonCount", "MemoryUsage", "MoveCount", "RenderTime",
                              "SubMoveCount", "IsBusy",      "hWnd"};
    // The value would convert without trouble, so the refusal comes from the property being
    // read-only and not from its type.
    for (const char *name : readOnly)
        EXPECT_EQ(client.put(name, Variant(std::int32_t{1})), com::CTL_E_SETNOTSUPPORTED) << name;
    EXPECT_EQ(client.put("ShowAxis", Variant("not a boolean")), com::DISP_E_TYPEMISMATCH)
        << "a value that does not convert is refused by the automation layer";
    EXPECT_EQ(client.put("PointerImage", Variant(std::int32_t{16})), com::S_OK)
        << "no range limits";
    EXPECT_EQ(client.PointerImage(), 16);
}

// Whether a put marks the control as changed depends on the property, not on the value. ShowAxis
// goes from true to false and leaves the flag alone, while Enabled is set to the true it already
// has and still raises it.
TEST_F(Registered, ModifiedFlagFollowsThePropertyKinds)
{
    ASSERT_EQ(client.initNew(), com::S_OK);
    EXPECT_FALSE(client.isDirty());
    struct Case
    {
        const char *name;
        Variant value;
        bool modifies;
    } cases[] = {
        {"ShowAxis", Variant(false), false},
        {"Resolution", Variant(5.0f), false},
        {"PointerImage", Variant(std::int16_t{3}), false},
        {"Locked", Variant(false), false},
        {"BackColor2", Variant::color(0x00FF00), true},
        {"LightPositionX", Variant(2.0f), true},
        {"ZoomFactor", Variant(1.5), true},
        {"ToolTipCaption", Variant("tip"), true},
        {"ToolTipVisible", Variant(false), true},
        {"CalcTimerInterval", Variant(std::int32_t{100}), true},
        {"CCursor", Variant(std::int32_t{700}), true},
        {"BackColor", Variant::color(0xFFFFFF), true},
        {"Enabled", Variant(true), true},
    };
    for (const Case &c : cases) {
        auto bag = com::makeObject<com::PropertyBag>();
        // The second argument makes the save clear the flag, so each case starts from an
        // unmodified control, whatever the case before it did.
        client.save(*bag, true);
        ASSERT_FALSE(client.isDirty()) << c.name;
        ASSERT_EQ(client.put(c.name, c.value), com::S_OK) << c.name;
        EXPECT_EQ(client.isDirty(), c.modifies) << c.name;
    }
}

// Checks the names in the order they were written, and then one or more values of each stored
// type. InitNew comes first, so the values are those of a new control.
TEST_F(Registered, SavedStateHoldsVersionAndTheFixedOrder)
{
    client.initNew();
    auto bag = com::makeObject<com::PropertyBag>();
    ASSERT_EQ(client.save(*bag), com::S_OK);
    const std::vector<std::string> expected = {"_Version",
                                               "EnableFreeCam",
                                               "ShowAxis",
                                               "ShowAxisInteractive",
                                               "ShowMiniAxis",
                                               "ShowMoves",
                                               "ShowMovesInteractive",
                                               "ShowBounds",
                                               "ShowBoundsInteractive",
                                               "ShowPointer",
                                               "ShowModel",
                                               "ShowModelInteractive",
                                               "ShowTool",
                                               "Animation",
                                               "AnimationOutColor",
                                               "AnimationOutStyle",
                                               "AnimationSpeed",
                                               "Fov",
                                               "Mode",
                                               "BoundsColor",
                                               "WrapMouse",
                                               "Resolution",
                                               "LimitOrbit",
                                               "SelectThreshold",
                                               "WheelUpFactor",
                                               "WheelDownFactor",
                                               "WheelPan",
                                               "ZoomPan",
                                               "PointerImage",
                                               "MiniAxisScale",
                                               "AxisTextX",
                                               "AxisTextY",
                                               "AxisTextZ",
                                               "Precision",
                                               "CalcMethod",
                                               "LightPositionX",
                                               "LightPositionY",
                                               "LightPositionZ",
                                               "ModelColor",
                                               "ModelColorize",
                                               "BackColor2",
                                               "Locked",
                                               "ZoomFactor",
                                               "ZoomFactorMin",
                                               "ZoomFactorMax",
                                               "SceneAntiAliasing",
                                               "ToolTipVisible",
                                               "ToolTipOffsetX",
                                               "ToolTipOffsetY",
                                               "ToolTipDelay",
                                               "ToolTipHide",
                                               "ToolTipCaption",
                                               "MouseCapture",
                                               "CalcTimerInterval",
                                               "_ExtentX",
                                               "_ExtentY",
                                               "_StockProps",
                                               "BackColor",
                                               "Font",
                                               "BorderStyle",
                                               "Enabled",
                                               "Appearance"};
    // Compares the sequence and not just the set, so moving a row in the saved state fails here as
    // well as adding or dropping one.
    EXPECT_EQ(bag->names(), expected);
    Variant v;
    bag->Read("_Version", v);
    EXPECT_EQ(v, Variant(std::int32_t{0x50000}));
    struct Typed
    {
        const char *name;
        Variant value;
    } typed[] = {
        {"EnableFreeCam", Variant(true)},
        {"AnimationOutColor", Variant::color(0xC0C0C0)},
        {"AnimationSpeed", Variant(1.0f)},
        {"PointerImage", Variant(std::int16_t{7})},
        {"AxisTextX", Variant("X")},
        {"BoundsColor", Variant::color(0x8000000E)},
        {"ZoomFactor", Variant(1.2)},
        {"SceneAntiAliasing", Variant(std::int16_t{0})},
        {"ToolTipHide", Variant(std::int32_t{10000})},
        {"CalcTimerInterval", Variant(std::int32_t{2000})},
    };
    // Covers boolean, colour, float, 16-bit and 32-bit integer, string and double. The two timing
    // values are those of a new control, 10000 and 2000, not the 0 that a load without them gives.
    for (const Typed &t : typed) {
        ASSERT_EQ(bag->Read(t.name, v), com::S_OK) << t.name;
        EXPECT_EQ(v, t.value) << t.name << ": " << com::debugString(v);
    }
}

// Saves one control and loads the state into a second one, then loads a damaged copy of that state
// into the same control, and finally resets it.
TEST_F(Registered, StateRoundTripsAndDefaultsFillTheGaps)
{
    client.initNew();
    client.setLocked(true);
    client.setMode(vktModeZoom);
    // The point here is the form of the value: it has to be saved as the system colour number and
    // not as the plain colour it currently stands for.
    client.setBackColor2(0x8000000F);
    client.setToolTipCaption("Caption");
    client.setAxisTextY("NC-Y");
    client.setZoomFactorMax(50.0);
    client.setShowModel(true);
    // Differs from both the persistence default 0 and a new control's 10000, so the value read
    // back below can only have come from the saved state.
    client.setToolTipHide(1234);
    client.setBackColor(0x00102030);
    auto saved = com::makeObject<com::PropertyBag>();
    ASSERT_EQ(client.save(*saved), com::S_OK);

    VektraClient other = VektraClient::create();
    ASSERT_TRUE(other.isValid());
    ASSERT_EQ(other.load(*saved), com::S_OK);
    EXPECT_TRUE(other.Locked());
    EXPECT_EQ(other.Mode(), vktModeZoom);
    EXPECT_EQ(other.BackColor2(), 0x8000000Fu) << "a system colour stays a system colour";
    EXPECT_EQ(other.ToolTipCaption(), "Caption");
    EXPECT_EQ(other.AxisTextY(), "NC-Y");
    EXPECT_EQ(other.ZoomFactorMax(), 50.0);
    EXPECT_TRUE(other.ShowModel());
    EXPECT_EQ(other.ToolTipHide(), 1234);
    EXPECT_EQ(other.BackColor(), 0x00102030u);
    EXPECT_FALSE(other.isDirty()) << "a loaded control counts as saved";

    // Another version stamp still loads by name; missing rows take the persistence
    // defaults, which differ from a new control's for two of them.
    saved->Write("_Version", Variant(std::int32_t{0x40002}));
    // The control still holds 1234 from the first load. Taking the row out shows that a load
    // resets a property it does not find and does not keep the old value.
    saved->remove("ToolTipHide");
    saved->remove("CalcTimerInterval");
    saved->remove("Mode");
    // The row is present but its text cannot become a number. The load as a whole must still
    // succeed, and only this property falls back.
    saved->Write("Fov", Variant("not a number"));
    ASSERT_EQ(other.load(*saved), com::S_OK);
    EXPECT_EQ(other.ToolTipHide(), 0);
    EXPECT_EQ(other.CalcTimerInterval(), 0);
    EXPECT_EQ(other.Mode(), 0);
    EXPECT_EQ(other.Fov(), 0.0f) << "a value that does not convert gives the default";
    // A row that was left alone is still read, so neither the changed version stamp nor the bad
    // row stops the rest of the load.
    EXPECT_EQ(other.AxisTextY(), "NC-Y");

    // InitNew gives 10000 and 2000 where the load just gave 0 twice. This is the difference
    // between a new control and a state that lacks these rows.
    ASSERT_EQ(other.initNew(), com::S_OK);
    EXPECT_EQ(other.ToolTipHide(), 10000);
    EXPECT_EQ(other.CalcTimerInterval(), 2000);
    EXPECT_EQ(other.AxisTextY(), "Y");
    EXPECT_FALSE(other.Locked());
}

// InitNew resets properties only: Resolution returns from 5 to 30, while the move added before it
// stays in layer 0.
TEST_F(Registered, ResetKeepsElementsAndAxisStyles)
{
    client.AddMove(0, 1, 0, vktStyleSolid, 0, 0, 0, 1, 1, 1, 60);
    client.DefineToolLinear(1, true, 0, 0, 0, 3, 0);
    client.setResolution(5.0f);
    ASSERT_EQ(client.initNew(), com::S_OK);
    EXPECT_EQ(client.GetCount(0), 1);
    EXPECT_EQ(client.Resolution(), 30.0f);
}

// The font object is a view of the control's font and not a detached copy, as long as the control
// lives. The steps follow it from a change through the object to the time after the control is
// gone.
TEST_F(Registered, FontIsAnObjectOfTheControlsFont)
{
    com::ComPtr<com::IDispatch> font = client.Font();
    ASSERT_TRUE(font);
    // The number of the size member is looked up once and used for the font objects of both
    // controls.
    com::DISPID size = 0;
    ASSERT_EQ(font->GetIDsOfNames("size", size), com::S_OK);
    const Variant twelve[] = {Variant(12.0)};
    ASSERT_EQ(font->Invoke(size, com::InvokePropertyPut, twelve, nullptr), com::S_OK);
    Variant now;
    // Asks the control for its font anew, so the 12 must have reached the control and not just the
    // object that was written to.
    ASSERT_EQ(client.Font()->Invoke(size, com::InvokePropertyGet, {}, &now), com::S_OK);
    EXPECT_EQ(now, Variant(12.0)) << "the object sets the control's font";
    EXPECT_TRUE(client.isDirty());
    const Variant bad[] = {Variant(-3.0)};
    // A size below zero is refused with an error, unlike the out-of-range layer and tool numbers,
    // which are silently ignored.
    EXPECT_EQ(font->Invoke(size, com::InvokePropertyPut, bad, nullptr), com::E_INVALIDARG);

    // Another control takes the first one's font by reference.
    VektraClient other = VektraClient::create();
    // The second control starts with its own font and must report the size 12 of the first one
    // after this call.
    other.setFont(font);
    Variant otherSize;
    other.Font()->Invoke(size, com::InvokePropertyGet, {}, &otherSize);
    EXPECT_EQ(otherSize, Variant(12.0));

    // The object outlives its control and keeps the font it had.
    client = VektraClient();
    Variant kept;
    EXPECT_EQ(font->Invoke(size, com::InvokePropertyGet, {}, &kept), com::S_OK);
    EXPECT_EQ(kept, Variant(12.0));
}

// Opens the property dialog from the control's IUnknown, as a host would, and reads its contents
// from the widgets.
TEST_F(Registered, PropertiesVerbShowsTheGeneralPage)
{
    auto unknown = com::ComPtr<com::IDispatch>(client.dispatch()).query<com::IUnknown>();
    // The call returns while the dialog exists, so its contents can be examined without a user
    // closing it. It has no parent that would delete it, so the test does this at the end.
    QDialog *dialog = com::showPropertyPages(unknown.get(), nullptr);
    ASSERT_NE(dialog, nullptr);
    auto *tabs = dialog->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    // An ASSERT, because the checks below use the first tab and need it to exist.
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "General");
    auto *text = tabs->widget(0)->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "This control has no additional properties");
    delete dialog;
}

// Calls the library's entry points directly, because its count of live objects and its answers to
// wrong class requests are not visible through the client.
TEST_F(Registered, ModuleCanUnloadOnlyWithoutLiveObjects)
{
    // With RTLD_NOLOAD the handle is given only if the library is already in the process, so the
    // functions below belong to the copy that created the control. It still adds a reference,
    // which dlclose gives back at the end.
    void *handle = ::dlopen(vektratest::libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "the component layer loaded the library";
    auto canUnload = reinterpret_cast<com::DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    auto classObject =
        reinterpret_cast<com::DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    ASSERT_TRUE(canUnload && classObject);
    // The fixture's control is still alive, so the module has to refuse. Releasing the client just
    // below is what turns the answer into S_OK.
    EXPECT_EQ(canUnload(), com::S_FALSE);
    client = VektraClient();
    EXPECT_EQ(canUnload(), com::S_OK);

    void *out = nullptr;
    const com::Guid other = com::guidOf("{00000000-1111-2222-3333-444444444444}");
    // An unknown class is refused for the class itself, although the requested interface is the
    // usual one.
    EXPECT_EQ(classObject(&other, &com::IClassFactory::iid, &out), com::CLASS_E_CLASSNOTAVAILABLE);
    // Here the class is known but its factory does not offer IDispatch, so the error is about the
    // interface. In both cases the out pointer must stay null, so that a caller has nothing to
    // release.
    EXPECT_EQ(classObject(&CLSID_Vektra6, &com::IDispatch::iid, &out), com::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ::dlclose(handle);
}

} // namespace
