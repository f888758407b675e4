#include "sdk/SDKCenter.h"

#include "platform/base/RunLocal.h"
#include "sdk/Runloop.h"

namespace Zarn {

SDKCenter& SDKCenter::GetInstance() {
    static RunLocal<SDKCenter> s_instance{[] {
        // The library may call back as soon as it has the callbacks, on a thread that cannot make the run loop.
        Runloop::Instance();
        return SDKCenter();
    }};
    return *s_instance;
}

void SDKCenter::SetGameAnalysis(std::shared_ptr<GameAnalysis> gameAnalysis) {
    GetInstance().m_gameAnalysis = std::move(gameAnalysis);
}

}  // namespace Zarn
