/*
 * Finds a state by name, by parameter value or as the first in the list, and applies its changes
 * to their targets in list order.
 */
#include "platform/ui/Animator.h"

#include <fmt/format.h>

#include "platform/base/Console.h"
#include "platform/ui/RectLayout.h"

namespace Platform {

void Animator::Play(std::string_view name) {
    const auto found = std::ranges::find(states, name, &State::name);
    if (found == states.end()) return Console::Warning(fmt::format("the animator has no state \"{}\"", name));
    Enter(*found);
}

void Animator::SetInteger(std::string_view parameter, int value) {
    const auto found = std::ranges::find_if(
        states, [&](const State& state) { return state.parameter == parameter && state.equals == value; });
    if (found != states.end()) Enter(*found);
}

void Animator::OnCreate() {
    if (m_state.empty() && !states.empty()) Enter(states.front());
}

void Animator::Enter(const State& state) {
    // Set before the changes, so that callbacks they run already read the new name from state().
    m_state = state.name;
    // From a copy: activating an object runs its callbacks, which may destroy this animator.
    for (const Change& change : std::vector(state.changes)) {
        // Looked up afresh for each change, as the callbacks of an earlier one may have destroyed
        // this target.
        if (!change.target) continue;
        if (const Ref<RectLayout> layout = change.target->GetComponent<RectLayout>()) {
            if (change.offset) layout->Place(*change.offset);
            if (change.size) layout->size = *change.size;
        }
        // Comes after the placement, so that callbacks of the activation find the new offset and
        // size.
        if (change.active) change.target->active(*change.active);
    }
}

}  // namespace Platform
