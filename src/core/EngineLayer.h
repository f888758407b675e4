#pragma once

#include "core/BaseMgr.h"

namespace QelEngine {

/// The key to the operations that only the engine layer may call. Gameplay code does not get this header.
struct EngineLayer {
    static void Init(Base::BaseMgr& manager) { manager.Init(); }
    static void Dispose(Base::BaseMgr& manager) { manager.Dispose(); }

    template <class Manager>
    static void Run(Manager& manager) {
        manager.Run();
    }
};

}  // namespace QelEngine
