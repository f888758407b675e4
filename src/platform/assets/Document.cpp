/*
 * Makes objects from a parsed authored file in two phases. MakeHierarchy and MakeData first create
 * objects and queue each typed record in m_unread; ReadMembers then empties the queue and lets
 * each object read its fields. While reading, fields come back through the Links interface to look
 * up objects by name, or assets through the Document. The Document outlives a single pass and
 * caches the assets it finds, so later passes need not ask the store again.
 */
#include "platform/assets/Document.h"

#include <fmt/core.h>

#include "platform/assets/AssetFile.h"
#include "platform/assets/Json.h"
#include "platform/assets/Resources.h"

namespace Platform {
namespace {

// A reference to an object may be meant for its transform or a component, so all are offered and
// the variable's type picks among them.
Objects WithParts(SceneObject& object) {
    Objects parts{&object, object.transform()};
    parts.insert(parts.end(), object.components().begin(), object.components().end());
    return parts;
}

}  // namespace

Document::Document(const AssetFile& file, AssetStore& store)
    : m_json(file.json), m_shownAs(file.shownAs), m_store(&store) {}

Result<Objects> Document::FindAsset(const std::string& reference, bool builtIn) {
    // The cache comes before the check of the store, so a reference that was found once still
    // resolves after the store is gone.
    if (const auto known = m_assets.find({reference, builtIn}); known != m_assets.end()) return known->second;

    const auto [address, subAsset] = AssetReference(reference);
    if (!builtIn && !m_store) return Failure{address + ", whose bundle has been unloaded"};
    auto found = builtIn ? Resources::LoadObjects(address) : m_store->LoadObjects(address);
    if (!found) return found;

    if (!subAsset.empty()) {
        // The first entry is the asset itself. It goes before the names are compared, so that a
        // texture called like the wanted sprite is not taken for it.
        found->erase(found->begin());
        std::erase_if(*found, [&](const Ref<Object>& object) { return object->name() != subAsset; });
        if (found->empty()) return Failure{fmt::format("{}, which has no sprite \"{}\"", address, subAsset)};
    } else if (const Ref<SceneObject> root = FirstOf<SceneObject>(*found)) {
        *found = WithParts(*root);
    }
    // The key includes `builtIn`, as the same address can exist in both places. Failures return
    // earlier and are not cached, so they are tried again.
    return m_assets[{reference, builtIn}] = *std::move(found);
}

void Document::LoadReferences() {
    for (const std::string& reference : AssetsNamedIn(*m_json)) {
        // The result is dropped on purpose: the call is made to fill m_assets.
        const auto found = FindAsset(reference, false);
        if (!found) throw std::runtime_error(fmt::format("{}: refers to {}", m_shownAs, found.error()));
    }
}

void Assembly::MakeHierarchy(const Field& record, SceneObject& object) {
    Fields fields(record);
    object.name(fields.Get("name", object.name()));
    // The name serves as id when none is given, so it must be set first. Two objects named "Wheel"
    // are no error until something refers to "#Wheel". If one has the id "left", "#left" finds
    // that one and "#Wheel" the other.
    m_named.emplace(fields.Get("id", object.name()), &object);
    object.active(fields.Get("active", true));
    fields.Read("layer", object.layer);
    fields.Read("position", object.transform()->localPosition);
    fields.Read("rotation", object.transform()->localRotation);
    fields.Read("scale", object.transform()->localScale);

    if (const Field* components = fields.Find("components")) {
        for (const Field& component : components->Items()) AddComponent(component, object);
    }
    if (const Field* children = fields.Find("children")) {
        for (const Field& item : children->Items()) {
            const Ref<SceneObject> child = SceneObject::CreateDormant("");
            child->transform()->SetParent(object.transform(), Transform::Keep::LocalPose);
            MakeHierarchy(item, *child);
        }
    }
    fields.FailOnUnknownMember();
}

Ref<Object> Assembly::MakeTyped(const Field& record) {
    Fields fields(record);
    const Field& name = fields.Require("type");
    const TypeTable::Type* type = TypeTable::Current().Find(name.As<std::string>());
    if (!type) name.Fail(fmt::format("must be a known type, not \"{}\"", name.As<std::string>()));
    // "type" has been asked for by now, so the later check for unknown members accepts it. The
    // record waits in the queue with its fields until ReadMembers reaches it.
    return m_unread.emplace_back(Unread{type->make(), type, std::move(fields)}).object;
}

Ref<Object> Assembly::MakeData(const Field& record) {
    Ref<Object> data = MakeTyped(record);
    if (data.As<Component>()) record.Fail("must be a data asset, not a component");
    return data;
}

void Assembly::ReadMembers() {
    // Reading may make more.
    for (; !m_unread.empty(); m_unread.pop_front()) {
        // This reference and m_reading stay valid while reading appends more records, because
        // adding at the end of a deque does not move its elements. The entry is popped only after
        // its read is over.
        Unread& unread = m_unread.front();
        m_reading = &unread;
        unread.type->read(unread.fields, *unread.object);
        unread.fields.FailOnUnknownMember();
    }
    m_reading = nullptr;
}

void Assembly::AddComponent(const Field& record, SceneObject& object) {
    const Ref<Component> component = MakeTyped(record).As<Component>();
    if (!component) record.Fail("must be a component, not a data asset");
    // MakeTyped has just queued this component, so its fields are at the back. Asking for
    // "enabled" here also marks it as known, so the component's own Read need not do so.
    component->enabled(m_unread.back().fields.Get("enabled", component->enabled()));
    object.Attach(component);
}

Result<Objects> Assembly::FindObject(std::string_view name) {
    switch (m_named.count(name)) {
        case 0: return Failure{fmt::format("\"#{}\", which is no object of this file", name)};
        case 1: return WithParts(*m_named.find(name)->second);
        default: return Failure{fmt::format(R"("#{}", which several objects are called; give one an "id")", name)};
    }
}

Result<Objects> Assembly::FindAsset(const std::string& address, bool builtIn) {
    return m_document.FindAsset(address, builtIn);
}

void Assembly::EmptyWithOwner(const void* variable, Action empty) {
    // Authors may tie Refs into a cycle, which would never be freed. So a destroyed object lets go of what it was
    // given. Only a variable inside the object itself is sure to be still there by then.
    if (!m_reading) return;
    // The cast to void finds where the whole object begins, whatever base the Ref points to.
    const auto start = reinterpret_cast<std::uintptr_t>(dynamic_cast<const void*>(m_reading->object.get()));  // NOLINT

    // The unsigned subtraction tests both ends at once. For an object of 64 bytes at 1000, a
    // variable at 1016 gives 16 and passes, one at 1064 gives 64 and fails, and one at 990 wraps
    // round to a huge number and fails too.
    if (reinterpret_cast<std::uintptr_t>(variable) - start < m_reading->type->size)
        m_reading->object->AfterDestruction(std::move(empty));
}

}  // namespace Platform
