#include "framework/IArchitecture.h"

#include <vector>

#include "framework/Quest.h"
#include "framework/Roles.h"
#include "platform/base/Subscription.h"

namespace Mosk::Framework {
namespace {

/// Holds the object for as long as its Execute runs.
template <class T>
Task<> Run(std::shared_ptr<T> object, Task<> (T::*execute)()) {
    if (const Task<> task = (*object.*execute)()) co_await task;
}

}  // namespace

IArchitecture::IArchitecture() : m_taskCancelManager(std::make_shared<TaskCancelManager>()) {}

IArchitecture::~IArchitecture() = default;

void IArchitecture::InitNowOrLater(std::shared_ptr<ICanInit> object, InitQueue& queue) const {
    if (m_initialized) {
        object->Init();
    } else {
        queue.push_back(std::move(object));
    }
}

void IArchitecture::InitQueued() {
    // Chosen anew each time, since an Init may register more, and a model goes before every system that still waits.
    while (!m_models.empty() || !m_systems.empty()) {
        InitQueue& queue = m_models.empty() ? m_systems : m_models;
        const std::shared_ptr<ICanInit> next = std::move(queue.front());
        queue.pop_front();
        next->Init();
    }
    m_initialized = true;
}

std::shared_ptr<IQuest> IArchitecture::SendQuest(std::shared_ptr<IQuest> quest) {
    Detail::Required(quest, "quest").SetArchitecture(this);
    quest->Execute();
    return quest;
}

Task<> IArchitecture::SendQuestProcessor(std::shared_ptr<IQuestProcessor> processor) {
    Detail::Required(processor, "processor").SetArchitecture(this);
    return Run(std::move(processor), &IQuestProcessor::Execute);
}

Task<> IArchitecture::SendCommand(std::shared_ptr<ICommand> command) {
    Detail::Required(command, "command").SetArchitecture(this);
    return Run(std::move(command), &ICommand::Execute);
}

void IArchitecture::SendEvent(const AnyEvent& e) {
    m_typeEventSystem.Send(e);
}

template <class Role>
void IArchitecture::DeinitEach() {
    // From a copy, since a Deinit may change the container.
    std::vector<std::shared_ptr<Role>> objects;
    for (const auto& object : m_container.GetInstancesByType<Role>()) objects.push_back(object);
    for (const auto& object : objects) {
        if (!OnlyDeinitInitialized() || object->Initialized()) object->Deinit();
    }
}

void IArchitecture::Deinit() {
    if (deinitialized() || std::exchange(m_deinitializing, true)) return;
    const Platform::Subscription onExit([this] { m_deinitializing = false; });

    m_taskCancelManager->Dispose();
    DeinitEach<ISystem>();
    DeinitEach<IModel>();
    m_container.Clear();
    OnDeinit();
    m_taskCancelManager = nullptr;
}

void IArchitecture::DropEverything() {
    m_deinitializing = true;
    InitQueue().swap(m_systems);
    InitQueue().swap(m_models);
    m_container.Clear();
    m_typeEventSystem.Clear();
}

std::shared_ptr<ITaskCancelInfo> IArchitecture::CreateTaskCancelInfo() {
    return m_taskCancelManager ? m_taskCancelManager->Create() : nullptr;
}

Platform::CancellationToken IArchitecture::GetLifeCancelToken() {
    return m_taskCancelManager ? m_taskCancelManager->GetLifeCancelToken() : Platform::CancellationToken();
}

}  // namespace Mosk::Framework
