#pragma once

#include "platform/graphics/QuadBatch.h"

namespace Platform {

class Canvas;

/// Puts the quads of one Graphic into its canvas's batch. Rectangles and points are in the graphic's own space.
class Painter {
public:
    static constexpr Rect kWholeTexture{0, 0, 1, 1};

    Painter(QuadBatch& batch, const Canvas& canvas, float worldPerPixel, const Matrix4& toWorld, Color color);

    /// Neither transparent nor scaled to nothing.
    bool visible() const { return m_color.a > 0 && m_pixelsPerUnit > 0; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }

    /// The nearest point that falls on a corner between screen pixels, as long as the graphic is not turned.
    Vector2 SnapToPixels(Vector2 point) const;

    /// Plain colour without a texture and a material.
    void Quad(Rect rect, Rect uv, const Ref<Texture>& texture, const Ref<Material>& material = nullptr) const;

    /// Draws the quads so far. Due before a texture that they may use is changed.
    void Flush() const { m_batch.Flush(); }

private:
    QuadBatch& m_batch;
    const Canvas& m_canvas;
    Matrix4 m_toWorld;
    Color32 m_color;
    float m_pixelsPerUnit;
};

}  // namespace Platform
