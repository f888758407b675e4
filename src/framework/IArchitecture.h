#pragma once

#include <concepts>
#include <deque>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/IOCContainer.h"
#include "framework/Required.h"
#include "framework/TaskCancel.h"
#include "framework/TypeEventSystem.h"
#include "platform/async/Task.h"

namespace Mosk::Framework {

class ICanInit;
class ICommand;
class IModel;
class IQuest;
class IQuestProcessor;
class ISystem;
class IUtility;
template <class TResult>
class IQuery;

/// Holds a game's models, systems and utilities, and carries its commands, queries, events and quests. A game derives
/// from Architecture<T>. Main thread only.
///
/// Registrations and lookups are keyed by the type named in the call: `RegisterModel<IBag>(std::make_shared<Bag>())`
/// is found by `GetModel<IBag>()` alone, and every other lookup answers null. Registering or sending null throws.
class IArchitecture : public Platform::Mortal {
public:
    IArchitecture(const IArchitecture&) = delete;
    IArchitecture& operator=(const IArchitecture&) = delete;
    virtual ~IArchitecture();

    // A system or model is initialized at the end of the first use, or at once after that. An object that it replaces
    // is not deinitialized. Without a type argument the key is the object's class.
    template <class Key = void, class T>
    void RegisterSystem(std::shared_ptr<T> system) {
        Enlist<ISystem, Key>(std::move(system), m_systems);
    }

    template <class Key = void, class T>
    void RegisterModel(std::shared_ptr<T> model) {
        Enlist<IModel, Key>(std::move(model), m_models);
    }

    template <class Key = void, class T>
    void RegisterUtility(std::shared_ptr<T> utility) {
        Store<IUtility, Key>(std::move(utility));
    }

    template <std::derived_from<ISystem> T>
    std::shared_ptr<T> GetSystem() const {
        return m_container.Get<T>();
    }

    template <std::derived_from<IModel> T>
    std::shared_ptr<T> GetModel() const {
        return m_container.Get<T>();
    }

    template <std::derived_from<IUtility> T>
    std::shared_ptr<T> GetUtility() const {
        return m_container.Get<T>();
    }

    /// Starts the quest and answers it. It runs to its end whether or not anybody holds it.
    std::shared_ptr<IQuest> SendQuest(std::shared_ptr<IQuest> quest);

    /// Starts the command and keeps it until it has ended, so the task may be dropped.
    Task<> SendCommand(std::shared_ptr<ICommand> command);

    /// Sends a new T made from the arguments.
    template <std::derived_from<ICommand> T, class... Args>
        requires std::constructible_from<T, Args...>
    Task<> SendCommand(Args&&... args) {
        return SendCommand(std::make_shared<T>(std::forward<Args>(args)...));
    }

    template <class TResult>
    TResult SendQuery(IQuery<TResult>& query) {
        query.SetArchitecture(this);
        return query.Do();
    }

    template <class TResult>
    TResult SendQuery(IQuery<TResult>&& query) {
        return SendQuery(query);
    }

    template <class T>
    void SendEvent(const T& e = T()) {
        SendEvent(AnyEvent::Of(e));
    }

    template <class T>
    UnRegisterToken RegisterEvent(Handler<T> onEvent) {
        return m_typeEventSystem.Register<T>(std::move(onEvent));
    }

    template <class T>
    void UnRegisterEvent(const Handler<T>& onEvent) {
        m_typeEventSystem.UnRegister<T>(onEvent);
    }

    /// Cancels the tasks, deinitializes the systems and then the models, and lets go of everything registered. The
    /// next Interface() is a new architecture. This one stays valid until the run ends, for work that is still under
    /// way, and keeps its event handlers. A second call does nothing, unless an exception cut the first short.
    void Deinit();

    /// Null after Deinit.
    std::shared_ptr<ITaskCancelInfo> CreateTaskCancelInfo();
    /// Cancelled by Deinit. Asked for after that, it is the empty token.
    Platform::CancellationToken GetLifeCancelToken();
    /// Null after Deinit.
    std::shared_ptr<ITaskCancelManager> GetTaskCancelManager() const { return m_taskCancelManager; }

protected:
    /// Registers the models, systems and utilities.
    virtual void Init() = 0;
    /// Whether Deinit passes over the systems and models that have not set Initialized.
    virtual bool OnlyDeinitInitialized() { return true; }
    /// Runs last in Deinit, when the container is empty.
    virtual void OnDeinit() {}
    /// Every event passes here. An override calls this one to deliver it.
    virtual void SendEvent(const AnyEvent& e);

    ITypeEventSystem& GetTypeEventSystem() { return m_typeEventSystem; }

private:
    template <class T>
    friend class Architecture;
    friend class ICanSendQuestProcessor;

    using InitQueue = std::deque<std::shared_ptr<ICanInit>>;

    IArchitecture();

    template <class Role, class Key, class T>
    void Store(std::shared_ptr<T> object) {
        using StoredAs = std::conditional_t<std::is_void_v<Key>, T, Key>;
        static_assert(std::derived_from<StoredAs, Role>, "the key must have the role that it is registered in");
        static_assert(std::derived_from<T, Role>, "an interface must inherit its role with `public virtual`");
        Detail::Required(object, "the object to register");
        m_container.Register<StoredAs>(std::move(object));
    }

    template <class Role, class Key, class T>
    void Enlist(std::shared_ptr<T> object, InitQueue& queue) {
        Store<Role, Key>(object);
        static_cast<Role&>(*object).SetArchitecture(this);
        InitNowOrLater(std::move(object), queue);
    }

    void InitNowOrLater(std::shared_ptr<ICanInit> object, InitQueue& queue) const;
    void InitQueued();
    template <class Role>
    void DeinitEach();
    Task<> SendQuestProcessor(std::shared_ptr<IQuestProcessor> processor);

    bool deinitialized() const { return !m_taskCancelManager; }
    /// For the end of the run: frees what the architecture holds while their destructors can still use it.
    void DropEverything();

    bool m_initialized = false;
    bool m_deinitializing = false;
    InitQueue m_systems;
    InitQueue m_models;
    IOCContainer m_container;
    std::shared_ptr<ITaskCancelManager> m_taskCancelManager;
    TypeEventSystem m_typeEventSystem;
};

}  // namespace Mosk::Framework
