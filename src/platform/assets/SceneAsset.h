#pragma once

#include <memory>

#include "platform/base/Result.h"
#include "platform/scene/Scene.h"

namespace Platform {

class Document;

/// A loaded scene file, with the assets that it refers to. It can be opened any number of times.
class SceneAsset final : public Object {
public:
    explicit SceneAsset(std::shared_ptr<Document> document) : m_document(std::move(document)) {}

    /// A failure leaves the loaded scenes as they are.
    Result<Ref<Scene>> Open(SceneMode mode) const;

private:
    void Teardown() override { m_document.reset(); }

    std::shared_ptr<Document> m_document;
};

}  // namespace Platform
