#include "platform/base/Console.h"

namespace HotFixCode {

// Has a Main, but of another type.
struct HotFixBegin {
    static void Main();
};

void HotFixBegin::Main() {
    Platform::Console::Info("the wrong entry point");
}

}  // namespace HotFixCode
