#pragma once

#include <memory>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace Mosk::Framework {

/// Undoes one registration. Dropping the token leaves the handler registered.
class IUnRegister {
public:
    virtual ~IUnRegister() = default;

    /// Does nothing the second time, or when what the handler listened to is gone.
    virtual void UnRegister() = 0;
    virtual bool Equals(const IUnRegister& other) const { return this == &other; }
};

using UnRegisterToken = std::shared_ptr<IUnRegister>;

/// Unregisters its tokens, in the order of adding, when it is destroyed. One that throws stops the rest.
class UnRegisterOnDestroyTrigger final : public Platform::Component {
public:
    /// A token that equals one already held is ignored.
    void AddUnRegister(UnRegisterToken unRegister);

private:
    void Teardown() override;
    void UnRegisterAll();

    std::vector<UnRegisterToken> m_unRegisters;
};

inline namespace UnRegisterExtension {
/// Ends the registration with the object; at once when that is destroyed already.
void UnRegisterWhenGameObjectDestroyed(UnRegisterToken unRegister, const Ref<Platform::SceneObject>& object);
}  // namespace UnRegisterExtension

}  // namespace Mosk::Framework
