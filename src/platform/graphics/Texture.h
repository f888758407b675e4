#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DeviceResource.h"

namespace Platform {

/// The channels that a texture shows. Those that it lacks are drawn as full.
enum class TextureFormat { RGBA32, RGB24, Alpha8 };

enum class TextureFilter { Point, Bilinear };

/// A picture to draw with. Its pixels stay in memory; (0, 0) is the bottom left, in pixels as in texture coordinates,
/// and coordinates beyond the edge repeat the edge.
class Texture final : public DeviceResource {
public:
    /// The plain white that is drawn where no texture is given.
    static const Ref<Texture>& White();

    /// Transparent. Throws unless Bitmap::IsValidSize.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false);
    explicit Texture(Bitmap bitmap, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false);

    /// 0 once destroyed.
    int width() const { return m_bitmap.width(); }
    int height() const { return m_bitmap.height(); }
    TextureFormat format() const { return m_format; }
    bool mipmaps() const { return m_mipmaps; }

    TextureFilter filter = TextureFilter::Bilinear;

    const Bitmap& bitmap() const { return m_bitmap; }
    /// Replaces the picture and the size. Throws on one without pixels.
    void bitmap(Bitmap bitmap);

    /// Copies an area of the source to (x, y), as far as it lies within both.
    void Copy(const Bitmap& source, PixelRect area, int x, int y);

    /// The rows written since the device last took its copy.
    PixelRect changedRows() const { return {0, m_firstChangedRow, width(), m_endOfChangedRows - m_firstChangedRow}; }

private:
    void Teardown() override;

    Bitmap m_bitmap;
    TextureFormat m_format;
    bool m_mipmaps;
    int m_firstChangedRow = 0;
    int m_endOfChangedRows = 0;
};

}  // namespace Platform
