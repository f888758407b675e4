#pragma once

#include "platform/async/Task.h"
#include "platform/base/RunLocal.h"
#include "platform/graphics/Font.h"

/// The engine's built-in font, which is there before any content has been downloaded.
class DefaultFont {
public:
    /// Prepares the font unless it is there already. The task has ended when the call returns.
    static Task<> InitDefaultFont();

    /// Null before InitDefaultFont.
    static Ref<Platform::Font> Get() { return *s_defaultFont; }

private:
    static RunLocal<Ref<Platform::Font>> s_defaultFont;
};
