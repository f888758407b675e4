#include "platform/packages/BundleFolder.h"

#include "platform/async/Waits.h"
#include "platform/async/Workers.h"
#include "platform/base/Files.h"
#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

/// Ends when all the clearings so far have.
RunLocal<Task<>> s_clearing;

Task<> ClearAfter(Task<> earlier, fs::path folder, std::string suffix) {
    co_await NextFrame();
    if (earlier) co_await earlier;
    co_await Workers::Run([folder, suffix] {
        std::error_code staysInTheCache;
        for (const fs::path& path : ListFolder(folder)) {
            if (path.native().ends_with(suffix)) fs::remove(path, staysInTheCache);
        }
    });
}

Task<Result<>> PrepareAfter(Task<> clearing, fs::path folder) {
    if (clearing) co_await clearing;
    co_return co_await Workers::Run([folder]() -> Result<> {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Failure{folder.string() + ": " + error.message()};
        PendingFile::RemoveLeftovers(folder);
        return {};
    });
}

}  // namespace

bool BundleFolder::Holds(const BundleInfo& bundle) const {
    std::error_code error;
    return *this && std::cmp_equal(fs::file_size(PathOf(bundle), error), bundle.size) && !error;
}

fs::path Cache::manifestPath() const {
    return (path() / "last").concat(Manifest::kSuffix);
}

fs::path Cache::manifestValidatorsPath() const {
    return (path() / "last.validators").concat(Manifest::kSuffix);
}

Task<Result<>> Cache::Prepare() const {
    return PrepareAfter(*s_clearing, path());
}

Task<> Cache::Clear(std::string_view suffix) const {
    return *s_clearing = ClearAfter(*s_clearing, path(), std::string(suffix));
}

}  // namespace Platform
