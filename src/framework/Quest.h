#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QuestProcessor.h"

namespace Mosk::Framework {

enum class QuestState : std::int32_t { NotStarted, InProgress, Completed, Failed, Disposed };

class QuestIdManager {
public:
    /// 1, 2, 3, ...: the sequence that the quests take their ids from.
    static std::int64_t GetNew();
};

/// Runs a chain of asynchronous steps, one after the other, once. SendQuest starts it. Main thread only.
class IQuest : public virtual ICanSetArchitecture,
               public virtual ICanSendQuestProcessor,
               public virtual ICanCreateTaskCancelInfo,
               public virtual Platform::Mortal,
               public std::enable_shared_from_this<IQuest> {
public:
    virtual std::int64_t id() const = 0;
    virtual QuestState state() const = 0;
    bool isDisposed() const { return state() == QuestState::Disposed; }
    /// Completed, Failed or Disposed.
    bool IsEnd() const { return state() != QuestState::NotStarted && state() != QuestState::InProgress; }

    /// Final. A step that is running is not interrupted, but its outcome is ignored.
    virtual void Dispose() = 0;
    virtual bool IsCurrent(const IQuestProcessor* questProcessor) const = 0;

    /// Appends a step and answers it; a disposed quest answers null. A chain that loops, or that has 100,000 steps
    /// after the current one, takes no more and does not say so. A null argument throws.
    virtual std::shared_ptr<IQuestProcessor> SetNext(std::shared_ptr<IQuestProcessor> questProcessor) = 0;

private:
    friend class AbstractQuestProcessor;
    friend class IArchitecture;

    virtual void QuestFail(const IQuestProcessor* questProcessor) = 0;
    virtual void QuestComplete(const IQuestProcessor* questProcessor) = 0;
    virtual void Execute() = 0;
    /// Calls the hook now, unless the start of the next step has been postponed.
    virtual void WhenNextHasStarted(Platform::Action hook) = 0;
};

/// A quest that leaves it to its subclass what follows a step's success or failure.
class AbstractQuest : public IQuest, public Detail::ArchitectureMember {
public:
    ~AbstractQuest() override;

    std::int64_t id() const override { return m_id; }
    QuestState state() const override { return m_state; }
    void Dispose() override;
    bool IsCurrent(const IQuestProcessor* questProcessor) const override { return questProcessor == m_current.get(); }
    std::shared_ptr<IQuestProcessor> SetNext(std::shared_ptr<IQuestProcessor> questProcessor) override;

protected:
    AbstractQuest() = default;

    void id(std::int64_t id) { m_id = id; }
    /// Ignored once the quest is disposed.
    void state(QuestState state);

    /// The first step before the quest runs, then the running one. Null after the last, and after Dispose.
    const std::shared_ptr<IQuestProcessor>& curQuestProcessor() const { return m_current; }
    void curQuestProcessor(std::shared_ptr<IQuestProcessor> processor);

    /// Builds the chain with SetNext.
    virtual void OnInit() = 0;
    /// Starts the first step of a quest that has not started. A quest without steps ends Completed.
    virtual void OnExecute();
    virtual void OnQuestFail() = 0;
    virtual void OnQuestComplete() = 0;

    /// Starts the next step, or else ends the quest Completed. Steps that end at once run as nested calls. From 32
    /// levels down, to spare the stack, a step starts only when its forerunner's OnComplete or OnFail has returned;
    /// the order of OnExecute, OnCompleteExecute and OnFailExecute stays the same.
    void RunNext();

private:
    void QuestFail(const IQuestProcessor* questProcessor) override;
    void QuestComplete(const IQuestProcessor* questProcessor) override;
    void Execute() override;
    void WhenNextHasStarted(Platform::Action hook) override;

    void Report(const IQuestProcessor* questProcessor, void (AbstractQuest::*outcome)());
    void StartCurrent();
    void RunPostponed();
    void DropChain();

    std::int64_t m_id = QuestIdManager::GetNew();
    QuestState m_state = QuestState::NotStarted;
    std::shared_ptr<IQuestProcessor> m_current;

    // How far SetNext has walked from the current step, so that building a chain takes linear time.
    std::shared_ptr<IQuestProcessor> m_walkedTo;
    int m_walkedLinks = 0;

    int m_nesting = 0;
    std::shared_ptr<IQuestProcessor> m_postponed;
    std::vector<Platform::Action> m_postponedHooks;
};

/// Runs every step. The first failure ends it Failed, unless it skips failures.
class AbstractQuestChain : public AbstractQuest {
protected:
    void SetSkipFail(bool skipFail) { m_skipFail = skipFail; }

    void OnQuestFail() override;
    void OnQuestComplete() override { RunNext(); }

private:
    bool m_skipFail = false;
};

/// Tries the steps until one succeeds. It ends Completed even when all of them fail.
class AbstractQuestPop : public AbstractQuest {
protected:
    void OnQuestFail() override { RunNext(); }
    void OnQuestComplete() override { state(QuestState::Completed); }
};

}  // namespace Mosk::Framework
