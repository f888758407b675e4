#pragma once

#include "platform/assets/TypeTable.h"

// The readers of the types that stand below this folder, and so cannot have a Read of their own.
namespace Platform {

void AddGraphicsTypes(TypeTable& types);
void AddUiTypes(TypeTable& types);

/// "sprite" is a reference; beside an "atlas" tag it is a name in that atlas, which is requested at the first draw.
template <class ShowsSprite>
void ReadSprite(Fields& fields, ShowsSprite& component) {
    if (const Field* atlas = fields.Find("atlas")) {
        component.ShowFromAtlas(atlas->As<std::string>(), fields.Require("sprite").As<std::string>());
    } else {
        component.sprite(fields.Get("sprite", component.sprite()));
    }
}

}  // namespace Platform
