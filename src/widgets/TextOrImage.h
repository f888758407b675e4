#pragma once

#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform {
class Fields;
}

/// Shows its image widget while it has a path, and its text widget otherwise. It fills neither: whoever sets the path
/// supplies the picture and its colour.
class TextOrImage : public Platform::Component {
public:
    Ref<Platform::Text> mText;
    Ref<Platform::Image> mImage;

    const std::string& text() const { return mTextStr; }
    /// A different text refreshes.
    void text(std::string text);

    std::string path() const { return mImagePath.value_or(""); }
    /// A different path makes the image transparent and refreshes. The first path always counts as different.
    void path(std::string path);

    void Refresh();

    void Read(Platform::Fields& fields);

private:
    std::string mTextStr = "Skip";
    std::optional<std::string> mImagePath;
};
