#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/base/Delegate.h"
#include "platform/base/Math.h"
#include "platform/base/RunLocal.h"
#include "platform/scene/Component.h"

namespace Platform {
class Fields;
class Gyroscope;
}  // namespace Platform

/// Publishes the device's attitude as Euler angles in degrees, from its frame callback, whenever they change. It
/// makes itself on first use, on an object kept across scene loads, and the newest instance wins.
///
/// Subscribing and unsubscribing may come from any thread; the angles are published on the main thread.
class GyroscopeInputManager : public Platform::Component {
public:
    using Handler = Platform::Delegate<void(GyroscopeInputManager& sender, float x, float y, float z)>;

    /// Made, with its object "GyroscopeInputManager", when there is none.
    static Ref<GyroscopeInputManager> Instance();

    /// The handlers that take the new angles, x and y in (-360, 0] and z in [0, 360).
    class Handlers {
    public:
        void Add(Handler handler);
        /// Takes out the last entry that equals the handler.
        void Remove(const Handler& handler);
        bool empty() const { return !std::atomic_load(&m_list); }

    private:
        friend class GyroscopeInputManager;
        using List = std::vector<Handler>;

        /// Replaces the list by what the change makes of it, again and again until no other change came between.
        template <class Change>
        void Swap(const Change& change);

        // Reached through the atomic shared_ptr functions alone, whose locks the thread checker understands.
        std::shared_ptr<const List> m_list;
    };

    Handlers OnGyroscopeChg;

    bool supportsGyroscope() const { return mSupportsGyroscope; }
    /// The angles published last; zero before the first.
    Platform::Vector3 angle() const { return mAngle; }

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    static inline RunLocal<Platform::Weak<GyroscopeInputManager>> sInstance;

    bool mSupportsGyroscope = false;
    /// Taken and enabled at the first frame.
    Platform::Gyroscope* mGyro = nullptr;
    Platform::Vector3 mAngle;
};

/// The range of one angle that RotateByGyroscope may turn through.
struct MinMaxValue {
    float min = 0;
    float value = 0;
    float max = 0;

    void Read(Platform::Fields& fields);
};

/// Listens to the gyroscope from its first frame. It moves nothing: the ranges are kept for the gameplay code.
class RotateByGyroscope : public Platform::Component {
public:
    MinMaxValue x, y, z;

    void Read(Platform::Fields& fields);

private:
    void OnFirstFrame() override;
    void OnGyroscopeChg(GyroscopeInputManager& sender, float x, float y, float z);
};
