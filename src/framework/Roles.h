#pragma once

#include "framework/Capabilities.h"

// A role is a fixed set of capabilities. An interface of the game inherits its role `virtual`:
//
//     struct IBag : virtual IModel { ... };
//     class Bag : public AbstractModel, public IBag { ... };
//
// The Abstract classes are Mortal: their delegates and member coroutines end with them.
namespace Mosk::Framework {

/// What the player sees and touches, usually a Component. It supplies GetArchitecture itself.
class IController : public virtual ICanSendCommand,
                    public virtual ICanGetModel,
                    public virtual ICanGetSystem,
                    public virtual ICanRegisterEvent,
                    public virtual ICanSendQuery,
                    public virtual ICanSendQuest,
                    public virtual ICanCreateTaskCancelInfo {};

/// Rules that several controllers share.
class ISystem : public virtual IInstance,
                public virtual ICanSetArchitecture,
                public virtual ICanGetModel,
                public virtual ICanGetUtility,
                public virtual ICanRegisterEvent,
                public virtual ICanSendEvent,
                public virtual ICanGetSystem,
                public virtual ICanInit,
                public virtual ICanSendQuery,
                public virtual ICanSendQuest,
                public virtual ICanCreateTaskCancelInfo {};

/// The game's data.
class IModel : public virtual IInstance,
               public virtual ICanSetArchitecture,
               public virtual ICanGetUtility,
               public virtual ICanSendEvent,
               public virtual ICanInit,
               public virtual ICanCreateTaskCancelInfo {};

/// A service that knows no architecture, and is neither initialized nor deinitialized by one.
class IUtility : public virtual IInstance {};

/// A change of the game's state, which may take time. It can be sent again.
class ICommand : public virtual ICanSetArchitecture,
                 public virtual ICanGetModel,
                 public virtual ICanGetSystem,
                 public virtual ICanGetUtility,
                 public virtual ICanSendEvent,
                 public virtual ICanSendCommand,
                 public virtual ICanSendQuery,
                 public virtual ICanSendQuest,
                 public virtual ICanCreateTaskCancelInfo {
public:
    virtual Task<> Execute() = 0;
};

/// A question that is answered at once.
template <class TResult>
class IQuery : public virtual ICanSetArchitecture,
               public virtual ICanGetModel,
               public virtual ICanGetSystem,
               public virtual ICanSendQuery {
public:
    virtual TResult Do() = 0;
};

namespace Detail {

/// What AbstractModel and AbstractSystem share.
class InitializedMember : public virtual ICanInit, public ArchitectureMember {
public:
    bool Initialized() const override { return m_initialized; }
    void Initialized(bool initialized) override { m_initialized = initialized; }
    void Deinit() override { OnDeinit(); }

protected:
    /// Call Initialized(true) here if OnDeinit shall run.
    virtual void OnInit() = 0;
    virtual void OnDeinit() {}

private:
    void Init() override { OnInit(); }

    bool m_initialized = false;
};

}  // namespace Detail

class AbstractModel : public virtual IModel, public virtual Detail::InitializedMember {};

class AbstractSystem : public virtual ISystem, public virtual Detail::InitializedMember {};

class AbstractCommand : public virtual ICommand, public Detail::ArchitectureMember {
protected:
    virtual Task<> OnExecute() = 0;

private:
    Task<> Execute() override { return OnExecute(); }
};

template <class T>
class AbstractQuery : public virtual IQuery<T>, public Detail::ArchitectureMember {
public:
    using IBelongToArchitecture::GetArchitecture;
    using ICanSetArchitecture::SetArchitecture;

    T Do() override { return OnDo(); }

protected:
    virtual T OnDo() = 0;
};

}  // namespace Mosk::Framework
