/*
 * Supplies a HotFixMain type in HotFixCode whose static Main writes one console line.
 */
#include "platform/base/Console.h"

namespace HotFixCode {

struct HotFixMain {
    static void Main();
};

void HotFixMain::Main() {
    Platform::Console::Info("entry point called");
}

}  // namespace HotFixCode
