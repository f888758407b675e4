#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace Platform {

class AndroidBridge;
class AndroidObject;

/// An argument or a result of a call to Android. A method without a result answers null.
using AndroidValue =
    std::variant<std::nullptr_t, bool, std::int32_t, std::int64_t, float, double, std::string, AndroidObject>;
using AndroidArguments = std::span<const AndroidValue>;

/// No bridge, a null object, a missing class or member, a result of another type, or an error raised on Android's side.
struct AndroidError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A handle to an Android object, or to a class for its static members. It is released when its last copy goes.
/// Whatever fails throws AndroidError. Main thread only.
///
///     const auto process = AndroidObject::FindClass("android.os.Process");
///     process.Call("killProcess", process.Call<int>("myPid"));
class AndroidObject {
public:
    /// The bridge's own name for a handle.
    using Id = std::uintptr_t;

    AndroidObject() = default;

    static AndroidObject FindClass(std::string_view name);

    explicit operator bool() const { return m_handle != nullptr; }
    Id id() const;

    /// A new object of this class.
    template <class... Args>
    AndroidObject New(const Args&... args) const;

    /// R is void or one of the types of AndroidValue. Null reads as a null object or as the empty text.
    template <class R = void, class... Args>
    R Call(std::string_view method, const Args&... args) const;
    AndroidValue CallWith(std::string_view method, AndroidArguments args) const;

    template <class R>
    R Field(std::string_view name) const;

private:
    friend class AndroidBridge;
    struct Handle;

    AndroidBridge& BridgeFor(std::string_view member) const;

    template <class R>
    static R Convert(AndroidValue value, std::string_view member);

    std::shared_ptr<const Handle> m_handle;
};

/// The way to Android's classes and objects, which a Device offers. It lives as long as any of its handles.
class AndroidBridge : public std::enable_shared_from_this<AndroidBridge> {
public:
    virtual ~AndroidBridge() = default;

    virtual AndroidObject FindClass(std::string_view name) = 0;
    virtual AndroidObject New(AndroidObject::Id type, AndroidArguments args) = 0;
    virtual AndroidValue Call(AndroidObject::Id target, std::string_view method, AndroidArguments args) = 0;
    virtual AndroidValue Field(AndroidObject::Id target, std::string_view name) = 0;
    virtual void Release(AndroidObject::Id handle) noexcept = 0;

protected:
    /// Hands a new handle over; Release is called for it exactly once.
    AndroidObject Adopt(AndroidObject::Id handle);
};

/// The class on the app's Android side that hosts the engine.
inline constexpr std::string_view kAndroidPlayerClass = "org.qelengine.host.EnginePlayer";

/// The running activity. Throws when there is none.
AndroidObject CurrentActivity(const AndroidObject& player = AndroidObject::FindClass(kAndroidPlayerClass));

template <class... Args>
AndroidObject AndroidObject::New(const Args&... args) const {
    return BridgeFor("the constructor").New(id(), std::initializer_list<AndroidValue>{args...});
}

template <class R, class... Args>
R AndroidObject::Call(std::string_view method, const Args&... args) const {
    AndroidValue result = CallWith(method, std::initializer_list<AndroidValue>{args...});
    if constexpr (!std::is_void_v<R>) return Convert<R>(std::move(result), method);
}

template <class R>
R AndroidObject::Field(std::string_view name) const {
    return Convert<R>(BridgeFor(name).Field(id(), name), name);
}

template <class R>
R AndroidObject::Convert(AndroidValue value, std::string_view member) {
    if (R* result = std::get_if<R>(&value)) return std::move(*result);
    if (std::is_class_v<R> && std::holds_alternative<std::nullptr_t>(value)) return R();
    throw AndroidError("Android: " + std::string(member) + " answered a value of another type");
}

}  // namespace Platform
