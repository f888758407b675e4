#pragma once

#include <memory>

#include "platform/base/Object.h"

namespace Platform {

/// What a render device keeps for one resource. It may outlive the device.
class DeviceCopy {
public:
    DeviceCopy() = default;
    DeviceCopy(const DeviceCopy&) = delete;
    virtual ~DeviceCopy() = default;

protected:
    bool deviceGone() const { return m_device.ended(); }

private:
    friend class RenderDevice;

    LifeWatch m_device;
};

/// An object that the render device copies when it is first drawn, and again after each change. The copy is freed
/// with the object.
class DeviceResource : public Object {
protected:
    bool changed() const { return m_changed; }
    void MarkChanged() { m_changed = true; }

    void Teardown() override { m_copy.reset(); }

private:
    friend class RenderDevice;

    mutable std::unique_ptr<DeviceCopy> m_copy;
    mutable bool m_changed = true;
};

}  // namespace Platform
