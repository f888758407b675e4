// This file sees the log macros as a build without the switch does.
#undef DEBUG_MODE_LOG

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "core/Qel.h"
#include "support/EngineTest.h"

namespace {

using namespace QelEngine;
using testing::ElementsAre;
using testing::IsEmpty;
using LogTest = Testing::EngineTest;

TEST_F(LogTest, AMutedTagIsDroppedAtEveryLevel) {
    Qel::LogError("x", Qel::LOG_RES_TAG);
    const auto config = Platform::Make<BaseGameCfg>();
    config->GameKeyCfg = Platform::Make<GameKeyCfg>();
    config->GameKeyCfg->unLogTagList = {"Res"};
    Hub::Set(config.get());
    Qel::LogError("y", Qel::LOG_RES_TAG);
    Qel::LogError("z", "res");
    EXPECT_THAT(console.TakeErrors(), ElementsAre("#Res#x", "#res#z"));
}

TEST_F(LogTest, TheSwitchesAreReadAtFirstUse) {
    QelConst::Log::Only_Error = true;
    Qel::LogWarning("a", "T");
    QelConst::Log::Enable = false;
    Qel::LogError("b", "T");
    EXPECT_THAT(console.TakeWarnings(), IsEmpty());
    EXPECT_THAT(console.TakeErrors(), ElementsAre("#T#b"));
}

TEST_F(LogTest, WithoutTheCompileSwitchTheArgumentsAreNotEvaluated) {
    int evaluations = 0;
    QEL_LOG_ERROR(std::to_string(++evaluations), Qel::LOG_ENGINE_TAG);
    EXPECT_EQ(evaluations, 0);
}

}  // namespace
