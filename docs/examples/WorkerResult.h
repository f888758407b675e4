#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/async/Waits.h"
#include "platform/scene/SceneObject.h"

// A result that a thread of the game's own works out comes back to the main thread through a frame wait.

inline Task<> ShowTheScore(std::shared_ptr<std::atomic<int>> score) {
    co_await Platform::WaitUntil([score] { return *score >= 0; });
    Platform::SceneObject::Create("Score " + std::to_string(score->load()));
}
