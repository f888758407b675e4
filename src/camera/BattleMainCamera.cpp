/*
 * Sizes and shakes the battle view and publishes its camera in one shared record, which the static
 * getters read. OnCreate publishes, OnFirstFrame looks up the noise channel and sizes the view,
 * OnFrame runs a shake down, and OnDestroy withdraws the camera. Sizes flow from CalcScreenRadio
 * through AdjustCameraSize to the rig, or to the camera itself when there is no rig.
 */
#include "camera/BattleMainCamera.h"

#include "core/Hub.h"
#include "core/TimelineMgr.h"
#include "platform/assets/Fields.h"
#include "platform/async/Time.h"
#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

namespace {

struct Published {
    Weak<BattleMainCamera> instance;
    Weak<Camera> camera;
    float orthoSize = 7.5f;
};

RunLocal<Published> s_published;

// Wider screens than this, tablets and landscape, are sized as the common phone shape below.
constexpr double kWidestRatio = 0.7;
constexpr float kWideScreenRatio = 0.545f;

}  // namespace

Ref<BattleMainCamera> BattleMainCamera::Instance() {
    return s_published->instance.get();
}

Ref<Camera> BattleMainCamera::BattleCamera() {
    return s_published->camera.get();
}

float BattleMainCamera::CurrentOrthoSize() {
    return s_published->orthoSize;
}

void BattleMainCamera::OnCreate() {
    // Published first, because CalcScreenRadio reads the camera through BattleCamera().
    s_published->instance = this;
    s_published->camera = sceneObject()->GetComponent<Camera>().get();
    CalcScreenRadio();
}

void BattleMainCamera::OnFirstFrame() {
    m_noise = m_virtualCamera ? m_virtualCamera->sceneObject()->GetComponent<NoiseChannel>() : nullptr;
    AdjustCameraSize();
}

void BattleMainCamera::OnFrame() {
    if (!BattleCamera() || m_shakeTimer <= 0) return;
    const float dt = ScaledDeltaTime();
    m_shakeTimer -= dt;
    // A frame without game time also silences the noise, so a paused game doesn't shake.
    if ((dt <= 0 || m_shakeTimer <= 0) && m_noise) {
        m_noise->amplitudeGain = 0;
        m_noise->frequencyGain = 0;
    }
}

void BattleMainCamera::OnDestroy() {
    // A newer battle camera may already have taken the statics over; its HUD must not vanish with this one.
    if (s_published->instance.get() == this) {
        // orthoSize stays, so CurrentOrthoSize() goes on giving the last size.
        s_published->instance = nullptr;
        s_published->camera = nullptr;
    }
}

float BattleMainCamera::ScaledDeltaTime() {
    if (const auto* ticker = QelEngine::Hub::Get<QelEngine::Manager::TimelineMgr>()) {
        return ticker->GetDeltaTime(QelEngine::QelConst::eTimeScale::scale, 0);
    }
    return Time::deltaTime();
}

void BattleMainCamera::CalcScreenRadio() {
    const Ref<Camera> camera = BattleCamera();
    const Device& device = Device::Current();
    m_lastWidth = camera ? float(camera->pixelWidth()) : float(device.screenWidth);
    m_lastHeight = camera ? float(camera->pixelHeight()) : float(device.screenHeight);
    // Without a height the ratio counts as 1.0, which is above 0.7 and so becomes 0.545.
    const double ratio = m_lastHeight > 0 ? double(m_lastWidth) / m_lastHeight : 1.0;
    m_screenRadio = ratio > kWidestRatio ? kWideScreenRatio : float(ratio);
}

void BattleMainCamera::AdjustCameraSize() {
    if (!AutoAdjustCameraSize) return;
    CalcScreenRadio();
    // A camera without pixels is sized as the widest shape, so no size becomes infinite.
    const float ratio = m_screenRadio > 0 ? m_screenRadio : kWideScreenRatio;
    // An orthographic size is half the view's height, and the height is the width divided by the
    // ratio. With 8.4 units, a 1080 x 2400 screen (0.45) gives 9.33; a 1536 x 2048 one (0.75,
    // taken as 0.545) gives 7.71.
    s_published->orthoSize = UnitInScreen / (2 * ratio);
    if (m_virtualCamera) {
        SetCameraSize(CurrentOrthoSize());
    } else if (const Ref<Camera> camera = BattleCamera()) {
        // Child cameras aren't resized on this path.
        camera->orthographicSize = CurrentOrthoSize();
    }
}

void BattleMainCamera::SetCameraSize(float size) {
    if (m_virtualCamera) m_virtualCamera->m_Lens.OrthographicSize = size;
    if (m_confiner2D) m_confiner2D->InvalidateCache();
    for (const Ref<Camera>& child : m_childCamera) {
        if (child) child->orthographicSize = size;
    }
}

void BattleMainCamera::ShakeCamera(float duration, float amplitude, float frequency) {
    // The gains hold steady for the whole shake; OnFrame cuts them to 0 at its end instead of
    // fading them.
    m_shakeTimer = duration;
    if (m_noise) {
        m_noise->amplitudeGain = amplitude;
        m_noise->frequencyGain = frequency;
    }
}

void BattleMainCamera::Read(Fields& fields) {
    fields.Read("virtualCamera", m_virtualCamera);
    fields.Read("childCamera", m_childCamera);
    fields.Read("confiner2D", m_confiner2D);
    fields.Read("AutoAdjustCameraSize", AutoAdjustCameraSize);
    fields.Read("UnitInScreen", UnitInScreen, 0.001f, 1e6f);
}
