#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "platform/async/Task.h"
#include "platform/packages/Manifest.h"

namespace Platform {

/// A folder of bundles under their published names. A value that may be used from any thread.
class BundleFolder {
public:
    /// With an empty path it holds nothing.
    explicit BundleFolder(std::filesystem::path path = {}) : m_path(std::move(path)) {}

    explicit operator bool() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path PathOf(const BundleInfo& bundle) const { return m_path / bundle.fileName(); }

    /// Looks at the size only. The content is checked when it arrives and again when the bundle is opened.
    bool Holds(const BundleInfo& bundle) const;

private:
    std::filesystem::path m_path;
};

/// Where a package keeps what it has downloaded. Several processes may share it: files appear in one step, and nobody
/// counts on a file staying.
class Cache : public BundleFolder {
public:
    using BundleFolder::BundleFolder;

    /// The copy of the manifest that was used last.
    std::filesystem::path manifestPath() const;
    /// What the server told of that copy, for asking whether it has changed. It ends as manifests do, so that it goes
    /// when they are cleared.
    std::filesystem::path manifestValidatorsPath() const;

    /// Waits for the clearings that have been asked for, makes the folder, and removes the leftovers of killed
    /// processes. So no earlier clearing can take a file that is downloaded afterwards. Main thread only.
    Task<Result<>> Prepare() const;

    /// Removes the files with that ending. It begins in the next frame, so an app that quits in this one loses
    /// nothing. Main thread only.
    Task<> Clear(std::string_view suffix) const;
    /// Removes the bundles and manifests whose file names `keep` does not hold; temporary files and the cache's own
    /// records of the manifest in use stay. It begins in
    /// the next frame, after the clearings asked for before it. Main thread only.
    Task<> Prune(std::set<std::string> keep) const;
};

}  // namespace Platform
