#include "launcher/HotFixMgr.h"

#include <fmt/core.h>
#include <link.h>

#include "core/Hub.h"
#include "core/Qel.h"
#include "launcher/AOTGenericReferences.h"
#include "platform/base/Console.h"
#include "platform/device/Device.h"
#include "resources/ResMgr.h"

namespace QelEngine {

using namespace Platform;

namespace {

RunLocal<std::unique_ptr<HotFixMgr>> _mgr;
/// The gameplay code, once loaded. The module itself stays in the process after the run.
RunLocal<std::shared_ptr<CodeModule>> _hotUpdateAss;

}  // namespace

HotFixMgr& HotFixMgr::Instance() {
    if (!*_mgr) *_mgr = std::unique_ptr<HotFixMgr>(new HotFixMgr());
    return **_mgr;
}

HotFixMgr::HotFixMgr() {
    for (std::string_view module : AOTGenericReferences::PatchedAOTAssemblyList)
        m_residents.Add(std::string(module), QEL_INTERFACE_VERSION);
}

std::string HotFixMgr::MetadataAddressOf(const std::string& aotDllName) {
    std::string file = aotDllName;
    if (file.ends_with(".dll")) file.replace(file.size() - 4, 4, ".bytes");
    return fmt::format("{}/PatchedAssembly/{}", HOT_UPDATE_FOLDER, file);
}

Task<> HotFixMgr::InitHotFixCode() {
    if (_initialized) co_return;
    _initialized = true;
    Qel::RecordCost();
    co_await LoadMetadataForAOTAssembliesAsync();
    if (!*_hotUpdateAss) {
        *_hotUpdateAss = co_await LoadHotUpdateAssemblyAsync();
        if (!*_hotUpdateAss) {
            // Nothing was handed over, so the next call may load the code of a package that was downloaded afresh.
            _initialized = false;
            _cachedTextAssets.clear();
            co_return;
        }
    }
    EnsureHotUpdateMainDelegate();
    Qel::PrintCost("HotFixMgr.InitHotFixCode");
    InvokeHotUpdateMain();
}

void HotFixMgr::LoadMetadataForAOTAssemblies() {
    [[maybe_unused]] const Task<> load = LoadMetadataForAOTAssembliesAsync();
}

void HotFixMgr::PrintAssemblies() {
    dl_iterate_phdr(
        [](dl_phdr_info* module, std::size_t, void*) {
            QEL_LOG_EDITOR(module->dlpi_name, Qel::LOG_ENGINE_TAG);
            return 0;
        },
        nullptr);
}

Task<> HotFixMgr::LoadMetadataForAOTAssembliesAsync() {
    if (_aotLoadCompletionSource) {
        co_await _aotLoadCompletionSource->task();
        co_return;
    }
    const CompletionSource<> done = _aotLoadCompletionSource.emplace();
    std::vector<Task<>> loads;
    for (std::string_view module : AOTGenericReferences::PatchedAOTAssemblyList)
        if (!IsAOTDllLoaded(std::string(module))) loads.push_back(LoadAotDllAsync(std::string(module)));
    // Completed on failure too, so that a later caller does not wait for ever; the first caller gets the error.
    try {
        co_await WhenAll(std::move(loads));
    } catch (...) {
        done.SetResult();
        throw;
    }
    done.SetResult();
}

Task<> HotFixMgr::LoadAotDllAsync(std::string aotDllName) {
    const auto record = co_await LoadVerifiedAsync(MetadataAddressOf(aotDllName));
    // A module without metadata, or whose metadata does not verify, is left as the build made it.
    if (!record) co_return;
    if (m_residents.Supplement((*record)->bytes(), AOT_MODE) != MetadataError::Ok) co_return;
    _loadedAOTDLLs.push_back(aotDllName);
}

bool HotFixMgr::IsAOTDllLoaded(const std::string& dllName) const {
    return std::ranges::find(_loadedAOTDLLs, dllName) != _loadedAOTDLLs.end();
}

Task<std::shared_ptr<CodeModule>> HotFixMgr::LoadHotUpdateAssemblyAsync() {
    const auto code = co_await LoadVerifiedAsync(HOT_UPDATE_DLL);
    if (!code) {
        Console::Error(code.error() + "; the gameplay code does not start");
        co_return nullptr;
    }
    auto module = CodeModule::Load(HOT_UPDATE_DLL, (*code)->bytes());
    if (!module) throw std::runtime_error(module.error());
    co_return *module;
}

void HotFixMgr::EnsureHotUpdateMainDelegate() {
    if (_hotUpdateMainDelegate || !*_hotUpdateAss) return;
    _hotUpdateMainDelegate = FindMain();
}

void HotFixMgr::InvokeHotUpdateMain() {
    if (!_hotUpdateMainDelegate) {
        if (!*_hotUpdateAss)
            throw std::runtime_error(fmt::format("{}: the gameplay code is not loaded", HOT_UPDATE_DLL));
        _hotUpdateMainDelegate = FindMain();
    }
    _hotUpdateMainDelegate();
    m_calledMain = true;
}

CodeModule::StaticMethod HotFixMgr::FindMain() const {
    const CodeModule& module = **_hotUpdateAss;
    if (auto main = module.FindStaticMethod(ENTRY_TYPE, ENTRY_METHOD)) return main;
    throw std::runtime_error(
        fmt::format("{}: defines no static method {}.{}()", module.name(), ENTRY_TYPE, ENTRY_METHOD));
}

Task<Ref<TextAsset>> HotFixMgr::LoadBytesAsync(std::string path) {
    if (auto cached = _cachedTextAssets.find(path); cached != _cachedTextAssets.end()) co_return cached->second;
    auto* res = Hub::Get<Manager::ResMgr>();
    if (!res) co_return nullptr;
    const auto loader = res->LoadAsset<TextAsset>(path);
    if (!loader) co_return nullptr;
    Ref<TextAsset> asset = co_await loader->GetAsset(false);
    loader->Release();
    if (asset) _cachedTextAssets[path] = asset;
    co_return asset;
}

Task<Result<Ref<TextAsset>>> HotFixMgr::LoadVerifiedAsync(std::string path) {
    // Both requests go out before either is awaited.
    Task<Ref<TextAsset>> assetLoad = LoadBytesAsync(path);
    Task<Ref<TextAsset>> signatureLoad = LoadBytesAsync(SignatureAddressOf(path));
    const Ref<TextAsset> asset = co_await assetLoad;
    const Ref<TextAsset> signature = co_await signatureLoad;
    if (!asset || asset->bytes().empty()) co_return Failure{path + ": not in the package, or empty"};
    if (auto verified = Verify(path, *asset, signature.get()); !verified) co_return verified.failure();
    co_return asset;
}

Result<> HotFixMgr::Verify(const std::string& path, const TextAsset& asset, const TextAsset* signature) {
    if (!signature) return Failure{path + ": has no signature in the package"};
    const auto keyFile = Device::Current().appFolder / "trusted.pem";
    if (!m_trustedKey) m_trustedKey.emplace(TrustedKey::Load(keyFile));
    if (!*m_trustedKey) return m_trustedKey->failure();
    if (!(*m_trustedKey)->Verifies(path, asset.bytes(), signature->bytes()))
        return Failure{fmt::format("{}: its signature does not verify against {}", path, keyFile.string())};
    return {};
}

}  // namespace QelEngine
