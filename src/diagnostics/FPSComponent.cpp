/*
 * Counts frames against real time and turns each finished interval into a rate, kept in the
 * instance and in a value that the instances share. The first frame decides whether a draw-call
 * recorder exists: without one the overlay stays blank even if the configuration is switched on
 * later, while switching it off blanks the overlay at once.
 */
#include "diagnostics/FPSComponent.h"

#include <fmt/core.h>

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "platform/async/Time.h"
#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"
#include "platform/graphics/RenderDevice.h"

using namespace Platform;

namespace {

RunLocal<float> s_fps;

}  // namespace

float FPSComponent::FPS() {
    return *s_fps;
}

float FPSComponent::FixedHeight() {
    const Device& device = Device::Current();
    // A screen 2400 pixels high whose safe area ends at 2300 gives 100.
    return float(device.screenHeight) - device.safeArea().yMax();
}

int FPSComponent::DrawCallRecorder::LastValue() const {
    return RenderDevice::Current().lastFrame().drawCalls;
}

bool FPSComponent::ShowFPS() {
    const BaseGameCfg* config = QelEngine::Hub::Get<BaseGameCfg>();
    return config && config->GameKeyCfg && config->GameKeyCfg->ShowFPS;
}

void FPSComponent::OnFirstFrame() {
    m_renderPipeline = PipelineAsset::Active();
    m_lastInterval = Time::realTime();
    m_frames = 0;
    if (!ShowFPS()) return;
    m_myStyle = {.fontSize = 30, .fontStyle = FontStyle::Bold, .textColor = {1, 0, 0, 1}};
    m_rect = {30, FixedHeight() + 30, 100, 100};
    m_drawCall.emplace();
}

void FPSComponent::OnFrame() {
    ++m_frames;
    const double now = Time::realTime();
    m_timeNow = float(now);
    if (m_lastInterval + updateInterval >= now) return;
    // Dividing by the time really elapsed, not by updateInterval, keeps a late frame from skewing
    // the rate: 20 frames in 0.32 seconds give 62.5.
    m_fps = *s_fps = float(m_frames / (now - m_lastInterval));
    m_frames = 0;
    m_lastInterval = now;
    if (ShowFPS() && m_drawCall) {
        // A count of zero leaves the previous figure standing.
        if (const int drawCalls = m_drawCall->LastValue(); drawCalls > 0) m_avgDrawCall = float(drawCalls);
    }
}

std::string FPSComponent::Line() const {
    if (!m_drawCall || !ShowFPS()) return {};
    const float renderScale = m_renderPipeline ? m_renderPipeline->renderScale : 1;
    return fmt::format("FPS:{0} DC:{1} RS:{2}", fmt::format("{:.0f}", m_fps), m_avgDrawCall, renderScale);
}

void FPSComponent::OnGui() {
    if (const std::string line = Line(); !line.empty()) Immediate::Label(m_rect, line, m_myStyle);
}
