#include "framework/Quest.h"

#include <utility>

#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"
#include "platform/base/Subscription.h"

namespace Mosk::Framework {
namespace {

constexpr int kMaxLinks = 100'000;
constexpr int kMaxNesting = 32;

RunLocal<std::int64_t> s_id;

}  // namespace

std::int64_t QuestIdManager::GetNew() {
    return ++*s_id;
}

AbstractQuest::~AbstractQuest() {
    EndLife();
    DropChain();
}

void AbstractQuest::state(QuestState state) {
    if (!isDisposed()) m_state = state;
}

void AbstractQuest::curQuestProcessor(std::shared_ptr<IQuestProcessor> processor) {
    m_walkedTo = processor;
    m_walkedLinks = 0;
    m_current = std::move(processor);
}

void AbstractQuest::Dispose() {
    m_state = QuestState::Disposed;
    DropChain();
}

void AbstractQuest::DropChain() {
    // A chain that loops owns itself and must be cut. In a loop, a walker of double speed catches up with a slow one.
    IQuestProcessor* slow = m_current.get();
    for (IQuestProcessor* fast = slow; fast && fast->GetNext();) {
        fast = fast->GetNext()->GetNext();
        slow = slow->GetNext();
        if (fast == slow) {
            slow->TakeNext();
            break;
        }
    }
    curQuestProcessor(nullptr);
}

std::shared_ptr<IQuestProcessor> AbstractQuest::SetNext(std::shared_ptr<IQuestProcessor> questProcessor) {
    if (isDisposed()) return nullptr;
    IQuestProcessor& added = Detail::Required(questProcessor, "processor");
    if (!m_current) {
        curQuestProcessor(questProcessor);
        added.SetQuest(this);
        return questProcessor;
    }
    for (; m_walkedLinks < kMaxLinks && m_walkedTo->GetNext(); ++m_walkedLinks) {
        m_walkedTo = m_walkedTo->GetNext()->shared_from_this();
    }
    if (m_walkedLinks < kMaxLinks) m_walkedTo->SetNext(questProcessor);
    return questProcessor;
}

void AbstractQuest::Execute() {
    DropChain();
    OnInit();
    OnExecute();
}

void AbstractQuest::OnExecute() {
    if (m_state != QuestState::NotStarted) return;
    m_state = m_current ? QuestState::InProgress : QuestState::Completed;
    if (m_current) StartCurrent();
}

void AbstractQuest::QuestComplete(const IQuestProcessor* questProcessor) {
    Report(questProcessor, &AbstractQuest::OnQuestComplete);
}

void AbstractQuest::QuestFail(const IQuestProcessor* questProcessor) {
    Report(questProcessor, &AbstractQuest::OnQuestFail);
}

void AbstractQuest::Report(const IQuestProcessor* questProcessor, void (AbstractQuest::*outcome)()) {
    if (!isDisposed() && IsCurrent(questProcessor)) (this->*outcome)();
}

void AbstractQuest::RunNext() {
    IQuestProcessor* const next = m_current ? m_current->GetNext() : nullptr;
    if (!next) {
        state(QuestState::Completed);
        curQuestProcessor(nullptr);
        return;
    }
    m_current = next->shared_from_this();
    if (m_walkedLinks > 0) {
        --m_walkedLinks;
    } else {
        m_walkedTo = m_current;
    }
    StartCurrent();
}

void AbstractQuest::StartCurrent() {
    if (m_nesting == kMaxNesting) {
        m_postponed = m_current;
        return;
    }
    const auto self = weak_from_this().lock();
    ++m_nesting;
    const Platform::Subscription onExit([this] { --m_nesting; });
    SendQuestProcessor(m_current);
    RunPostponed();
}

// Does by a loop what nested calls would do: the steps run forwards, then their hooks backwards.
void AbstractQuest::RunPostponed() {
    std::vector<Platform::Action> hooks;
    while (m_postponed || !hooks.empty()) {
        if (m_postponed) {
            const auto hooksOfForerunner = std::exchange(m_postponedHooks, {});
            hooks.insert(hooks.end(), hooksOfForerunner.rbegin(), hooksOfForerunner.rend());
            SendQuestProcessor(std::exchange(m_postponed, nullptr));
        } else {
            Platform::Console::Guard(hooks.back());
            hooks.pop_back();
        }
    }
}

void AbstractQuest::WhenNextHasStarted(Platform::Action hook) {
    if (m_postponed) {
        m_postponedHooks.push_back(std::move(hook));
    } else {
        hook();
    }
}

void AbstractQuestChain::OnQuestFail() {
    if (m_skipFail) {
        RunNext();
    } else {
        state(QuestState::Failed);
    }
}

}  // namespace Mosk::Framework
