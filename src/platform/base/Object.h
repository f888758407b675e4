#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/base/Delegate.h"
#include "platform/base/Mortal.h"

namespace Platform {

template <class T>
class Ref;

/// Base of the engine's objects: assets, scenes, scene objects and components. Make<T>() creates one and Ref<T> holds
/// it. It ends when it is destroyed or when its last Ref goes, whichever is first. Main thread only.
class Object : public Mortal {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& name() const { return m_name; }
    void name(std::string name) { m_name = std::move(name); }

    bool destroyed() const { return lifeEnded(); }
    /// How many Refs hold the object.
    int refCount() const { return m_refs; }

    /// Runs the action once the object has been destroyed; not when it merely loses its last Ref.
    void AfterDestruction(Action action) { m_afterDestruction.push_back(std::move(action)); }

    /// Marks for editing tools. The runtime only carries them.
    int hideFlags = 0;

protected:
    /// Gives up what the object holds when it is destroyed. Runs once, while the object still tests true. An object
    /// that merely loses its last Ref runs only its destructor.
    virtual void Teardown() {}

private:
    template <class T>
    friend class Ref;
    friend void DestroyNow(const Ref<Object>& object);

    std::string m_name;
    std::vector<Action> m_afterDestruction;
    int m_refs = 1;  // Make() takes this one over, so a constructor may already hand out Refs.
    bool m_tearingDown = false;
};

/// The hide flags of an object that the runtime makes for itself: never saved, never unloaded as unused.
inline constexpr int kRuntimeOnlyFlags = 52;

[[noreturn]] void ThrowNullRef(const std::type_info& type);

/// Shares ownership of an Object. It tests false once the object is destroyed, but the memory stays valid, so `->`
/// is safe on a destroyed object; on a null Ref it throws. A reference that points back up is a Weak instead.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_object(object) { Retain(); }
    Ref(const Ref& other) : m_object(other.m_object) { Retain(); }
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
        requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
    Ref(const Ref<U>& other) : m_object(other.m_object) {
        Retain();
    }
    ~Ref() {
        if (m_object && --m_object->m_refs == 0) delete m_object;
    }

    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    explicit operator bool() const { return m_object && !m_object->destroyed(); }
    /// Tells a destroyed object from none at all.
    bool destroyed() const { return m_object && m_object->destroyed(); }

    /// The object while it lives, else null.
    T* get() const { return *this ? static_cast<T*>(m_object) : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!m_object) ThrowNullRef(typeid(T));
        return *static_cast<T*>(m_object);
    }

    /// The same object as a U, or null when it is not one or is destroyed.
    template <class U>
    Ref<U> As() const {
        return *this ? dynamic_cast<U*>(m_object) : nullptr;
    }

    bool operator==(std::nullptr_t) const { return !*this; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return m_object == other.m_object;
    }

private:
    template <class U>
    friend class Ref;
    template <class U, class... Args>
    friend Ref<U> Make(Args&&... args);

    void Retain() {
        if (m_object) ++m_object->m_refs;
    }

    Object* m_object = nullptr;
};

template <class T, class... Args>
Ref<T> Make(Args&&... args) {
    Ref<T> ref;
    ref.m_object = new T(std::forward<Args>(args)...);
    return ref;
}

/// Destroys the object at the end of the frame. A null or destroyed object is ignored, here and in DestroyNow; so is a
/// call from another thread than the main one, which writes an error line.
void Destroy(const Ref<Object>& object);
void DestroyNow(const Ref<Object>& object);

namespace Detail {
/// The frame's last step: carries out the Destroy calls, those made meanwhile included.
void DestroyPendingObjects();
}  // namespace Detail

}  // namespace Platform

using Platform::Ref;
