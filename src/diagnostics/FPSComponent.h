#pragma once

#include <optional>

#include "platform/graphics/Immediate.h"
#include "platform/graphics/Pipeline.h"
#include "platform/scene/Component.h"

/// Measures the frame rate every `updateInterval` seconds of real time and, when the channel configuration's ShowFPS
/// is on at its first frame, writes "FPS:… DC:… RS:…" in the top left corner, below the screen's notch: the rate, the
/// draw calls of the last whole frame and the render scale (1 without a pipeline asset). The hub adds it at start.
class FPSComponent : public Platform::Component {
public:
    /// The rate last measured, by any instance.
    static float FPS();

    float GetFPS() const { return m_fps; }
    /// The pixels above the safe area.
    static float FixedHeight();

    /// In seconds.
    float updateInterval = 0.3f;

    bool showing() const { return m_drawCall.has_value(); }
    float drawCalls() const { return m_avgDrawCall; }
    /// What the overlay writes; empty while it shows nothing.
    std::string Line() const;

private:
    /// Reads the device's count of the draw calls in the last whole frame.
    struct DrawCallRecorder {
        int LastValue() const;
    };

    static bool ShowFPS();

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnGui() override;

    double m_lastInterval = 0;
    int m_frames = 0;
    float m_fps = 0;
    Platform::Immediate::LabelStyle m_myStyle;
    Platform::Rect m_rect;
    float m_timeNow = 0;
    float m_avgDrawCall = 0;
    std::optional<DrawCallRecorder> m_drawCall;
    Ref<Platform::PipelineAsset> m_renderPipeline;
};
