#pragma once

// Stands in for the gameplay code loader until it lands on this branch; the loader replaces this file whole.

#include "platform/async/Task.h"
#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

namespace QelEngine {

/// Brings the downloaded gameplay code into the process once a run and calls its entry point. Main thread only.
class HotFixMgr {
public:
    static HotFixMgr& Instance() {
        static RunLocal<HotFixMgr> s_instance;
        return *s_instance;
    }

    /// Only the first call does anything. When the entry point was not called, one error line says why.
    Task<> InitHotFixCode() {
        if (std::exchange(m_initialized, true)) return Platform::CompletedTask();
        Platform::Console::Error(
            "HotFixMgr: this build has no gameplay code loader, so the gameplay code is not started");
        return Platform::CompletedTask();
    }

    bool HasCalledMain() const { return m_calledMain; }

private:
    bool m_initialized = false;
    bool m_calledMain = false;
};

}  // namespace QelEngine
