#include "diagnostics/DebugMgr.h"

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "platform/assets/Fields.h"
#include "platform/assets/Resources.h"
#include "platform/base/RunLocal.h"
#include "platform/ui/Canvas.h"

using namespace Platform;

namespace QelEngine::Manager {

namespace {

RunLocal<Ref<DebugResources>> s_instance;

}  // namespace

Ref<DebugResources> DebugResources::Instance() {
    *s_instance = Resources::Load<DebugResources>(std::string(kAddress));
    return *s_instance;
}

void DebugResources::Read(Fields& fields) {
    fields.Read("DebugConsole", DebugConsole);
    fields.Read("HierarchyViewer", HierarchyViewer);
    fields.Read("BatteryReport", BatteryReport);
}

void DebugMgr::Init() {
    const Ref<SceneObject> holder = SceneObject::Find(kUiCameraObject);
    m_uiCamera = holder ? holder->GetComponent<Camera>() : nullptr;
    const BaseGameCfg* config = Hub::Get<BaseGameCfg>();
    const GameKeyCfg* channel = config ? config->GameKeyCfg.get() : nullptr;
    if (!channel) return;
    if (channel->openDebugConsole) CreateDebugConsole();
    if (channel->openHierarchyViewer) CreateHierarchyViewer();
}

void DebugMgr::Dispose() {
    Destroy(m_debugConsole);
    Destroy(m_hierarchyViewer);
}

void DebugMgr::Create(Overlay overlay, Template from) {
    if (this->*overlay) return;
    const Ref<DebugResources> resources = DebugResources::Instance();
    const Ref<SceneObject> made =
        resources && resources.get()->*from ? (resources.get()->*from)->Instantiate() : nullptr;
    if (!made) return;
    if (const auto canvas = made->GetComponent<Canvas>()) canvas->camera = m_uiCamera.get();
    this->*overlay = made;
}

void DebugMgr::Show(Overlay overlay, Template from) {
    Create(overlay, from);
    if (this->*overlay) (this->*overlay)->active(true);
}

void DebugMgr::Hide(Overlay overlay) const {
    if (this->*overlay) (this->*overlay)->active(false);
}

void DebugMgr::Switch(Overlay overlay, Template from) {
    if (!(this->*overlay) || !(this->*overlay)->activeInHierarchy()) {
        Show(overlay, from);
    } else {
        Hide(overlay);
    }
}

void DebugMgr::CreateDebugConsole() {
    Create(&DebugMgr::m_debugConsole, &DebugResources::DebugConsole);
}

void DebugMgr::CreateHierarchyViewer() {
    Create(&DebugMgr::m_hierarchyViewer, &DebugResources::HierarchyViewer);
}

void DebugMgr::CreateBatteryReport() {
    Create(&DebugMgr::m_batteryReport, &DebugResources::BatteryReport);
    if (m_batteryReport) m_batteryReport->KeepAcrossScenes();
}

void DebugMgr::ShowDebugConsole() {
    Show(&DebugMgr::m_debugConsole, &DebugResources::DebugConsole);
}

void DebugMgr::ShowHierarchyViewer() {
    Show(&DebugMgr::m_hierarchyViewer, &DebugResources::HierarchyViewer);
}

void DebugMgr::ShowBatteryReport() {
    CreateBatteryReport();
    Show(&DebugMgr::m_batteryReport, &DebugResources::BatteryReport);
}

void DebugMgr::HideDebugConsole() {
    Hide(&DebugMgr::m_debugConsole);
}

void DebugMgr::HideHierarchyViewer() {
    Hide(&DebugMgr::m_hierarchyViewer);
}

void DebugMgr::HideBatteryReport() {
    Hide(&DebugMgr::m_batteryReport);
}

void DebugMgr::DebugConsoleSwitch() {
    Switch(&DebugMgr::m_debugConsole, &DebugResources::DebugConsole);
}

void DebugMgr::HierarchyViewerSwitch() {
    Switch(&DebugMgr::m_hierarchyViewer, &DebugResources::HierarchyViewer);
}

void DebugMgr::BatteryReportSwitch() {
    if (!m_batteryReport || !m_batteryReport->activeInHierarchy()) {
        ShowBatteryReport();
    } else {
        HideBatteryReport();
    }
}

}  // namespace QelEngine::Manager
