#pragma once

#include <optional>

#include "platform/graphics/Camera.h"

namespace Platform {

/// Keeps the view of a VirtualCamera inside an area. What it allows depends on the size of the view, which it works
/// out once and keeps: call InvalidateCache after the lens changes.
class Confiner2D final : public Component {
public:
    /// In world units.
    Rect boundingShape;

    void InvalidateCache() { m_cache.reset(); }

    /// The centre nearest to `center` at which a view of that half size stays inside. A view larger than the area is
    /// centred on it along that axis.
    Vector2 Confine(Vector2 center, Vector2 halfView);

private:
    struct Allowed {
        Rect shape;
        Vector2 least, most;
    };

    std::optional<Allowed> m_cache;
};

/// Shakes the view of a VirtualCamera: a smooth wandering offset, scaled by the two gains. At an amplitude gain of 0
/// the view stands still.
class NoiseChannel final : public Component {
public:
    /// The offset at an amplitude gain of 1, in world units along x and y.
    Vector2 amplitude{0.25f, 0.25f};
    /// Swings per second at a frequency gain of 1.
    float frequency = 8;

    float amplitudeGain = 0;
    float frequencyGain = 0;

    /// Moves the wave on by seconds of game time, at the present frequency.
    void Advance(float seconds);
    Vector2 Offset() const;

private:
    double m_phase = 0;
};

/// Drives a Camera: each late frame, before drawing, the camera takes this object's position (with its own z), the
/// lens size, the confinement of a Confiner2D and the shake of a NoiseChannel that stand on this object.
class VirtualCamera final : public Component {
public:
    struct Lens {
        /// Half the height of the view, in world units.
        float OrthographicSize = 5;
    };

    Lens m_Lens;
    /// The camera that is driven; none while unset.
    Weak<Camera> output;

private:
    void OnLateFrame() override;
};

}  // namespace Platform
