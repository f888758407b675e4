#include "diagnostics/DiagnosticsTypes.h"

#include "diagnostics/BatteryReport.h"
#include "diagnostics/DebugMgr.h"
#include "diagnostics/DebugPanels.h"
#include "diagnostics/FPSComponent.h"
#include "diagnostics/PerformanceTest.h"
#include "platform/assets/TypeTable.h"

// Static rather than in an unnamed namespace, where the table's lookup would not see it.
static void ReadFields(Platform::Fields& fields, FPSComponent& overlay) {
    fields.Read("updateInterval", overlay.updateInterval, 0.01f, 60.0f);
}

namespace QelEngine {

void AddDiagnosticsTypes(Platform::TypeTable& types) {
    types.Add<Manager::DebugResources>("DebugResources");
    types.Add<Dovra::DevelopmentTool::Battery::BatteryReport>("BatteryReport");
    types.Add<LogConsole>("LogConsole");
    types.Add<HierarchyViewer>("HierarchyViewer");
    types.Add<PerformanceTest>("PerformanceTest");
    types.Add<FPSComponent>("FPSComponent");
}

}  // namespace QelEngine
