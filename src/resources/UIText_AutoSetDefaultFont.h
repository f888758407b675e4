#pragma once

#include "platform/scene/Component.h"

/// At its first frame, gives the text on its object what DefaultFont holds then, even if that is null.
class UIText_AutoSetDefaultFont final : public Platform::Component {
private:
    void OnFirstFrame() override;
};
