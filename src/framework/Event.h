#pragma once

#include "platform/base/Event.h"
#include "platform/base/RunLocal.h"

namespace Mosk::Framework {

/// A signal without arguments and without an architecture. Handlers stay for the run unless they are unregistered.
///
///     struct Paused : Event<Paused> {};
///     Paused::Trigger();
template <class T>
class Event {
public:
    static void Register(Platform::Action onEvent) { s_onEvent->Add(std::move(onEvent)); }
    static void UnRegister(const Platform::Action& onEvent) { s_onEvent->Remove(onEvent); }
    static void Trigger() { (*s_onEvent)(); }

private:
    static inline RunLocal<Platform::Event<>> s_onEvent;
};

}  // namespace Mosk::Framework
