#pragma once

#include <memory>
#include <vector>

#include "platform/assets/Bundle.h"
#include "platform/packages/Operation.h"
#include "platform/scene/Scene.h"

namespace Platform {

/// A bundle that a package has opened or is opening, with those who use it.
struct SharedBundle {
    bool inUse() const;

    Task<Result<Ref<Bundle>>> opening;
    int handles = 0;
    /// A scene needs its assets for as long as it is loaded, also when its handle has been released.
    std::vector<Weak<Scene>> scenes;
};

/// One request for an asset, for sub-assets or for a scene. It counts as a user of its bundle until Release, even when
/// nobody holds the handle any more. It always ends in a later frame, and a failure is also a warning on the console.
class PackageHandle final : public Operation {
public:
    /// Turns the asset and the sub-assets of the address into what was asked for.
    using Extract = Delegate<Result<Objects>(const Objects&)>;

    PackageHandle(std::string address, std::shared_ptr<SharedBundle> bundle, Extract extract);

    /// Nothing while the request is under way, when it has failed, and after Release.
    const Objects& objects() const { return m_objects; }
    Ref<Object> object() const { return m_objects.empty() ? nullptr : m_objects.front(); }

    /// A new active instance of the loaded template; null when the handle holds none.
    Task<Ref<SceneObject>> Instantiate(Ref<Transform> parent);

    /// Only the first call counts. A request that is under way then fails, and opens no scene.
    void Release();

private:
    Task<Result<>> Load(Extract extract);

    std::shared_ptr<SharedBundle> m_bundle;  // Null once released.
    Objects m_objects;
};

}  // namespace Platform
