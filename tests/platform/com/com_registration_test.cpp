/*
 * Drives registration of classes and type libraries, the lookups that read those records back, and
 * object creation that depends on them. The tests share one registry, so the fixture deletes the
 * keys they use before each test and collects diagnostic messages in a list. Records are mostly
 * written through the registration calls; where a test needs one that those calls would refuse, it
 * writes the registry values directly. Scratch files stand for libraries: they exist on disk but
 * cannot be loaded.
 */
#include "SealedEnvironment.h"

#include "platform/Registry.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Creation.h"
#include "platform/com/Registration.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace reg = platform::reg;
namespace fs = std::filesystem;

namespace {

const com::Guid kClass = com::guidOf("{5D1C2B3A-4F5E-4D6C-8B7A-9C0D1E2F3A4B}");
const com::Guid kLib = com::guidOf("{7A6B5C4D-3E2F-4A1B-9C8D-7E6F5A4B3C2D}");
constexpr const char *kProgId = "QUARN.TestClass.1";

// A file in the scratch folder (the "library" of a registration).
std::string scratchFile(const std::string &name, const std::string &content = "not a library")
{
    const fs::path p = fs::path(testenv::folders().scratch) / name;
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before the path is handed out. An existing file of the same name is overwritten.
    std::ofstream(p) << content;
    return p.string();
}

class Registration : public ::testing::Test
{
protected:
    // Records left by an earlier test would make lookups succeed that should fail. Diagnostics are
    // reset because a message is given once only: one already told in an earlier test would be
    // missing from told.
    void SetUp() override
    {
        reg::deleteTree(reg::Root::ClassesRoot, "CLSID");
        reg::deleteTree(reg::Root::ClassesRoot, kProgId);
        reg::deleteTree(reg::Root::ClassesRoot, "TypeLib");
        reg::deleteTree(reg::Root::ClassesRoot, "Interface");
        com::resetDiagnostics();
        com::setDiagnosticSink([this](const std::string &m) { told.push_back(m); });
    }
    // The sink captured this, so it has to be taken out before the fixture is destroyed. The
    // variable is unset here and not in the test that sets it, so that a failed assertion cannot
    // leave later tests with an unusable registry.
    void TearDown() override
    {
        com::setDiagnosticSink({});
        unsetenv("QUARN_REGISTRY_DIR");
    }

    // A complete class record in which only the module path varies, so a refused registration can
    // be put down to the path or to the registry.
    com::ClassRegistration record(const std::string &path)
    {
        com::ClassRegistration r;
        r.clsid = kClass;
        r.name = "Test Class";
        r.progId = kProgId;
        r.modulePath = path;
        r.control = true;
        r.miscStatus = 0xA0191;
        r.typeLib = kLib;
        r.version = "5.0";
        r.toolboxBitmap = 1;
        return r;
    }

    std::vector<std::string> told;
};

TEST_F(Registration, WritesAndRemovesTheClassRecords)
{
    const std::string lib = scratchFile("libtest.so");
    ASSERT_EQ(com::registerClass(record(lib)), com::S_OK);

    EXPECT_EQ(com::clsidFromProgId(kProgId), kClass);
    EXPECT_EQ(com::clsidFromProgId("quarn.testclass.1"), kClass) << "ProgIDs are found in any case";
    EXPECT_EQ(com::progIdFromClsid(kClass), kProgId);
    EXPECT_EQ(com::inprocServerPath(kClass), lib);
    const std::string key = "CLSID\\" + kClass.toString();
    const auto threading =
        reg::query(reg::Root::ClassesRoot, key + "\\InprocServer32", "ThreadingModel");
    ASSERT_TRUE(threading);
    // Registry strings are stored with their terminating zero, so the raw bytes are one longer
    // than the text: ten for Apartment.
    EXPECT_EQ(threading->bytes, std::string("Apartment") + '\0');
    const auto misc = reg::query(reg::Root::ClassesRoot, key + "\\MiscStatus\\1", "");
    ASSERT_TRUE(misc);
    EXPECT_EQ(misc->bytes, std::string("655761") + '\0') << "0xA0191 in decimal";
    EXPECT_TRUE(reg::keyExists(reg::Root::ClassesRoot, key + "\\Control"));

    ASSERT_EQ(com::unregisterClass(kClass, kProgId), com::S_OK);
    EXPECT_FALSE(com::clsidFromProgId(kProgId));
    EXPECT_FALSE(com::inprocServerPath(kClass));
    EXPECT_FALSE(reg::keyExists(reg::Root::ClassesRoot, key));
    EXPECT_EQ(com::unregisterClass(kClass, kProgId), com::S_OK) << "removing nothing succeeds";
}

TEST_F(Registration, TypeLibraryRecordsNameTheModuleAndInterfaces)
{
    com::TypeLibRegistration t;
    t.libid = kLib;
    t.version = "5.0";
    t.lcid = 1033;
    t.helpString = "Test library";
    t.modulePath = scratchFile("libtest.so");
    t.interfaces = {{kClass, "_DTest"}};
    ASSERT_EQ(com::registerTypeLib(t), com::S_OK);
    EXPECT_EQ(com::typeLibPath(kLib, "5.0", 1033), t.modulePath);
    // 1033 is 4 * 256 + 9, which is 409 in hexadecimal.
    EXPECT_TRUE(
        reg::keyExists(reg::Root::ClassesRoot, "TypeLib\\" + kLib.toString() + "\\5.0\\409"))
        << "the locale key is hexadecimal";
    EXPECT_TRUE(reg::keyExists(reg::Root::ClassesRoot, "Interface\\" + kClass.toString()));
    // Takes the whole record and not just the library id, because the interface keys lie outside
    // the TypeLib tree and are found through the list in t.
    ASSERT_EQ(com::unregisterTypeLib(t), com::S_OK);
    EXPECT_FALSE(com::typeLibPath(kLib, "5.0", 1033));
    EXPECT_FALSE(reg::keyExists(reg::Root::ClassesRoot, "Interface\\" + kClass.toString()));
}

TEST_F(Registration, OnlyAbsolutePathsToFilesAreLoadable)
{
    const std::string file = scratchFile("libtest.so");
    const fs::path folder = fs::path(file).parent_path();
    // The rows with dots name the file that does exist, so refusing them shows that the path is
    // judged by its spelling and not by where it leads. With a folder /a/b, the path
    // /a/b/../b/libtest.so reaches the file and is still refused.
    struct Case
    {
        const char *name;
        std::string path;
        bool loadable;
    } cases[] = {
        {"absolute file", file, true},
        {"empty", "", false},
        {"relative", "libtest.so", false},
        {"dot relative", "./libtest.so", false},
        {"dot-dot inside", (folder / ".." / folder.filename() / "libtest.so").string(), false},
        {"dot inside", (folder / "." / "libtest.so").string(), false},
        {"missing file", (folder / "missing.so").string(), false},
        {"a folder", folder.string(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(com::isLoadablePath(c.path), c.loadable) << c.name;
    EXPECT_EQ(com::registerClass(record("libtest.so")), com::SELFREG_E_CLASS)
        << "a relative path is never registered";
}

TEST_F(Registration, CreationRefusesWhatIsNotRegisteredAndSaysSoOnce)
{
    void *out = reinterpret_cast<void *>(1);
    EXPECT_EQ(com::createInstance(kProgId, com::IUnknown::iid, &out), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(com::createInstance(kProgId, com::IUnknown::iid, &out), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(com::createInstance(kClass, com::IUnknown::iid, &out), com::REGDB_E_CLASSNOTREG);
    // Three failed calls give two messages: the second call repeats the ProgID of the first and
    // stays silent, while the third asks by class id and counts as new. This has to be an ASSERT
    // because told[0] is read next.
    ASSERT_EQ(told.size(), 2u) << "once for the ProgID, once for the class id";
    EXPECT_NE(told[0].find("QUARN.TestClass.1 is not registered"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("quarn-regsvr"), std::string::npos) << "the message names the remedy";
    EXPECT_NE(told[0].find(reg::hiveFile(reg::Root::ClassesRoot)), std::string::npos);
}

TEST_F(Registration, CreationNeverLoadsFromTheWorkingFolder)
{
    // A registration whose path is relative, with a file of that name in the working
    // folder: the file must not be taken.
    const std::string lib = scratchFile("libplanted.so");
    const std::string key = "CLSID\\" + kClass.toString();
    // Written straight into the registry because registerClass refuses a relative path.
    reg::setString(reg::Root::ClassesRoot, key + "\\InprocServer32", "", "libplanted.so");
    reg::setString(reg::Root::ClassesRoot, std::string(kProgId) + "\\CLSID", "", kClass.toString());
    const fs::path before = fs::current_path();
    // Makes the relative name resolve to the planted file, so a loader that searched the working
    // folder would find it.
    fs::current_path(fs::path(lib).parent_path());
    void *out = nullptr;
    EXPECT_EQ(com::createInstance(kProgId, com::IUnknown::iid, &out), com::CO_E_DLLNOTFOUND);
    // The working folder belongs to the whole process, so it is put back before the ASSERT below
    // could end the test early.
    fs::current_path(before);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("not an absolute path"), std::string::npos) << told[0];

    // An absolute path to a file that is no library is loaded and fails as such.
    reg::setString(reg::Root::ClassesRoot, key + "\\InprocServer32", "", lib);
    // Both the record of what was told and the collected messages are cleared, so the new failure
    // is reported and lands at index 0.
    com::resetDiagnostics();
    told.clear();
    // The code tells the two failures apart: CO_E_DLLNOTFOUND when the path itself was refused,
    // CO_E_ERRORINDLL when loading was tried and failed.
    EXPECT_EQ(com::createInstance(kClass, com::IUnknown::iid, &out), com::CO_E_ERRORINDLL);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("cannot be loaded"), std::string::npos) << told[0];
}

TEST_F(Registration, AnUnwritableRegistryFailsRegistration)
{
    // A registry folder below a plain file cannot be made, for any user.
    const std::string blocker = scratchFile("blocker");
    // SetUp has already used the registry, so this works only if the variable is read again by
    // later calls. The module path below is a good one, which leaves the registry as the cause of
    // both failures.
    setenv("QUARN_REGISTRY_DIR", (blocker + "/registry").c_str(), 1);
    com::TypeLibRegistration t;
    t.libid = kLib;
    t.version = "5.0";
    t.modulePath = scratchFile("libtest.so");
    EXPECT_EQ(com::registerTypeLib(t), com::SELFREG_E_TYPELIB);
    EXPECT_EQ(com::registerClass(record(t.modulePath)), com::SELFREG_E_CLASS);
}

TEST_F(Registration, ModulePathOfIsAbsolute)
{
    // The address of a function identifies the module that contains it, here the one that holds
    // com::module::count.
    const std::string self = com::modulePathOf(reinterpret_cast<const void *>(&com::module::count));
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    EXPECT_TRUE(com::isLoadablePath(self));
}

} // namespace
