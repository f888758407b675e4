#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/async/Task.h"
#include "platform/base/Result.h"
#include "platform/code/CodeModule.h"
#include "platform/code/Metadata.h"
#include "platform/code/Signature.h"

namespace QelEngine {

/// Brings the downloaded gameplay code into the process, once a run, and calls its entry point, the static method
/// "Main" of the type `HotFixCode.HotFixMain`. The code is a shared object in a text asset of the package; beside it
/// lie the metadata records of the resident modules that it was built against. Each of these files is used only once
/// its signature, an asset of its own at its address + ".sig", verifies against the app's packaged "trusted.pem".
/// Main thread only.
class HotFixMgr {
public:
    /// The package folder of the gameplay code and its metadata.
    static constexpr const char* HOT_UPDATE_FOLDER = "Assets/ResOnline/HotUpdate";
    /// The gameplay code.
    static constexpr const char* HOT_UPDATE_DLL = "Assets/ResOnline/HotUpdate/HotFixCode.bytes";
    static constexpr const char* ENTRY_TYPE = "HotFixCode.HotFixMain";
    static constexpr const char* ENTRY_METHOD = "Main";
    /// The records may hold more than this build knows of.
    static constexpr Platform::MetadataMode AOT_MODE = Platform::MetadataMode::SuperSet;

    static HotFixMgr& Instance();

    /// Loads the metadata and the gameplay code and calls the entry point. Code that is missing or does not verify
    /// ends it normally, with one error line, and is never handed over, so a later call tries again on what the
    /// package then holds. Once the code has been handed over, a call does nothing; code that cannot be loaded, a
    /// missing entry point and what the entry point throws end it with that error.
    Task<> InitHotFixCode();
    /// Starts the metadata load without waiting for it.
    void LoadMetadataForAOTAssemblies();
    /// Walks the code modules of the process for the editor's log, which the runtime does not keep.
    void PrintAssemblies();

    /// Whether InitHotFixCode has called the entry point and it has returned.
    bool HasCalledMain() const { return m_calledMain; }
    /// The modules whose metadata has been supplemented, in the order of their loads' ends.
    const std::vector<std::string>& LoadedAOTDLLs() const { return _loadedAOTDLLs; }
    /// The address of the metadata of a module: "QelEngine.dll" lies at
    /// HOT_UPDATE_FOLDER/PatchedAssembly/QelEngine.bytes.
    static std::string MetadataAddressOf(const std::string& aotDllName);

private:
    HotFixMgr();

    Task<> LoadMetadataForAOTAssembliesAsync();
    Task<> LoadAotDllAsync(std::string aotDllName);
    bool IsAOTDllLoaded(const std::string& dllName) const;
    Task<std::shared_ptr<Platform::CodeModule>> LoadHotUpdateAssemblyAsync();
    void EnsureHotUpdateMainDelegate();
    void InvokeHotUpdateMain();
    /// A text asset of the package, read once and kept; null when there is none.
    Task<Ref<Platform::TextAsset>> LoadBytesAsync(std::string path);
    /// The bytes at the address when its signature verifies; else why not.
    Task<Platform::Result<Ref<Platform::TextAsset>>> LoadVerifiedAsync(std::string path);
    Platform::Result<> Verify(const std::string& path, const Platform::TextAsset& asset,
                              const Platform::TextAsset* signature);
    Platform::CodeModule::StaticMethod FindMain() const;

    bool _initialized = false;
    Platform::CodeModule::StaticMethod _hotUpdateMainDelegate = nullptr;
    std::optional<Platform::CompletionSource<>> _aotLoadCompletionSource;
    std::vector<std::string> _loadedAOTDLLs;
    std::unordered_map<std::string, Ref<Platform::TextAsset>> _cachedTextAssets;

    Platform::ResidentModules m_residents;
    /// Read at the first verification.
    std::optional<Platform::Result<Platform::TrustedKey>> m_trustedKey;
    bool m_calledMain = false;
};

}  // namespace QelEngine
