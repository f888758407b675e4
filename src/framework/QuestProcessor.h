#pragma once

#include <memory>
#include <optional>

#include "framework/Capabilities.h"

namespace Mosk::Framework {

/// One step of a quest. It owns the steps after it, but not its quest.
class IQuestProcessor : public virtual ICanSetArchitecture,
                        public virtual ICanGetModel,
                        public virtual ICanGetSystem,
                        public virtual ICanGetUtility,
                        public virtual ICanSendEvent,
                        public virtual ICanSendCommand,
                        public virtual ICanSendQuery,
                        public virtual ICanCreateTaskCancelInfo,
                        public std::enable_shared_from_this<IQuestProcessor> {
public:
    /// Links the next step and answers it. That step gets the quest which this one has now, so give the first step to
    /// the quest before linking. Throws when there is a next step already, or the argument is null.
    virtual std::shared_ptr<IQuestProcessor> SetNext(std::shared_ptr<IQuestProcessor> processor) = 0;

private:
    friend class AbstractQuest;
    friend class AbstractQuestProcessor;
    friend class IArchitecture;

    virtual IQuestProcessor* GetNext() const = 0;
    /// Unlinks the next step, in order to free it.
    virtual std::shared_ptr<IQuestProcessor> TakeNext() = 0;
    virtual Task<> Execute() = 0;
    virtual void SetQuest(IQuest* quest) = 0;
};

class AbstractQuestProcessor : public IQuestProcessor, public Detail::ArchitectureMember {
public:
    ~AbstractQuestProcessor() override;

    std::shared_ptr<IQuestProcessor> SetNext(std::shared_ptr<IQuestProcessor> processor) override;

protected:
    /// The step's work; true for success. An exception goes to the console and leaves the quest InProgress.
    virtual Task<bool> OnExecute() = 0;

    // These two tell the quest, which starts the next step inside the call. None of the four runs for a disposed quest.
    virtual void OnComplete();
    virtual void OnFail();

    // These two follow, so they run after the next step has started, and after it has ended if it does so at once.
    virtual void OnCompleteExecute() {}
    virtual void OnFailExecute() {}

    /// Succeeds before OnExecute has ended. Throws when the processor was never given to a quest.
    void Complete();

private:
    using Hook = void (AbstractQuestProcessor::*)();

    IQuestProcessor* GetNext() const override { return m_next.get(); }
    std::shared_ptr<IQuestProcessor> TakeNext() override { return std::move(m_next); }
    Task<> Execute() override;
    void SetQuest(IQuest* quest) override;

    void Fail();
    void Finish(Hook tellQuest, Hook afterwards);
    /// Null when the quest is disposed or freed. Throws when there never was one.
    IQuest* ListeningQuest() const;

    std::optional<Platform::Weak<IQuest>> m_quest;
    std::shared_ptr<IQuestProcessor> m_next;
};

}  // namespace Mosk::Framework
