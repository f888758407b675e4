/*
 * Ties each id from a bridge to a Handle that copies of an AndroidObject share, so the id is
 * released once, when the last copy goes. A bridge wraps a new id with Adopt; later calls go
 * through BridgeFor, which finds the same bridge again in the Handle and throws for a null object.
 */
#include "platform/device/Android.h"

#include <fmt/core.h>

#include "platform/device/Device.h"

namespace Platform {

struct AndroidObject::Handle {
    Handle(std::shared_ptr<AndroidBridge> owner, Id handle) : bridge(std::move(owner)), id(handle) {}
    Handle(const Handle&) = delete;
    // The body runs before the members are destroyed, so the bridge is still alive here even when
    // this handle holds its last reference.
    ~Handle() { bridge->Release(id); }

    std::shared_ptr<AndroidBridge> bridge;
    Id id;
};

AndroidObject AndroidObject::FindClass(std::string_view name) {
    const auto& bridge = Device::Current().android;
    if (!bridge) throw AndroidError(fmt::format("cannot open the class {}: this device has no Android bridge", name));
    return bridge->FindClass(name);
}

AndroidObject::Id AndroidObject::id() const {
    return m_handle ? m_handle->id : 0;
}

AndroidValue AndroidObject::CallWith(std::string_view method, AndroidArguments args) const {
    return BridgeFor(method).Call(id(), method, args);
}

AndroidBridge& AndroidObject::BridgeFor(std::string_view member) const {
    if (!m_handle) throw AndroidError(fmt::format("Android: cannot reach {} of a null object", member));
    return *m_handle->bridge;
}

// The bridge must already be owned by a shared_ptr, or shared_from_this throws std::bad_weak_ptr.
AndroidObject AndroidBridge::Adopt(AndroidObject::Id handle) {
    AndroidObject object;
    object.m_handle = std::make_shared<AndroidObject::Handle>(shared_from_this(), handle);
    return object;
}

AndroidObject CurrentActivity(const AndroidObject& player) {
    auto activity = player.Field<AndroidObject>("currentActivity");
    if (!activity) throw AndroidError("Android: the app has no current activity");
    return activity;
}

}  // namespace Platform
