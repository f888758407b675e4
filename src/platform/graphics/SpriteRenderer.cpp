#include "platform/graphics/SpriteRenderer.h"

#include "platform/base/RunLocal.h"

namespace Platform {

Roster<SpriteRenderer>& SpriteRenderer::All() {
    static RunLocal<Roster<SpriteRenderer>> all;
    return *all;
}

}  // namespace Platform
