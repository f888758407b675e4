#pragma once

#include "platform/base/Mortal.h"

namespace QelEngine {
struct EngineLayer;
}

namespace QelEngine::Base {

/// Base of the hub's managers. The hub calls Init once all of them exist, and Dispose when it is destroyed.
class BaseMgr : public Platform::Mortal {
public:
    BaseMgr(const BaseMgr&) = delete;
    BaseMgr& operator=(const BaseMgr&) = delete;
    virtual ~BaseMgr() = default;

protected:
    BaseMgr() = default;

private:
    friend struct QelEngine::EngineLayer;

    virtual void Init() = 0;
    virtual void Dispose() = 0;
};

}  // namespace QelEngine::Base
