#include <gmock/gmock.h>

#include "LauncherTest.h"
#include "launcher/UpdateMgr.h"
#include "platform/device/Device.h"

// The update against servers that answer what they like.
namespace {

using namespace Platform;
using namespace QelEngine;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using LyingServerTest = Testing::LauncherTest;

TEST_F(LyingServerTest, OnlyAnHttpAddressOfAForcedUpdateReachesTheOpener) {
    const struct {
        std::string address;
        /// As the warning quotes it.
        std::string quoted;
    } refused[] = {
        {"javascript:alert(1)", R"q("javascript:alert(1)")q"},
        {"file:///etc/passwd", R"q("file:///etc/passwd")q"},
        {"smb://203.0.113.9/share", R"q("smb://203.0.113.9/share")q"},
        {"a:--help", R"q("a:--help")q"},
        {"-h", R"q("-h")q"},
        {"https://127.0.0.1/store\n--new-window", R"q("https://127.0.0.1/store\n--new-window")q"},
        {"https://127.0.0.1/store --new-window", R"q("https://127.0.0.1/store --new-window")q"},
        {"https://127.0.0.1/store\x7f", "\"https://127.0.0.1/store\x7f\""},
    };
    std::vector<std::string> opened;
    const auto startAndPress = [&](const std::string& address) {
        Device::Current().openUrl = [&](const std::string& url) { opened.push_back(url); };
        AnswerConfiguration({{"need_forceupdate", 1}, {"force_update_url", address}});
        Start();
        StepUntilPrompt(UpdateMgr::kTipForceUpdate);
        PressSure();
        // Nothing else can follow, so the prompt stays.
        EXPECT_TRUE(StepUntilPrompt(UpdateMgr::kTipForceUpdate)->u_btnSure->sceneObject()->activeInHierarchy());
    };
    Publish();
    for (const auto& [address, quoted] : refused) {
        SCOPED_TRACE(quoted);
        startAndPress(address);
        EXPECT_THAT(opened, IsEmpty());
        EXPECT_THAT(console.TakeWarnings(), ElementsAre(HasSubstr("force_update_url is not opened, as it is not an "
                                                                  "http or https address: " +
                                                                  quoted)));
        Restart();
    }
    startAndPress("https://127.0.0.1/store;rm$IFS-rf?id=1#top");
    EXPECT_THAT(opened, ElementsAre("https://127.0.0.1/store;rm$IFS-rf?id=1#top"));
    EXPECT_THAT(console.TakeWarnings(), IsEmpty());
}

}  // namespace
