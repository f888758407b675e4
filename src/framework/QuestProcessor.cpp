#include "framework/QuestProcessor.h"

#include <stdexcept>

#include "framework/Quest.h"
#include "platform/async/Waits.h"

namespace Mosk::Framework {

AbstractQuestProcessor::~AbstractQuestProcessor() {
    // By a loop, since destructors that call each other would need stack for the whole chain.
    while (m_next.use_count() == 1) m_next = m_next->TakeNext();
}

std::shared_ptr<IQuestProcessor> AbstractQuestProcessor::SetNext(std::shared_ptr<IQuestProcessor> processor) {
    if (m_next) throw std::logic_error("Quest processor has already been set.");
    Detail::Required(processor, "processor").SetQuest(m_quest ? m_quest->get() : nullptr);
    m_next = processor;
    return processor;
}

void AbstractQuestProcessor::SetQuest(IQuest* quest) {
    m_quest.reset();
    if (quest) m_quest = quest;
}

IQuest* AbstractQuestProcessor::ListeningQuest() const {
    if (!m_quest) throw std::logic_error("QuestProgress Not Set To Quest Before Execute!");
    IQuest* quest = m_quest->get();
    return quest && !quest->isDisposed() ? quest : nullptr;
}

Task<> AbstractQuestProcessor::Execute() {
    IQuest* const quest = ListeningQuest();
    if (!quest || !quest->IsCurrent(this)) co_return;
    const auto heldQuest = quest->weak_from_this().lock();

    if (co_await OnExecute()) {
        Complete();
    } else {
        Fail();
    }

    // An override may put off the quest's next move, and until then this frame may be all that holds the quest.
    const auto hasMovedOn = [this, quest] { return quest->IsEnd() || !quest->IsCurrent(this) || GetNext() == this; };
    if (!hasMovedOn()) co_await Platform::WaitUntil(hasMovedOn);
}

void AbstractQuestProcessor::Complete() {
    Finish(&AbstractQuestProcessor::OnComplete, &AbstractQuestProcessor::OnCompleteExecute);
}

void AbstractQuestProcessor::Fail() {
    Finish(&AbstractQuestProcessor::OnFail, &AbstractQuestProcessor::OnFailExecute);
}

void AbstractQuestProcessor::Finish(Hook tellQuest, Hook afterwards) {
    IQuest* const quest = ListeningQuest();
    if (!quest) return;
    const auto heldQuest = quest->weak_from_this().lock();
    const auto self = weak_from_this().lock();  // The quest lets go of this step as it moves on.

    (this->*tellQuest)();
    quest->WhenNextHasStarted([this, self, afterwards] { (this->*afterwards)(); });
}

void AbstractQuestProcessor::OnComplete() {
    if (IQuest* quest = ListeningQuest()) quest->QuestComplete(this);
}

void AbstractQuestProcessor::OnFail() {
    if (IQuest* quest = ListeningQuest()) quest->QuestFail(this);
}

}  // namespace Mosk::Framework
