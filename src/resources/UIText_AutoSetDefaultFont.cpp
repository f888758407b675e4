#include "resources/UIText_AutoSetDefaultFont.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "resources/DefaultFont.h"

void UIText_AutoSetDefaultFont::OnFirstFrame() {
    if (const auto text = sceneObject()->GetComponent<Platform::Text>()) text->font = DefaultFont::Get();
}
