#include "framework/UnRegister.h"

#include <algorithm>

#include "framework/Required.h"
#include "platform/base/Console.h"

namespace Mosk::Framework {

void UnRegisterOnDestroyTrigger::AddUnRegister(UnRegisterToken unRegister) {
    const IUnRegister& added = Detail::Required(unRegister, "unRegister");
    if (std::ranges::none_of(m_unRegisters, [&](const UnRegisterToken& held) { return held->Equals(added); })) {
        m_unRegisters.push_back(std::move(unRegister));
    }
}

// Not OnDestroy, which never comes to an object that was inactive all its life.
void UnRegisterOnDestroyTrigger::Teardown() {
    Platform::Console::Guard([this] { UnRegisterAll(); });
    Component::Teardown();
}

void UnRegisterOnDestroyTrigger::UnRegisterAll() {
    // By index, since a token may add another.
    for (std::size_t i = 0; i < m_unRegisters.size(); ++i) m_unRegisters[i]->UnRegister();
    m_unRegisters.clear();
}

void UnRegisterExtension::UnRegisterWhenGameObjectDestroyed(UnRegisterToken unRegister,
                                                            const Ref<Platform::SceneObject>& object) {
    if (object->destroyed()) {
        Detail::Required(unRegister, "unRegister").UnRegister();
    } else {
        object->GetOrAddComponent<UnRegisterOnDestroyTrigger>()->AddUnRegister(std::move(unRegister));
    }
}

}  // namespace Mosk::Framework
