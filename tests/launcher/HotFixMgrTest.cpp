#include <fmt/core.h>

#include "launcher/AOTGenericReferences.h"
#include "launcher/HotFixMgr.h"
#include "platform/base/Files.h"
#include "platform/code/Metadata.h"
#include "platform/code/Signature.h"
#include "support/ResourceTest.h"

namespace {

using namespace Platform;
using namespace Testing;
using QelEngine::AOTGenericReferences;
using QelEngine::HotFixMgr;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string kCode = HotFixMgr::HOT_UPDATE_DLL;

/// Gameplay code published as a game team publishes it: the module alone in the source, and the publisher adds a
/// metadata record for each resident module, all signed by the publisher's key.
class HotFixMgrTest : public ResourceTest {
protected:
    HotFixMgrTest() {
        AddContent("package.json", R"({"sign": ["Assets/ResOnline/HotUpdate/"]})");
        AddModule(ENTRY_MODULE);
    }

    void AddModule(const char* file) const { AddContent(kCode, AsText(*ReadFile(file))); }

    /// Publishes and runs the update, then loads the code as the hub does.
    void Start() {
        PublishAndUpdate();
        Await(HotFixMgr::Instance().InitHotFixCode());
    }
};

TEST_F(HotFixMgrTest, TheFirstCallLoadsTheCodeAndCallsItsEntryPointOnce) {
    Start();
    Await(HotFixMgr::Instance().InitHotFixCode());

    EXPECT_THAT(console.TakeInfos(), ElementsAre("entry point called"));
    EXPECT_TRUE(HotFixMgr::Instance().HasCalledMain());
    EXPECT_EQ(HotFixMgr::MetadataAddressOf("QelEngine.dll"),
              "Assets/ResOnline/HotUpdate/PatchedAssembly/QelEngine.bytes");
    EXPECT_EQ(HotFixMgr::Instance().LoadedAOTDLLs().size(), AOTGenericReferences::PatchedAOTAssemblyList.size());
}

TEST_F(HotFixMgrTest, MetadataThatIsEmptyOrForAnotherInterfaceIsSkippedAndTheCodeStillStarts) {
    // A record of the source's own stands in the place of the one that the publisher writes.
    AddContent(HotFixMgr::MetadataAddressOf("QelEngine.dll"), "");
    AddContent(HotFixMgr::MetadataAddressOf("libstdc++.dll"),
               fmt::format(R"({{"module": "libstdc++.dll", "interface": {}}})", QEL_INTERFACE_VERSION + 1));
    AddContent(HotFixMgr::MetadataAddressOf("Platform.Async.dll"), R"({"module": "Platform.Async.dll"})");
    Start();

    const auto& loaded = HotFixMgr::Instance().LoadedAOTDLLs();
    EXPECT_EQ(loaded.size(), AOTGenericReferences::PatchedAOTAssemblyList.size() - 3);
    for (const char* skipped : {"QelEngine.dll", "libstdc++.dll", "Platform.Async.dll"})
        EXPECT_EQ(std::ranges::count(loaded, skipped), 0) << skipped;
    EXPECT_THAT(console.TakeInfos(), ElementsAre("entry point called"));
}

TEST_F(HotFixMgrTest, CodeThatDoesNotVerifyIsNeverLoaded) {
    const Bytes code = *ReadFile(ENTRY_MODULE);
    const SigningKey own = *SigningKey::Load(folder / "keys/signing.pem");
    Bytes changed = code;
    changed.push_back(0);
    const struct {
        const char* name;
        std::optional<Bytes> signature;
    } cases[] = {
        {"unsigned", std::nullopt},
        {"signed with another key", SigningKey::Generate().Sign(kCode, code)},
        {"signed for another address", own.Sign(std::string(HotFixMgr::HOT_UPDATE_FOLDER) + "/Other.bytes", code)},
        {"changed after signing", own.Sign(kCode, changed)},
    };
    for (const auto& attempt : cases) {
        SCOPED_TRACE(attempt.name);
        // Signed by hand, so the publisher must leave the code alone.
        AddContent("package.json", R"({"sign": ["Assets/ResOnline/HotUpdate/PatchedAssembly/"]})");
        if (attempt.signature) AddContent(SignatureAddressOf(kCode), AsText(*attempt.signature));
        Start();

        EXPECT_FALSE(HotFixMgr::Instance().HasCalledMain());
        EXPECT_THAT(console.TakeInfos(), IsEmpty());
        EXPECT_THAT(console.TakeErrors(), ElementsAre(HasSubstr(kCode + ": ")));
        std::filesystem::remove(folder / "content" / SignatureAddressOf(kCode));
        Relaunch();
    }
}

TEST_F(HotFixMgrTest, APackageWithoutTheCodeEndsNormallyWithOneErrorLine) {
    std::filesystem::remove(folder / "content" / kCode);
    Start();

    EXPECT_FALSE(HotFixMgr::Instance().HasCalledMain());
    EXPECT_THAT(console.TakeErrors(),
                ElementsAre(kCode + ": not in the package, or empty; the gameplay code does not start"));
}

TEST_F(HotFixMgrTest, CodeWithoutTheEntryPointIsAnError) {
    AddModule(NO_ENTRY_MODULE);
    PublishAndUpdate();
    const Task<> start = HotFixMgr::Instance().InitHotFixCode();
    StepUntil([&] { return start.done(); });

    EXPECT_THROW(start.Get(), std::runtime_error);
    EXPECT_FALSE(HotFixMgr::Instance().HasCalledMain());
    EXPECT_THAT(console.TakeInfos(), IsEmpty());
}

TEST_F(HotFixMgrTest, CodeThatIsNoModuleIsAnErrorThatNamesIt) {
    AddContent(kCode, "not a shared object");
    PublishAndUpdate();
    const Task<> start = HotFixMgr::Instance().InitHotFixCode();
    StepUntil([&] { return start.done(); });

    try {
        start.Get();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr(kCode + ": cannot load the code"));
    }
}

TEST(ResidentModules, ARecordMustNameAResidentModuleAtItsInterface) {
    ResidentModules residents;
    residents.Add("QelEngine.dll", 3);
    const struct {
        const char* record;
        MetadataMode mode;
        MetadataError error;
    } cases[] = {
        {R"({"module": "QelEngine.dll", "interface": 3})", MetadataMode::Consistent, MetadataError::Ok},
        {R"({"module": "QelEngine.dll", "interface": 3, "built": 7})", MetadataMode::SuperSet, MetadataError::Ok},
        {R"({"module": "QelEngine.dll", "interface": 3, "built": 7})", MetadataMode::Consistent,
         MetadataError::UnknownMember},
        {R"({"module": "QelEngine.dll", "interface": 2})", MetadataMode::SuperSet, MetadataError::OtherInterface},
        {R"({"module": "Other.dll", "interface": 3})", MetadataMode::SuperSet, MetadataError::NotResident},
        {R"({"module": "QelEngine.dll", "interface": "3"})", MetadataMode::SuperSet, MetadataError::BadRecord},
        {R"(["QelEngine.dll", 3])", MetadataMode::SuperSet, MetadataError::BadRecord},
        {"", MetadataMode::SuperSet, MetadataError::BadRecord},
    };
    for (const auto& [record, mode, error] : cases)
        EXPECT_EQ(residents.Supplement(AsBytes(record), mode), error) << record;
}

TEST(LinkerNames, AStaticMethodIsSpelledAsTheCompilerDoesAndOnlyForIdentifiers) {
    EXPECT_EQ(LinkerNameOfStaticMethod("HotFixCode.HotFixMain", "Main"), "_ZN10HotFixCode10HotFixMain4MainEv");
    EXPECT_EQ(LinkerNameOfStaticMethod("A", "b_2"), "_ZN1A3b_2Ev");
    for (const auto& [type, method] : {std::pair{"", "Main"}, {"A..B", "Main"}, {"A", "2x"}, {"A;B", "Main"}})
        EXPECT_EQ(LinkerNameOfStaticMethod(type, method), "") << type << " " << method;
}

}  // namespace
