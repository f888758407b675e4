#pragma once

#include <string>
#include <vector>

#include "framework/Framework.h"
#include "support/EngineTest.h"

namespace Testing {

/// What the test's objects have done, in order.
inline RunLocal<std::vector<std::string>> s_story;

inline void Tell(std::string line) {
    s_story->push_back(std::move(line));
}

inline std::vector<std::string> TakeStory() {
    return std::exchange(*s_story, {});
}

/// Registers nothing itself; a test does that through OnRegisterPatch, or later.
class Game : public Mosk::Framework::Architecture<Game> {
    void Init() override {}
};

template <class Exception>
auto ThrowsText(const std::string& part) {
    return testing::ThrowsMessage<Exception>(testing::HasSubstr(part));
}

}  // namespace Testing
