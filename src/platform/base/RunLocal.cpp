#include "platform/base/RunLocal.h"

#include <vector>

namespace Platform::Detail {
namespace {

struct Made {
    void (*destroy)(void*);
    void* variable;
};

std::vector<Made>& MadeInThisRun() {
    static std::vector<Made> made;
    return made;
}

}  // namespace

void AtEndOfRun(void (*destroy)(void*), void* variable) {
    MadeInThisRun().push_back({destroy, variable});
}

void EndRun() {
    // A destructor may use a variable that is already gone; that one is made anew and joins the list again.
    auto& made = MadeInThisRun();
    while (!made.empty()) {
        const Made last = made.back();
        made.pop_back();
        last.destroy(last.variable);
    }
}

}  // namespace Platform::Detail
