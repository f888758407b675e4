#pragma once

#include "platform/assets/Objects.h"

namespace Platform {

/// The objects made from one file: the asset, then its sub-assets. They stay until this is destroyed, which happens
/// when they are unloaded, when they are found unused, or when the run ends.
class LoadedAsset final : public Object {
public:
    /// For an asset that is still to be filled, and then Settle()d.
    static Ref<LoadedAsset> Begin();

    /// The load has ended, and nothing else holds the objects: every further Ref means that they are in use.
    void Settle();
    /// Hands the objects to another file. One that asks before Settle is part of a cycle, whose use cannot be told.
    const Objects& Share();

    /// False once one of the objects has been destroyed on its own.
    bool intact() const;
    bool unused() const;

    Objects objects;

private:
    void Teardown() override;
    int CountRefs() const;

    bool m_settled = false;
    bool m_inCycle = false;
    int m_ownRefs = 0;
};

/// Destroys one asset. The next load of its address reads the file anew.
void UnloadAsset(const Ref<Object>& asset);

/// Destroys the loaded assets that no Ref holds. The next load of their addresses reads the files anew.
void UnloadUnusedAssets();

}  // namespace Platform
