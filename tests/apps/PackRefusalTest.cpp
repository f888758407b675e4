/*
 * Runs the content tool as a child process on sources that each get one faulty file, and checks
 * its exit status and error output.
 */
#include <algorithm>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

// The content tool answers a source that the app would refuse with one line that names the file, and a failing
// status, however the source is broken.
namespace {

using namespace Platform;
using namespace Testing;
using testing::HasSubstr;

TEST(PackRefusal, ABrokenSourceIsOneLineThatNamesTheFileAndAFailingStatus) {
    const TempFolder folder;
    const Bytes frame = *EncodePng(Bitmap(2, 2, Color32::White()));
    // The object is level 1 and six characters precede the first bracket, so bracket k is level k
    // + 1 at column k + 6. The 512th is thus level 513, at column 518, where the complaint points.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    const struct {
        std::string address;
        // A std::string keeps the NUL of the last case and what follows it. The twelve characters
        // before it put it at column 13.
        std::string content;
        const char* complaint;
    } cases[] = {
        {"Fx/Spark.sheet/sheet.json", R"({"a": )" + deep + "}",
         "sheet.json: line 1, column 518: nested deeper than 512 levels"},
        {"Fx/Spark.sheet/sheet.json", R"({"pivot": [0, 0], "typo": true})", "sheet.json: typo is not a known member"},
        {"Ui/Icon.png", "GIF89a", "Icon.png: not a whole PNG or JPEG image"},
        {"package.json", std::string(R"({"tags": {}})") + '\0' + "]]]", "package.json: line 1, column 13: a NUL byte"},
    };
    for (const auto& [address, content, complaint] : cases) {
        SCOPED_TRACE(complaint);
        // A fresh source for each case, so that no broken file carries over to the next.
        const TempFolder source;
        source.Write("Fx/Spark.sheet/Spark_01.png", AsText(frame));
        source.Write(address, content);
        ChildProcess pack(
            {QEL_CONTENT, "pack", source.path().string(), "--version", "1", "--out", (folder / "cdn").string()},
            folder.path());
        EXPECT_EQ(pack.Wait(), 1);
        EXPECT_THAT(pack.errors(), HasSubstr(complaint));
        // The substring alone would also pass with further lines around it.
        EXPECT_EQ(std::ranges::count(pack.errors(), '\n'), 1) << pack.errors();
    }
}

}  // namespace
