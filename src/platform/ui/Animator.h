#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace Platform {

/// Switches a piece of UI between named arrangements. A state takes effect at once, and leaves alone what it does not
/// name.
class Animator final : public Component {
public:
    struct Change {
        Weak<SceneObject> target;
        std::optional<bool> active;
        /// These two are for the target's RectLayout.
        std::optional<Vector2> offset;
        std::optional<Vector2> size;
    };

    struct State {
        std::string name;
        std::vector<Change> changes;
        /// Setting this integer parameter to `equals` plays the state.
        std::string parameter;
        int equals = 0;
    };

    /// The first is played at creation, unless another has been played by then.
    std::vector<State> states;

    /// An unknown name is a warning.
    void Play(std::string_view name);
    /// Plays the first state that waits for this value, if there is one.
    void SetInteger(std::string_view parameter, int value);

    /// The name of the state played last.
    const std::string& state() const { return m_state; }

private:
    void OnCreate() override;

    void Enter(const State& state);

    std::string m_state;
};

}  // namespace Platform
