#include <functional>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LauncherTest.h"
#include "launcher/GameConfigFile.h"
#include "platform/assets/AppDescription.h"
#include "platform/base/Console.h"
#include "platform/code/Metadata.h"
#include "platform/device/AppSettings.h"
#include "platform/device/JsonDocument.h"
#include "platform/packages/Manifest.h"
#include "support/CapturedConsole.h"
#include "support/TempFolder.h"

// Every reader of JSON, from the app's packaged files to what a server answers, takes one document and nothing more,
// and no deeper than the parse allows.
namespace {

using namespace Platform;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

/// One reader: a document that it takes, and what it says of a text, empty when it takes it.
struct Reader {
    const char* name;
    std::string good;
    std::function<std::string(const std::string& text)> errorOf;
    /// What the error names.
    std::string file;
};

std::vector<Reader> Readers(const Testing::TempFolder& folder) {
    const auto written = [&folder](const char* name, std::function<std::string(const std::filesystem::path&)> read) {
        return [&folder, name, read](const std::string& text) { return read(folder.Write(name, text)); };
    };
    return {
        {"any document", R"({"a": [1, "two"]})",
         [](const std::string& text) { return ParseJson(text, "x.json").error(); }, "x.json"},
        {"a manifest", R"({"package": "Brume", "version": "1", "bundles": []})",
         [](const std::string& text) { return Manifest::Parse(text, "Brume", "1").error(); }, "Brume_1.manifest"},
        {"config.json", R"({"GameKeyCfg": {"GameUrl": "http://127.0.0.1:9"}})",
         written("app/config.json", [](const auto& file) { return QelEngine::LoadGameConfig(file).error(); }),
         "config.json"},
        {"app.json", R"({"identifier": "org.example", "version": "1", "startScene": "Start"})",
         written("app/app.json", [](const auto& file) { return AppDescription::Load(file.parent_path()).error(); }),
         "app.json"},
        {"a metadata record", R"({"module": "QelEngine.dll", "interface": 1})",
         [](const std::string& text) {
             ResidentModules modules;
             modules.Add("QelEngine.dll", 1);
             const MetadataError error = modules.Supplement(AsBytes(text), MetadataMode::Consistent);
             return error == MetadataError::Ok ? std::string() : "the metadata record is refused";
         },
         "metadata record"},
    };
}

/// The good document with a member that holds the value in front of its others.
std::string WithMember(const std::string& good, const std::string& value) {
    return "{\"deep\": " + value + ", " + good.substr(1);
}

std::string Nested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(JsonReaders, EachTakesOneDocumentOfBoundedDepthAndNamesItsFileOtherwise) {
    const Testing::TempFolder folder;
    const std::string million = Nested(1'000'000);
    const struct {
        const char* what;
        std::function<std::string(const std::string& good)> spoil;
        const char* complaint;
    } spoilt[] = {
        {"a million levels", [&](const std::string& good) { return WithMember(good, million); }, "nested deeper than"},
        {"one level too deep", [](const std::string& good) { return WithMember(good, Nested(kDeepestJson)); },
         "nested deeper than 512 levels"},
        {"one level too deep between comments",
         [](const std::string& good) { return WithMember(good, "/* ] *//* ]] */" + Nested(kDeepestJson)); },
         "line 1, column 536: nested deeper than 512 levels"},
        {"one level too deep after a line comment that a carriage return ends",
         [](const std::string& good) { return WithMember(good, "// ]]]\r" + Nested(kDeepestJson)); },
         "line 2, column 512: nested deeper than 512 levels"},
        {"a member given twice, the first one broken",
         [](const std::string& good) {
             return "{\"deep\": [1, {}], " + good.substr(1, good.size() - 2) + ", \"deep\": 2}";
         },
         "the member \"deep\" is given twice"},
        {"two byte order marks", [](const std::string& good) { return "\xEF\xBB\xBF\xEF\xBB\xBF" + good; },
         "line 1, column 4: a second byte order mark"},
        {"a number out of range", [](const std::string& good) { return WithMember(good, "1e400"); },
         "line 1, column 10: the number 1e400 is out of range"},
        {"a NUL byte and then garbage",
         [](const std::string& good) { return good + std::string(1, '\0') + " garbage ]]]"; }, "a NUL byte"},
        {"a NUL byte alone", [](const std::string& good) { return good + std::string(1, '\0'); }, "line 1, column"},
        {"a second document", [](const std::string& good) { return good + "\n{}"; }, "line 2, column 1"},
        {"garbage", [](const std::string& good) { return good + " ]"; }, "syntax error"},
        {"a name that is not UTF-8", [](const std::string& good) { return WithMember(good, "\"\xFF\xFE\""); }, "UTF-8"},
        {"nothing", [](const std::string&) { return std::string(); }, "unexpected end of input"},
    };
    for (const Reader& reader : Readers(folder)) {
        SCOPED_TRACE(reader.name);
        EXPECT_EQ(reader.errorOf(reader.good), "");
        // Deep, and still within the limit: only the readers that know no such member refuse it.
        EXPECT_THAT(reader.errorOf(WithMember(reader.good, Nested(kDeepestJson - 1))), Not(HasSubstr("nested")));
        const std::string hidden = "// [[[[\n[\"[[\\\"[[\", /* [[ */ " + Nested(kDeepestJson - 2) + "]";
        EXPECT_THAT(reader.errorOf(WithMember(reader.good, hidden)), Not(HasSubstr("nested")));
        for (const auto& [what, spoil, complaint] : spoilt) {
            SCOPED_TRACE(what);
            const std::string error = reader.errorOf(spoil(reader.good));
            EXPECT_THAT(error, HasSubstr(reader.file));
            if (reader.file != "metadata record")
                EXPECT_THAT(error, AllOf(HasSubstr(complaint), Not(HasSubstr("json."))));
        }
    }
}

TEST(JsonReaders, AFailureGivesTheLineAndTheByteOfItsLineWhereTheTextGoesWrong) {
    const std::string digits(10'000, '7');
    const std::pair<std::string, std::string> cases[] = {
        {"[1,\r2,\rx]", "line 3, column 1: syntax error"},
        {"[1,\r\n2,\n\rx]", "line 4, column 1: syntax error"},
        {"[1,\n\n  \"中\", x]", "line 3, column 10: syntax error"},
        {"\xEF\xBB\xBF{x}", "line 1, column 5: syntax error"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "line 1, column 4: a second byte order mark"},
        {"[0,\r\n 1e400]", "line 2, column 2: the number 1e400 is out of range"},
        {"[0, -" + digits + "]", "line 1, column 5: the number -" + digits.substr(0, 23) + "… is out of range"},
        {R"({"a": [0, {"b": 1, "b": 2}]})", R"(line 1, column 20: the member "a[1].b" is given twice)"},
        {R"({"a\"": 1, "a\"": 2})", R"(line 1, column 12: the member "a"" is given twice)"},
        {R"({"a\\": 1, "a\\": 2})", R"(line 1, column 12: the member "a\" is given twice)"},
        {"// x\r" + Nested(kDeepestJson + 1), "line 2, column 513: nested deeper than 512 levels"},
        {"/* x\r */" + Nested(kDeepestJson + 1), "line 2, column 516: nested deeper than 512 levels"},
    };
    for (const auto& [text, complaint] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        const std::string error = ParseJson(text, "x.json").error();
        EXPECT_THAT(error, testing::StartsWith("x.json: " + complaint));
        EXPECT_LT(error.size(), 300);
    }
    // The same members in other objects, and once more at the start of each, are no repetition.
    EXPECT_TRUE(ParseJson(R"({"a": {"a": 1}, "b": [{"a": 1}, {"a": 2}]})", "x.json"));
}

TEST(JsonReaders, AManifestSaysInOurWordsWhatIsWrongWithIt) {
    const std::string bundle =
        R"({"file": "%.bundle", "size": 3, "sha256": "%", "crc": 7, "tags": [], "addresses": []})";
    const auto with = [&](std::string_view from, std::string_view to) {
        std::string record = bundle;
        const std::string digest(64, 'a');
        record = std::regex_replace(record, std::regex("%"), digest);
        if (!from.empty()) record.replace(record.find(from), from.size(), to);
        return R"({"package": "Brume", "version": "1", "bundles": [)" + record + "]}";
    };
    ASSERT_TRUE(Manifest::Parse(with("", ""), "Brume", "1")) << Manifest::Parse(with("", ""), "Brume", "1").error();
    const std::pair<std::string, std::string> cases[] = {
        {R"({"version": "1", "bundles": []})", R"(Brume_1.manifest: the member "package" is missing)"},
        {R"({"package": 1, "version": "1", "bundles": []})", R"(Brume_1.manifest: "package" must be a text)"},
        {R"({"package": "Brume", "version": "1", "bundles": {}})", R"("bundles" must be a list)"},
        {R"({"package": "Brume", "version": "1", "bundles": [1]})", R"("bundles[0]" must be an object)"},
        {with(R"("crc": 7, )", ""), R"(the member "bundles[0].crc" is missing)"},
        {with(R"("tags": [])", R"("tags": [1])"), R"("bundles[0].tags" must be a list of texts)"},
        {with(R"("size": 3)", R"("size": "3")"), R"("bundles[0].size" must be a whole number in range)"},
        {with(R"("crc": 7)", R"("crc": 7, "encrypted": "yes")"), R"("bundles[0].encrypted" must be true or false)"},
        {"{\n  \"package\": \"Brume\",\n  \"version\" 1\n}", "Brume_1.manifest: line 3, column 13: syntax error"},
    };
    for (const auto& [text, complaint] : cases) {
        SCOPED_TRACE(text);
        const std::string error = Manifest::Parse(text, "Brume", "1").error();
        EXPECT_THAT(error, AllOf(HasSubstr(complaint), Not(HasSubstr("json."))));
    }
}

TEST(JsonReaders, TheConsoleShowsBytesThatAreNotUtf8AsEscapes) {
    Testing::CapturedConsole console;
    Console::Error(ParseJson("{\"\xC3\" x}", "bad\xFF.json").error());
    Console::Error("plain and 中文");
    const std::vector<std::string> errors = console.TakeErrors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_THAT(errors[0], HasSubstr("bad\\xFF.json: line 1, column 4: "));
    EXPECT_EQ(errors[1], "plain and 中文");
}

using BadConfigTest = Testing::LauncherTest;

TEST_F(BadConfigTest, WithoutItsConfigurationTheHubEndsTheRunAtOnceWithOneLine) {
    std::filesystem::remove(folder / "app/config.json");
    Start();
    StepUntil([] { return AppSettings::Current().quitRequested; });
    EXPECT_THAT(console.TakeErrors(), testing::ElementsAre(HasSubstr("config.json")));
    EXPECT_TRUE(AppSettings::Current().quitRequested);
    EXPECT_EQ(AppSettings::Current().exitStatus, 1);
    EXPECT_EQ(QelEngine::GameManager::Behaviour(), nullptr);
    EXPECT_EQ(RequestCount("/"), 0) << "nothing was asked of a server";
}

}  // namespace
