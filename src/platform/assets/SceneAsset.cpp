/*
 * Builds a fresh set of scene objects from the kept document at each opening. All hierarchies are
 * made before any members are read, and the scene opens only once both steps have succeeded.
 */
#include "platform/assets/SceneAsset.h"

#include "platform/assets/Document.h"
#include "platform/assets/Json.h"

namespace Platform {

Result<Ref<Scene>> SceneAsset::Open(SceneMode mode) const {
    if (!m_document) return Failure{name() + ": the scene file has been unloaded"};

    std::vector<Ref<SceneObject>> roots;
    const Result<> built = Attempt([&] {
        Assembly assembly(*m_document);
        assembly.root().ReadRecord([&](Fields& fields) {
            // Each root joins the list before it is filled, so a failure midway still finds it
            // there to destroy.
            for (const Field& item : fields.Require("objects").Items())
                assembly.MakeHierarchy(item, *roots.emplace_back(SceneObject::CreateDormant("")));
        });
        assembly.ReadMembers();
    });
    if (built) return Scene::Open(name(), mode, roots);
    for (const Ref<SceneObject>& root : roots) DestroyNow(root);
    return built.failure();
}

}  // namespace Platform
