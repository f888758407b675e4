#pragma once

#include <vector>

#include "core/containers/BetterList.h"
#include "platform/async/Task.h"
#include "platform/base/RunLocal.h"
#include "platform/scene/Component.h"

/// Per-frame callbacks for objects that have no component of their own, and destruction after a delay. It makes its
/// own object when first needed, and needs no hub. Main thread only: from another thread an operation does nothing
/// but write an error line.
///
/// Lower orders are called first, except that a new entry of order 0 comes before all until another order is added.
/// An entry ends with its owner `mb`, if it was given one. Adding a callback again only changes its order and owner.
/// Exceptions of the callbacks are dropped.
class UpdateManager final : public Platform::Component {
public:
    using OnUpdate = Delegate<void(float delta)>;

    /// Each frame, with the frame time.
    static void AddUpdate(const Ref<Platform::Component>& mb, int updateOrder, OnUpdate func);
    static void DelUpdate(const OnUpdate& func);

    /// Late in each frame, with the frame time.
    static void AddLateUpdate(const Ref<Platform::Component>& mb, int updateOrder, OnUpdate func);
    static void DelLateUpdate(const OnUpdate& func);

    /// Each frame but at most every millisecond, with the real time since the last call.
    static void AddCoroutine(const Ref<Platform::Component>& mb, int updateOrder, OnUpdate func);
    static void DelCoroutine(const OnUpdate& func);

    /// Destroys the object after seconds of real time, or with 0 at the end of this frame.
    static void AddDestroy(const Ref<Platform::Object>& obj, float delay);
    /// Destroys the object at the end of the frame; a scene object leaves its parent at once.
    static void Tool_Destroy(const Ref<Platform::Object>& obj);

private:
    struct UpdateEntry {
        int index = 0;
        OnUpdate func;
        Platform::Weak<Platform::Component> mb;
        bool isComponent = false;  // The entry ends as soon as mb is null.
    };

    struct DestroyEntry {
        Ref<Platform::Object> obj;
        double time = 0;
    };

    class Callbacks {
    public:
        void Add(const Ref<Platform::Component>& mb, int order, OnUpdate func);
        void Del(const OnUpdate& func);
        void Pass(float delta);
        bool empty() const { return m_entries.empty(); }

    private:
        std::vector<UpdateEntry> m_entries;  // Highest order first, and passed from the end.
    };

    static UpdateManager& EnsureInstance();

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnQuit() override;

    bool HasPeriodicWork() const { return !mOnCoro.empty() || mDest.size > 0; }
    Task<> RunPeriodically();
    /// Answers whether the routine is to go on.
    bool PeriodicPass();
    void DestroyThoseDue();
    void Retire();

    static RunLocal<Platform::Weak<UpdateManager>> mInst;

    Callbacks mOnUpdate;
    Callbacks mOnLate;
    Callbacks mOnCoro;
    BetterList<DestroyEntry> mDest;
    double mTime = 0;
    bool mStartCoro = false;
};
