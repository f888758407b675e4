#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Bytes.h"
#include "platform/base/Result.h"

namespace Platform {

/// Files by address: a path with "/" that stays below the source's root. From any thread.
class AssetSource {
public:
    virtual ~AssetSource() = default;

    virtual bool Contains(const std::string& address) const = 0;
    virtual Result<Bytes> Read(const std::string& address) const = 0;
    /// What an error calls the file.
    virtual std::string Describe(const std::string& address) const = 0;
};

/// Source files as they are. An address that would leave the folder names nothing.
class FolderSource final : public AssetSource {
public:
    explicit FolderSource(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    bool Contains(const std::string& address) const override;
    Result<Bytes> Read(const std::string& address) const override;
    std::string Describe(const std::string& address) const override { return m_folder / address; }

    /// The address itself when it is a file's; else those, sorted, that it is without their ending.
    std::vector<std::string> Complete(const std::string& address) const;

private:
    std::filesystem::path m_folder;
};

}  // namespace Platform
