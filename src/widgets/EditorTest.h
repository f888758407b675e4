#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Fields;
}

/// Spins its object about the z axis, to show by eye that frames are running.
class EditorTest : public Platform::Component {
public:
    /// In degrees per second.
    float rotationSpeed = 100;

    void Read(Platform::Fields& fields);

private:
    void OnFrame() override;
};
