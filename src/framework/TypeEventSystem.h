#pragma once

#include <concepts>
#include <memory>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

#include "framework/TypeKey.h"
#include "framework/UnRegister.h"
#include "platform/base/Event.h"

namespace Mosk::Framework {

/// `{this, &Hud::OnDied}`, a function or a lambda. One that is bound to a Mortal ends with it.
template <class T>
using Handler = Delegate<void(const T&)>;

/// An event of any type, valid while it is being sent.
class AnyEvent {
public:
    template <class T>
    static AnyEvent Of(const T& e) {
        return AnyEvent(typeid(T), std::addressof(e));
    }

    TypeKey type() const { return m_type; }

    /// The event if it was sent as a T, else null.
    template <class T>
    const T* As() const {
        return m_type == typeid(T) ? static_cast<const T*>(m_value) : nullptr;
    }

private:
    AnyEvent(TypeKey type, const void* value) : m_type(type), m_value(value) {}

    TypeKey m_type;
    const void* m_value;
};

template <class T>
class TypeEventSystemUnRegister;

/// Delivers each event to the handlers of the type named in the call, as Platform::Event does: in the order of
/// registration, and an exception reaches the sender. Main thread only.
class TypeEventSystem : public Platform::Mortal {
public:
    /// The handlers of one event type, for diagnosis. The first entry is a handler that does nothing.
    class IRegistrations {
    public:
        virtual ~IRegistrations() = default;
        /// The Delegate::function() of each entry.
        virtual std::vector<const void*> GetMethodInfoList() const = 0;
        int GetCount() const { return static_cast<int>(GetMethodInfoList().size()); }

    private:
        friend class TypeEventSystem;
        virtual void Deliver(const AnyEvent& e) const = 0;
    };

    template <class T>
    class Registrations final : public IRegistrations {
    public:
        Registrations() {
            OnEvent.Add([](const T&) {});
        }

        /// Every entry, also one whose target has ended and which the next registration will prune.
        std::vector<const void*> GetMethodInfoList() const override {
            std::vector<const void*> functions;
            for (const Handler<T>& handler : OnEvent.handlers()) functions.push_back(handler.function());
            return functions;
        }

        Platform::Event<void(const T&)> OnEvent;

    private:
        void Deliver(const AnyEvent& e) const override { OnEvent(*e.As<T>()); }
    };

    using RegistrationMap = tsl::ordered_map<TypeKey, std::shared_ptr<IRegistrations>>;

    TypeEventSystem() = default;
    TypeEventSystem(const TypeEventSystem&) = delete;
    TypeEventSystem& operator=(const TypeEventSystem&) = delete;
    // Ended first, since what a handler captured may use its token as it dies.
    ~TypeEventSystem() { EndLife(); }

    template <class T>
    void Send(const T& e = T()) const {
        Send(AnyEvent::Of(e));
    }

    void Send(const AnyEvent& e) const {
        if (const IRegistrations* registrations = Find(e.type())) registrations->Deliver(e);
    }

    template <class T>
    UnRegisterToken Register(Handler<T> onEvent) {
        if (!Find(typeid(T))) m_eventRegistration.emplace(typeid(T), std::make_shared<Registrations<T>>());
        Find<T>()->OnEvent.Add(onEvent);
        return std::make_shared<TypeEventSystemUnRegister<T>>(this, std::move(onEvent));
    }

    /// Takes out the handler's latest registration, if it has one.
    template <class T>
    void UnRegister(const Handler<T>& onEvent) {
        if (Registrations<T>* registrations = Find<T>()) registrations->OnEvent.Remove(onEvent);
    }

    /// An entry stays when its handlers have left.
    const RegistrationMap& GetAllRegistrations() const { return m_eventRegistration; }

private:
    friend class IArchitecture;

    IRegistrations* Find(TypeKey type) const {
        const auto found = m_eventRegistration.find(type);
        return found == m_eventRegistration.end() ? nullptr : found->second.get();
    }

    template <class T>
    Registrations<T>* Find() const {
        return static_cast<Registrations<T>*>(Find(typeid(T)));
    }

    void Clear() { RegistrationMap().swap(m_eventRegistration); }

    RegistrationMap m_eventRegistration;
};

/// The operations are templates and cannot be virtual, so the class is its own interface.
using ITypeEventSystem = TypeEventSystem;

/// Equal to every token for the same handler on the same event system.
template <class T>
class TypeEventSystemUnRegister final : public IUnRegister {
public:
    TypeEventSystemUnRegister(ITypeEventSystem* system, Handler<T> onEvent)
        : TypeEventSystem(system), OnEvent(std::move(onEvent)) {}

    void UnRegister() override {
        const Handler<T> handler = std::exchange(OnEvent, nullptr);
        if (const auto system = std::exchange(TypeEventSystem, nullptr)) system->template UnRegister<T>(handler);
    }

    bool Equals(const IUnRegister& other) const override {
        const auto* token = dynamic_cast<const TypeEventSystemUnRegister*>(&other);
        return token && token->TypeEventSystem.get() == TypeEventSystem.get() && token->OnEvent == OnEvent;
    }

    Platform::Weak<ITypeEventSystem> TypeEventSystem;
    Handler<T> OnEvent;
};

}  // namespace Mosk::Framework
