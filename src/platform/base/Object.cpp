/*
 * Ends objects at once or at the end of the frame: Destroy queues a Ref, which keeps the object in
 * memory until DestroyPendingObjects hands it to DestroyNow.
 */
#include "platform/base/Object.h"

#include <stdexcept>
#include <vector>

#include "platform/base/Console.h"
#include "platform/base/MainThread.h"
#include "platform/base/RunLocal.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

RunLocal<std::vector<Ref<Object>>> s_doomed;

}  // namespace

void ThrowNullRef(const std::type_info& type) {
    throw std::logic_error("a null reference to " + TypeName(type) + " was used");
}

void Destroy(const Ref<Object>& object) {
    if (!CalledOnMainThread("Destroy")) return;
    if (object) s_doomed->push_back(object);
}

void DestroyNow(const Ref<Object>& object) {
    if (!CalledOnMainThread("DestroyNow")) return;
    if (!object || object->m_tearingDown) return;
    const Ref<Object> held = object.get();  // Teardown may drop the very Ref that was passed in.
    // Set before Teardown, so that a nested DestroyNow on the same object returns early.
    held->m_tearingDown = true;
    Console::Guard([&] { held->Teardown(); });
    held->EndLife();
    // Taken out first, so an action that adds another does not disturb this loop.
    for (const Action& action : std::exchange(held->m_afterDestruction, {})) Console::Guard(action);
}

void Detail::DestroyPendingObjects() {
    while (!s_doomed->empty()) {
        // Destroy calls made meanwhile fill the emptied list, and the outer loop takes another
        // round.
        for (const Ref<Object>& object : std::exchange(*s_doomed, {})) DestroyNow(object);
    }
}

}  // namespace Platform
