/*
 * Turns the object by its speed times the frame's duration, so the spin does not depend on the
 * frame rate.
 */
#include "widgets/EditorTest.h"

#include "platform/assets/Fields.h"
#include "platform/async/Time.h"
#include "platform/scene/Transform.h"

void EditorTest::Read(Platform::Fields& fields) {
    fields.Read("rotationSpeed", rotationSpeed);
}

void EditorTest::OnFrame() {
    transform()->Rotate({0, 0, rotationSpeed * Platform::Time::deltaTime()});
}
