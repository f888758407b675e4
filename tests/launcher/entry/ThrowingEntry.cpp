/*
 * Supplies a HotFixMain whose Main throws instead of returning.
 */
#include <stdexcept>

namespace HotFixCode {

struct HotFixMain {
    static void Main();
};

void HotFixMain::Main() {
    throw std::runtime_error("the hero is missing");
}

}  // namespace HotFixCode
