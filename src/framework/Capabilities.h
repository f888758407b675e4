#pragma once

#include "framework/IArchitecture.h"

// A capability lets its class call the operations of the same names on its IArchitecture. Inherit them `virtual`.
// The operations are members of the capabilities themselves, as C++ has no extension functions: a class that has
// ICanGetModel calls `GetModel<IBag>()` as its own, and the compiler keeps every other class from it.
namespace Mosk::Framework {

class IBelongToArchitecture {
public:
    virtual ~IBelongToArchitecture() = default;
    virtual IArchitecture* GetArchitecture() const = 0;
};

namespace Detail {
/// Throws std::logic_error, naming the object's class, when it has none.
IArchitecture& ArchitectureOf(const IBelongToArchitecture& object);
}  // namespace Detail

/// The architecture calls it on what it registers or sends.
class ICanSetArchitecture {
public:
    virtual ~ICanSetArchitecture() = default;
    virtual void SetArchitecture(IArchitecture* architecture) = 0;
};

class ICanInit {
public:
    virtual ~ICanInit() = default;

    /// The framework never sets it. By default only an object that has set it is deinitialized.
    virtual bool Initialized() const = 0;
    virtual void Initialized(bool initialized) = 0;
    virtual void Init() = 0;
    virtual void Deinit() = 0;
};

class ICanGetModel : public virtual IBelongToArchitecture {
public:
    template <std::derived_from<IModel> T>
    std::shared_ptr<T> GetModel() const {
        return Detail::ArchitectureOf(*this).GetModel<T>();
    }
};

class ICanGetSystem : public virtual IBelongToArchitecture {
public:
    template <std::derived_from<ISystem> T>
    std::shared_ptr<T> GetSystem() const {
        return Detail::ArchitectureOf(*this).GetSystem<T>();
    }
};

class ICanGetUtility : public virtual IBelongToArchitecture {
public:
    template <std::derived_from<IUtility> T>
    std::shared_ptr<T> GetUtility() const {
        return Detail::ArchitectureOf(*this).GetUtility<T>();
    }
};

class ICanRegisterEvent : public virtual IBelongToArchitecture {
public:
    template <std::default_initializable T>
    UnRegisterToken RegisterEvent(Handler<T> onEvent) const {
        return Detail::ArchitectureOf(*this).RegisterEvent<T>(std::move(onEvent));
    }

    template <class T>
    void UnRegisterEvent(const Handler<T>& onEvent) const {
        Detail::ArchitectureOf(*this).UnRegisterEvent<T>(onEvent);
    }
};

class ICanSendEvent : public virtual IBelongToArchitecture {
public:
    template <class T>
    void SendEvent(const T& e = T()) const {
        Detail::ArchitectureOf(*this).SendEvent<T>(e);
    }
};

class ICanSendCommand : public virtual IBelongToArchitecture {
public:
    Task<> SendCommand(std::shared_ptr<ICommand> command) const {
        return Detail::ArchitectureOf(*this).SendCommand(std::move(command));
    }

    template <std::derived_from<ICommand> T, class... Args>
        requires std::constructible_from<T, Args...>
    Task<> SendCommand(Args&&... args) const {
        return Detail::ArchitectureOf(*this).SendCommand<T>(std::forward<Args>(args)...);
    }
};

class ICanSendQuery : public virtual IBelongToArchitecture {
public:
    template <class Query>
    decltype(auto) SendQuery(Query&& query) const {
        return Detail::ArchitectureOf(*this).SendQuery(std::forward<Query>(query));
    }
};

class ICanSendQuest : public virtual IBelongToArchitecture {
public:
    std::shared_ptr<IQuest> SendQuest(std::shared_ptr<IQuest> quest) const {
        return Detail::ArchitectureOf(*this).SendQuest(std::move(quest));
    }
};

class ICanSendQuestProcessor : public virtual IBelongToArchitecture {
public:
    /// Nobody awaits the processor, so its exception goes to the console.
    void SendQuestProcessor(std::shared_ptr<IQuestProcessor> processor) const {
        Detail::ArchitectureOf(*this).SendQuestProcessor(std::move(processor));
    }
};

class ICanCreateTaskCancelInfo : public virtual IBelongToArchitecture {
public:
    std::shared_ptr<ITaskCancelInfo> CreateTaskCancelInfo() const {
        return Detail::ArchitectureOf(*this).CreateTaskCancelInfo();
    }

    Platform::CancellationToken GetLifeCancelToken() const {
        return Detail::ArchitectureOf(*this).GetLifeCancelToken();
    }
};

/// Part of no role.
class ICanGetTaskCancelManager : public virtual IBelongToArchitecture {
public:
    /// The architecture's GetTaskCancelManager.
    std::shared_ptr<ITaskCancelManager> CreateTaskToken() const {
        return Detail::ArchitectureOf(*this).GetTaskCancelManager();
    }
};

namespace Detail {

/// The way back to its architecture that each of the Abstract classes has. It is private, so that a class does not
/// step around its role by accident.
class ArchitectureMember : public virtual IBelongToArchitecture,
                           public virtual ICanSetArchitecture,
                           public virtual Platform::Mortal {
private:
    IArchitecture* GetArchitecture() const override { return m_architecture.get(); }
    void SetArchitecture(IArchitecture* architecture) override { m_architecture = architecture; }

    Platform::Weak<IArchitecture> m_architecture;
};

}  // namespace Detail
}  // namespace Mosk::Framework
