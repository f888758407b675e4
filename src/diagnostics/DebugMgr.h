#pragma once

#include <string_view>

#include "core/BaseMgr.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/SceneObject.h"

namespace Platform {
class Fields;
}

namespace QelEngine::Manager {

/// The templates of the debug overlays, a settings asset among the built-in resources at "Debug/DebugResources".
class DebugResources final : public Platform::Object {
public:
    static constexpr std::string_view kAddress = "Debug/DebugResources";

    /// Loads the asset anew on every call, and keeps what it found; null when there is none.
    static Ref<DebugResources> Instance();

    Ref<Platform::SceneObject> DebugConsole;
    Ref<Platform::SceneObject> HierarchyViewer;
    Ref<Platform::SceneObject> BatteryReport;

    void Read(Platform::Fields& fields);
};

/// Opens, shows and hides the three debug overlays: the log console, the hierarchy viewer and the battery report.
/// An overlay is made once, from its template, on the first call that needs it; hiding only deactivates it. The
/// overlays' canvases draw through the camera of the scene object named kUiCameraObject, when there is one.
///
/// Main thread only. The hub makes the manager, but neither initializes nor disposes it: the gameplay code does.
class DebugMgr final : public Base::BaseMgr {
public:
    static constexpr std::string_view kUiCameraObject = "UICamera";

    /// The camera found by Init; null before, or when the scenes have none.
    const Ref<Platform::Camera>& uiCamera() const { return m_uiCamera; }
    const Ref<Platform::SceneObject>& debugConsole() const { return m_debugConsole; }
    const Ref<Platform::SceneObject>& hierarchyViewer() const { return m_hierarchyViewer; }
    const Ref<Platform::SceneObject>& batteryReport() const { return m_batteryReport; }

    // Each does nothing when its overlay exists, or when the resources lack its template.
    void CreateDebugConsole();
    void CreateHierarchyViewer();
    /// The report is kept across scene loads, and outlives Dispose.
    void CreateBatteryReport();

    void ShowDebugConsole();
    void ShowHierarchyViewer();
    void ShowBatteryReport();

    void HideDebugConsole();
    void HideHierarchyViewer();
    void HideBatteryReport();

    /// Shows the overlay when it is missing or not active in the hierarchy, and hides it otherwise.
    void DebugConsoleSwitch();
    void HierarchyViewerSwitch();
    void BatteryReportSwitch();

    /// Finds the UI camera, then opens the console and the hierarchy viewer when the channel configuration says so.
    void Init() override;
    /// Destroys the console and the hierarchy viewer; the battery report stays.
    void Dispose() override;

private:
    /// One overlay: where the manager keeps it, its template among the resources, and whether it outlives scene loads.
    struct Slot {
        Ref<Platform::SceneObject> DebugMgr::* overlay;
        Ref<Platform::SceneObject> DebugResources::* from;
        bool keepAcrossScenes;
    };
    static const Slot kConsole, kHierarchy, kBattery;

    void Create(const Slot& slot);
    void Show(const Slot& slot);
    void Hide(const Slot& slot) const;
    void Switch(const Slot& slot);

    Ref<Platform::Camera> m_uiCamera;
    Ref<Platform::SceneObject> m_debugConsole;
    Ref<Platform::SceneObject> m_hierarchyViewer;
    Ref<Platform::SceneObject> m_batteryReport;
};

}  // namespace QelEngine::Manager
