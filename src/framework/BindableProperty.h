#pragma once

#include <cmath>
#include <concepts>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/TypeEventSystem.h"
#include "platform/base/Text.h"

namespace Mosk::Framework {

/// A value that can be read and watched. Handlers run inside the write, and their exceptions reach the writer.
template <class T>
class IReadonlyBindableProperty {
public:
    virtual ~IReadonlyBindableProperty() = default;

    virtual const T& Value() const = 0;
    /// Calls the handler with the present value, then registers it.
    virtual UnRegisterToken RegisterWithInitValue(Handler<T> action) const = 0;
    virtual void UnRegister(const Handler<T>& onValueChanged) const = 0;
    virtual UnRegisterToken Register(Handler<T> onValueChanged) const = 0;
};

template <class T>
class IBindableProperty : public IReadonlyBindableProperty<T> {
public:
    using IReadonlyBindableProperty<T>::Value;

    /// Stores the value and tells the handlers, unless it equals the present one. NaN equals NaN here, and values
    /// without an `==` always differ.
    virtual void Value(T value) = 0;
    virtual void SetValueWithoutEvent(T newValue) = 0;
};

template <class T>
class BindablePropertyUnRegister;

/// Main thread only.
template <class T>
class BindableProperty : public IBindableProperty<T>, public Platform::Mortal {
public:
    explicit BindableProperty(T defaultValue = T()) : m_value(std::move(defaultValue)) {}
    // Ended first, since what a handler captured may use its token as it dies.
    ~BindableProperty() override { EndLife(); }

    const T& Value() const override { return m_value; }
    operator const T&() const { return Value(); }

    void Value(T value) override {
        if (Same(value, m_value)) return;
        // The handlers get the argument and not the member, which one of them may write again.
        m_value = value;
        m_onValueChanged(value);
    }

    void SetValueWithoutEvent(T newValue) override { m_value = std::move(newValue); }

    UnRegisterToken RegisterWithInitValue(Handler<T> action) const override {
        action(T(m_value));
        return Register(std::move(action));
    }

    void UnRegister(const Handler<T>& onValueChanged) const override { m_onValueChanged.Remove(onValueChanged); }

    UnRegisterToken Register(Handler<T> onValueChanged) const override {
        m_onValueChanged.Add(onValueChanged);
        auto token = std::make_shared<BindablePropertyUnRegister<T>>();
        token->BindableProperty(this);
        token->OnValueChanged(std::move(onValueChanged));
        return token;
    }

    /// The value, or what it points to, as fmt prints it; "null" for no value; else the name of its type.
    std::string ToString() const { return TextOf(m_value); }

private:
    static bool Same(const T& a, const T& b) {
        if constexpr (std::floating_point<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else if constexpr (std::equality_comparable<T>) {
            return a == b;
        } else {
            return false;
        }
    }

    template <class V>
    static std::string TextOf(const V& value) {
        if constexpr (requires { !value, *value; }) {
            if (!value) return "null";
            if constexpr (std::convertible_to<V, const char*>) {
                return value;
            } else {
                return TextOf(*value);
            }
        } else if constexpr (fmt::is_formattable<V>::value) {
            return fmt::format("{}", value);
        } else if constexpr (std::is_enum_v<V>) {
            return fmt::to_string(fmt::underlying(value));
        } else {
            return Platform::TypeName(typeid(value));
        }
    }

    T m_value;
    mutable Platform::Event<void(const T&)> m_onValueChanged;
};

/// Equal only to itself.
template <class T>
class BindablePropertyUnRegister final : public IUnRegister {
public:
    using Property = const Framework::BindableProperty<T>;

    Property* BindableProperty() const { return m_property.get(); }
    void BindableProperty(Property* property) { m_property = property; }
    const Handler<T>& OnValueChanged() const { return m_handler; }
    void OnValueChanged(Handler<T> handler) { m_handler = std::move(handler); }

    void UnRegister() override {
        const Handler<T> handler = std::exchange(m_handler, nullptr);
        if (const auto property = std::exchange(m_property, nullptr)) property->UnRegister(handler);
    }

private:
    Platform::Weak<Property> m_property;
    Handler<T> m_handler;
};

}  // namespace Mosk::Framework
