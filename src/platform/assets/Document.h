#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/assets/Links.h"
#include "platform/assets/TypeTable.h"

namespace Platform {

/// A parsed authored file. It keeps the assets that it has referred to, so it can be read again, for each instance of
/// a template, after its bundle is gone.
class Document {
public:
    Document(const AssetFile& file, AssetStore& store);

    Field root(Links& links) const { return {*m_json, m_shownAs, &links}; }

    Result<Objects> FindAsset(const std::string& reference, bool builtIn);
    /// Finds the assets of the file's own store now; throws when one cannot be loaded.
    void LoadReferences();

private:
    std::shared_ptr<const nlohmann::json> m_json;
    std::string m_shownAs;
    Weak<AssetStore> m_store;
    std::map<std::pair<std::string, bool>, Objects> m_assets;
};

/// One pass over a document that makes its objects. All are made first and read afterwards, so that a reference may
/// point forward. Errors are thrown.
class Assembly final : public Links {
public:
    explicit Assembly(Document& document) : m_document(document) {}
    Assembly(const Assembly&) = delete;

    Field root() { return m_document.root(*this); }

    /// Gives a dormant object the record's pose, components and children.
    void MakeHierarchy(const Field& record, SceneObject& object);
    Ref<Object> MakeData(const Field& record) override;
    /// Lets all that has been made read its members.
    void ReadMembers();

private:
    struct Unread {
        Ref<Object> object;
        const TypeTable::Type* type;
        Fields fields;
    };

    Result<Objects> FindObject(std::string_view name) override;
    Result<Objects> FindAsset(const std::string& address, bool builtIn) override;
    void EmptyWithOwner(const void* variable, Action empty) override;

    /// Makes the object whose "type" the record names.
    Ref<Object> MakeTyped(const Field& record);
    void AddComponent(const Field& record, SceneObject& object);

    Document& m_document;
    std::multimap<std::string, SceneObject*, std::less<>> m_named;
    std::deque<Unread> m_unread;
    const Unread* m_reading = nullptr;
};

}  // namespace Platform
