#pragma once

#include "platform/scene/SceneObject.h"

/// Makes its object survive scene loads.
class DonDesGo final : public Platform::Component {
private:
    void OnCreate() override { sceneObject()->KeepAcrossScenes(); }
};
