#pragma once

#include <memory>
#include <vector>

#include "framework/IArchitecture.h"
#include "platform/base/RunLocal.h"

namespace Mosk::Framework {

/// Base of a game's architecture class T, which overrides Init and has a public parameterless constructor. Each such
/// class has one live architecture. At the end of the run it is freed without a Deinit.
template <class T>
class Architecture : public IArchitecture {
public:
    /// The live architecture, valid until the run ends. The first use makes it: Init, OnRegisterPatch, then the Init
    /// of each model and of each system. An exception of these reaches the caller, and the sequence is not run again.
    static IArchitecture* Interface() {
        IArchitecture* live = s_architecture->get();
        return live && !live->deinitialized() ? live : MakeSureArchitecture();
    }

    /// Set it before the first use to add to, or replace, what Init has registered.
    static inline RunLocal<Delegate<void(T&)>> OnRegisterPatch;

protected:
    Architecture() = default;

private:
    struct Free {
        void operator()(IArchitecture* architecture) const {
            architecture->DropEverything();
            delete architecture;
        }
    };

    static IArchitecture* MakeSureArchitecture() {
        std::unique_ptr<IArchitecture, Free> made(new T());
        IArchitecture* architecture = s_allOfThisRun->emplace_back(std::move(made)).get();
        // Stored first, so that the steps below can use Interface().
        s_architecture = architecture;
        architecture->Init();
        (*OnRegisterPatch)(static_cast<T&>(*architecture));
        architecture->InitQueued();
        return architecture;
    }

    // Two variables, and this one made first: when the run ends, a model's destructor that uses Interface() must find
    // the architecture that is going, or it would make another, with another such model, without end.
    static inline RunLocal<Platform::Weak<IArchitecture>> s_architecture;
    static inline RunLocal<std::vector<std::unique_ptr<IArchitecture, Free>>> s_allOfThisRun;
};

}  // namespace Mosk::Framework
