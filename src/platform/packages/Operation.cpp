#include "platform/packages/Operation.h"

#include "platform/base/Console.h"

namespace Platform {

Ref<Operation> Operation::Of(Task<Result<>> work) {
    Ref<Operation> operation = Make<Operation>();
    operation->Follow(std::move(work));
    return operation;
}

Task<> Operation::Follow(Task<Result<>> work) {
    try {
        m_outcome = co_await work;
    } catch (...) {
        m_outcome = Failure{Console::Describe(std::current_exception())};
    }
    m_end.SetResult();
}

}  // namespace Platform
