/*
 * Fetches the platform's default font once and keeps it for later calls.
 */
#include "resources/DefaultFont.h"

RunLocal<Ref<Platform::Font>> DefaultFont::s_defaultFont;

Task<> DefaultFont::InitDefaultFont() {
    if (!*s_defaultFont) s_defaultFont = Platform::Font::Default();
    co_return;
}
