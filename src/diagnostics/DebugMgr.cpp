/*
 * Creates the debug overlays from the objects that a DebugResources asset refers to, and shows,
 * hides or switches them. The public methods for the single overlays only pass a Slot to Create,
 * Show, Hide or Switch, which do the work. Init comes first: it finds the camera that Create hands
 * to each overlay's canvas, and creates the overlays that the configuration asks for.
 */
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

// Loads at every call and overwrites the kept reference, so a null result is not final: the next
// call asks again.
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
    // The camera is already set here, so overlays can still be created on request without a
    // configuration.
    if (!channel) return;
    if (channel->openDebugConsole) CreateDebugConsole();
    if (channel->openHierarchyViewer) CreateHierarchyViewer();
}

void DebugMgr::Dispose() {
    Destroy(m_debugConsole);
    Destroy(m_hierarchyViewer);
}

// A slot names the member that holds the overlay, the resource it is copied from, and whether it
// outlives a scene change.
const DebugMgr::Slot DebugMgr::kConsole{&DebugMgr::m_debugConsole, &DebugResources::DebugConsole, false};
const DebugMgr::Slot DebugMgr::kHierarchy{&DebugMgr::m_hierarchyViewer, &DebugResources::HierarchyViewer, false};
const DebugMgr::Slot DebugMgr::kBattery{&DebugMgr::m_batteryReport, &DebugResources::BatteryReport, true};

void DebugMgr::Create(const Slot& slot) {
    Ref<SceneObject>& overlay = this->*slot.overlay;
    // Makes repeated calls harmless: an existing overlay is kept and no second copy appears.
    if (overlay) return;
    const Ref<DebugResources> resources = DebugResources::Instance();
    const Ref<SceneObject> from = resources ? resources.get()->*slot.from : nullptr;
    // The overlay member stays null here, so a later Create or Show tries again.
    if (!from) return;
    overlay = from->Instantiate();
    if (const auto canvas = overlay->GetComponent<Canvas>()) canvas->camera = m_uiCamera.get();
    if (slot.keepAcrossScenes) overlay->KeepAcrossScenes();
}

void DebugMgr::Show(const Slot& slot) {
    Create(slot);
    // Tested again because Create may have found nothing to copy.
    if (const Ref<SceneObject>& overlay = this->*slot.overlay) overlay->active(true);
}

void DebugMgr::Hide(const Slot& slot) const {
    if (const Ref<SceneObject>& overlay = this->*slot.overlay) overlay->active(false);
}

void DebugMgr::Switch(const Slot& slot) {
    const Ref<SceneObject>& overlay = this->*slot.overlay;
    // A missing overlay counts as hidden, so the first switch creates and shows it.
    if (!overlay || !overlay->activeInHierarchy()) {
        Show(slot);
    } else {
        Hide(slot);
    }
}

// Unlike ShowDebugConsole, this leaves the active state of the overlay as it is.
void DebugMgr::CreateDebugConsole() {
    Create(kConsole);
}

void DebugMgr::CreateHierarchyViewer() {
    Create(kHierarchy);
}

void DebugMgr::CreateBatteryReport() {
    Create(kBattery);
}

void DebugMgr::ShowDebugConsole() {
    Show(kConsole);
}

void DebugMgr::ShowHierarchyViewer() {
    Show(kHierarchy);
}

void DebugMgr::ShowBatteryReport() {
    Show(kBattery);
}

void DebugMgr::HideDebugConsole() {
    Hide(kConsole);
}

void DebugMgr::HideHierarchyViewer() {
    Hide(kHierarchy);
}

void DebugMgr::HideBatteryReport() {
    Hide(kBattery);
}

void DebugMgr::DebugConsoleSwitch() {
    Switch(kConsole);
}

void DebugMgr::HierarchyViewerSwitch() {
    Switch(kHierarchy);
}

void DebugMgr::BatteryReportSwitch() {
    Switch(kBattery);
}

}  // namespace QelEngine::Manager
