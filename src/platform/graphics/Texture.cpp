#include "platform/graphics/Texture.h"

#include <stdexcept>

#include "platform/base/RunLocal.h"

namespace Platform {

const Ref<Texture>& Texture::White() {
    static RunLocal<Ref<Texture>> white;
    if (!*white) white = Make<Texture>(Bitmap(1, 1, Color32::White()));
    return *white;
}

Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : Texture(Bitmap(width, height), format, mipmaps) {}

Texture::Texture(Bitmap bitmap, TextureFormat format, bool mipmaps) : m_format(format), m_mipmaps(mipmaps) {
    this->bitmap(std::move(bitmap));
}

void Texture::bitmap(Bitmap bitmap) {
    if (bitmap.pixels().empty()) throw std::invalid_argument("a texture needs at least one pixel");
    m_bitmap = std::move(bitmap);
    m_firstChangedRow = 0;
    m_endOfChangedRows = height();
    MarkChanged();
}

void Texture::Copy(const Bitmap& source, PixelRect area, int x, int y) {
    const PixelRect written = m_bitmap.Copy(source, area, x, y);
    if (written.height == 0) return;
    const int end = written.y + written.height;
    m_firstChangedRow = changed() ? std::min(m_firstChangedRow, written.y) : written.y;
    m_endOfChangedRows = changed() ? std::max(m_endOfChangedRows, end) : end;
    MarkChanged();
}

void Texture::Teardown() {
    DeviceResource::Teardown();
    m_bitmap = {};
}

}  // namespace Platform
