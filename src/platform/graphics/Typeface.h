#pragma once

#include <memory>

#include "platform/graphics/Bitmap.h"

namespace Platform {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

/// The outlines of a TrueType or OpenType file, or of the first face of a collection. A plain value, which a worker
/// may open. Sizes are pixels to the em.
class Typeface {
public:
    struct Glyph {
        /// White, with the coverage as alpha. Without pixels for white space.
        Bitmap picture;
        /// From the pen on the baseline to the picture's bottom left.
        int left = 0, bottom = 0;
        int advance = 0;
    };

    static Result<Typeface> Open(Bytes file);

    Typeface(Typeface&&) noexcept;
    Typeface& operator=(Typeface&&) noexcept;
    ~Typeface();

    bool Has(char32_t character) const;
    /// A character that the face lacks is drawn as its placeholder, and a control character as nothing.
    Glyph Render(char32_t character, int size, FontStyle style);

    /// In ems: how far the face reaches above the baseline, and the distance from one baseline to the next.
    float ascent() const;
    float lineHeight() const;

private:
    struct State;
    explicit Typeface(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

}  // namespace Platform
