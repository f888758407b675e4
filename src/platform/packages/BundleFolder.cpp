/*
 * Names the files of a download cache and clears them, with the deletions on workers and their
 * order kept on the main thread. Each clearing is a task that first awaits the one stored before
 * it and then takes its place in one variable, so the clearings of all caches in the process run
 * one after another. Preparing a folder awaits the same chain.
 */
#include "platform/packages/BundleFolder.h"

#include <functional>

#include "platform/async/Waits.h"
#include "platform/async/Workers.h"
#include "platform/base/Files.h"
#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

/// Ends when all the clearings so far have.
RunLocal<Task<>> s_clearing;

/// Whether the file of that name goes.
using Removes = std::function<bool(const std::string& name)>;

// The arguments are taken by value, because the coroutine suspends before it uses them and the
// caller's temporaries are gone by then.
Task<> ClearAfter(Task<> earlier, fs::path folder, Removes removes) {
    co_await NextFrame();
    if (earlier) co_await earlier;
    co_await Workers::Run([folder, removes = std::move(removes)] {
        std::error_code staysInTheCache;
        for (const fs::path& path : ListFolder(folder)) {
            // A file that cannot be removed only sets the error code, and the loop goes on with
            // the next one.
            if (removes(path.filename().string())) fs::remove(path, staysInTheCache);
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

// For a missing file file_size gives the largest unsigned number, which cmp_equal never takes for
// a signed -1.
bool BundleFolder::Holds(const BundleInfo& bundle) const {
    std::error_code error;
    return *this && std::cmp_equal(fs::file_size(PathOf(bundle), error), bundle.size) && !error;
}

fs::path Cache::manifestPath() const {
    return (path() / "last").concat(Manifest::kSuffix);
}

// Gives "last.validators.manifest": concat appends to the name and leaves ".validators" in place.
fs::path Cache::manifestValidatorsPath() const {
    return (path() / "last.validators").concat(Manifest::kSuffix);
}

Task<Result<>> Cache::Prepare() const {
    return PrepareAfter(*s_clearing, path());
}

Task<> Cache::Clear(std::string_view suffix) const {
    return *s_clearing = ClearAfter(*s_clearing, path(), [suffix = std::string(suffix)](const std::string& name) {
        return name.ends_with(suffix);
    });
}

Task<> Cache::Prune(std::set<std::string> keep) const {
    // The cache's own records of the manifest in use.
    keep.insert(manifestPath().filename().string());
    keep.insert(manifestValidatorsPath().filename().string());
    return *s_clearing = ClearAfter(*s_clearing, path(), [keep = std::move(keep)](const std::string& name) {
        const bool cached = name.ends_with(BundleInfo::kSuffix) || name.ends_with(Manifest::kSuffix);
        return cached && !keep.contains(name);
    });
}

}  // namespace Platform
