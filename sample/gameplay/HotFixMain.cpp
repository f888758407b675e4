// The sample's gameplay code: a shared object that arrives with the downloadable content. The launcher calls
// HotFixCode::HotFixMain::Main() once, after the update.

#include "Battle.h"
#include "platform/base/Console.h"

namespace HotFixCode {

struct HotFixMain {
    static void Main();
};

void HotFixMain::Main() {
    Platform::Console::Info("sample gameplay started");
    Brume::StartBattle();
}

}  // namespace HotFixCode
