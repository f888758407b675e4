#pragma once

#include <string>

#include "framework/BootSingleton.h"
#include "platform/graphics/Camera.h"

// Small components that fit cameras and canvases to the screen's shape, against a 1080 x 1920 portrait design. Each
// acts once, from the callback that its comment names.

/// At creation: on a screen narrower than the design, widens the orthographic view of the camera on its object so
/// that the design's width stays in view; on any other screen adds a PadCameraFix.
class BattleCameraFov : public Platform::Component {
public:
    float m_designHeight = 1920;
    float m_designWidth = 1080;
    Ref<Platform::Camera> m_camera;

    float DesignAspect() const { return m_designWidth / m_designHeight; }

private:
    void OnCreate() override;
};

/// At its first frame: fits the viewport of the camera on its object to a `m_scaleWithWidth` by `m_scaleWithHight`
/// shape, with bars left and right on a portrait screen and above and below on any other.
class PadCameraFix : public Platform::Component {
public:
    float m_scaleWithWidth = 9;
    float m_scaleWithHight = 16;
    Ref<Platform::Camera> m_mainCamera;
    // The last fit: the shares of the screen, and the sizes in pixels that the shape calls for.
    float m_rectHight = 0;
    float m_rectwidth = 0;
    float m_widthShoudSize = 0;
    float m_heightShoudSize = 0;

    void ScreeneResolution();

private:
    void OnFirstFrame() override { ScreeneResolution(); }
};

/// At its first frame: lets the canvas scaler on its object match the width on screens narrower than 9:16, and the
/// height on all others.
class PadUIFix : public Platform::Component {
    void OnFirstFrame() override;
};

/// At its first frame: makes the canvas on its object draw through the UI's stage camera.
class AutoSetCamera : public Platform::Component {
    void OnFirstFrame() override;
};

/// Moves the sprites of an object and of those below it to another sorting layer.
class ChangeRenderLayer : public Platform::Component {
public:
    /// Every sprite renderer on an active object from here down.
    void ChangeSortingLayer(const std::string& layer);
};

namespace Tolvane {

/// Remembers the camera on its object, from its first frame, as a component singleton.
class SafetyCamera : public BootSingleton<SafetyCamera> {
public:
    Ref<Platform::Camera> curCamera;

private:
    void OnFirstFrame() override;
};

}  // namespace Tolvane
