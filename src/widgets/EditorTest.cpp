#include "widgets/EditorTest.h"

#include "platform/async/Time.h"
#include "platform/scene/Transform.h"

void EditorTest::OnFrame() {
    transform()->Rotate({0, 0, rotationSpeed * Platform::Time::deltaTime()});
}
