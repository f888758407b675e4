#include "widgets/TextOrImage.h"

#include "platform/assets/Fields.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

void TextOrImage::text(std::string text) {
    if (text == mTextStr) return;
    mTextStr = std::move(text);
    Refresh();
}

void TextOrImage::path(std::string path) {
    if (path == mImagePath) return;
    mImagePath = std::move(path);
    if (mImage) mImage->color = {0, 0, 0, 0};
    Refresh();
}

// Authored values are taken as they stand: what is shown changes only when the properties are written.
void TextOrImage::Read(Fields& fields) {
    fields.Read("mText", mText);
    fields.Read("mImage", mImage);
    fields.Read("mTextStr", mTextStr);
    fields.Read("mImagePath", mImagePath);
}

void TextOrImage::Refresh() {
    const bool showImage = !path().empty();
    if (mImage) mImage->sceneObject()->active(showImage);
    if (mText) mText->sceneObject()->active(!showImage);
}
