/*
 * Registers the camera and screen-fit components under the names that authored data uses, and
 * supplies field readers for two of them with the ranges their arithmetic needs.
 */
#include "camera/CameraTypes.h"

#include "camera/BattleMainCamera.h"
#include "camera/ScreenFit.h"
#include "platform/assets/TypeTable.h"

// Static rather than in an unnamed namespace, where the table's lookup would not see them.
static void ReadFields(Platform::Fields& fields, BattleCameraFov& fit) {
    // DesignAspect() divides by the height, so the range stays above 0.
    fields.Read("designHeight", fit.m_designHeight, 1.0f, 1e5f);
    fields.Read("designWidth", fit.m_designWidth, 1.0f, 1e5f);
}

static void ReadFields(Platform::Fields& fields, PadCameraFix& fit) {
    // ScreeneResolution() divides by both, so neither range reaches 0.
    fields.Read("scaleWithWidth", fit.m_scaleWithWidth, 0.001f, 1e5f);
    fields.Read("scaleWithHight", fit.m_scaleWithHight, 0.001f, 1e5f);
}

namespace QelEngine {

void AddCameraTypes(Platform::TypeTable& types) {
    types.Add<BattleMainCamera>("BattleMainCamera").Operation("AdjustCameraSize", &BattleMainCamera::AdjustCameraSize);
    types.Add<BattleCameraFov>("BattleCameraFov");
    types.Add<PadCameraFix>("PadCameraFix");
    types.Add<PadUIFix>("PadUIFix");
    types.Add<AutoSetCamera>("AutoSetCamera");
    types.Add<ChangeRenderLayer>("ChangeRenderLayer");
    types.Add<Tolvane::SafetyCamera>("SafetyCamera");
}

}  // namespace QelEngine
