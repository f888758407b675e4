#pragma once

#include <vector>

#include "platform/graphics/CameraRig.h"

namespace Platform {
class Fields;
}

/// The component on the battle view's orthographic camera. It publishes the camera to the HUD and to the input
/// manager, sizes the view so that `UnitInScreen` world units span the screen's width, hands that size to the rig, its
/// confiner and the child cameras, and shakes the view through the rig's noise channel on game time.
///
/// It stands on the camera's own object. The rig (`m_virtualCamera`, with a NoiseChannel on its object) moves and
/// shakes the camera; without one the component sizes the camera itself, and a shake does nothing. Main thread only.
class BattleMainCamera : public Platform::Component {
public:
    /// The live component, and the camera on its object; null when none is live.
    static Ref<BattleMainCamera> Instance();
    static Ref<Platform::Camera> BattleCamera();
    /// The orthographic size last computed; 7.5 before any.
    static float CurrentOrthoSize();

    Ref<Platform::VirtualCamera> m_virtualCamera;
    /// Cameras that take the same orthographic size.
    std::vector<Ref<Platform::Camera>> m_childCamera;
    Ref<Platform::Confiner2D> m_confiner2D;
    bool AutoAdjustCameraSize = true;
    /// World units across the screen's width.
    float UnitInScreen = 8.4f;

    /// Works out the width to height ratio used for sizing: the camera's own, or 0.545 for anything wider than 0.7.
    void CalcScreenRadio();
    /// Sizes the view, unless AutoAdjustCameraSize is off.
    void AdjustCameraSize();
    /// Sets the lens, invalidates the confiner's cache, and sizes each child camera alike.
    void SetCameraSize(float size);
    /// Shakes for seconds of game time; a new shake replaces the running one.
    void ShakeCamera(float duration, float amplitude, float frequency);

    float screenRadio() const { return m_screenRadio; }
    float shakeTimer() const { return m_shakeTimer; }
    const Ref<Platform::NoiseChannel>& noise() const { return m_noise; }

    void Read(Platform::Fields& fields);

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

    /// This frame's game time: the hub's scaled frame time, or the engine's without a hub.
    static float ScaledDeltaTime();

    Ref<Platform::NoiseChannel> m_noise;
    float m_screenRadio = 0;
    float m_lastWidth = 0;
    float m_lastHeight = 0;
    float m_shakeTimer = 0;
};
