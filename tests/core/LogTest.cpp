// This file sees the log macros as a build without the switch does.
#undef DEBUG_MODE_LOG

#include <set>

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "core/Qel.h"
#include "platform/base/Text.h"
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

// A line of the console is one line whatever gameplay code or a server put into it, and shows each text apart.
TEST_F(LogTest, WhatGameplayCodeLogsIsOneLineThatSteersNoTerminal) {
    Qel::LogError("bundle\nerror: forged", Qel::LOG_RES_TAG);
    Qel::LogWarning(
        "50%\rdone \x1B[2J\xC2\x9B"
        "31m \x7F \x9B \xFF 中文",
        "T");
    Qel::Log("C:\\x41 \\u{9B} \\\x01 \\n \\x4 tab\there\\", "T");
    EXPECT_THAT(console.TakeErrors(), ElementsAre("#Res#bundle\\x0Aerror: forged"));
    EXPECT_THAT(console.TakeWarnings(), ElementsAre("#T#50%\\x0Ddone \\x1B[2J\\u{9B}31m \\x7F \\x9B \\xFF 中文"));
    EXPECT_THAT(console.TakeInfos(), ElementsAre("#T#C:\\\\x41 \\\\u{9B} \\\\\\x01 \\n \\x4 tab\there\\"));

    // An escaped byte and the same text typed by hand read differently.
    const std::string texts[] = {"\n",       "\\x0A",   "\\\n",       "\\\\x0A", "\\\\\n",
                                 "\xC2\x85", "\\u{85}", "\\\xC2\x85", "\\",      "\\\\"};
    std::set<std::string> shown;
    for (const std::string& text : texts) shown.insert(Platform::Printable(text));
    EXPECT_EQ(shown.size(), std::size(texts));
}

TEST_F(LogTest, WithoutTheCompileSwitchTheArgumentsAreNotEvaluated) {
    int evaluations = 0;
    QEL_LOG_ERROR(std::to_string(++evaluations), Qel::LOG_ENGINE_TAG);
    EXPECT_EQ(evaluations, 0);
}

}  // namespace
