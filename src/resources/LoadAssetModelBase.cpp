/*
 * Holds a package by name and looks it up only in Init, so a model can be made before its package
 * exists.
 */
#include "resources/LoadAssetModelBase.h"

#include "core/QelConst.h"
#include "platform/packages/PackageManager.h"

namespace QelEngine::Base {

LoadAssetModelBase::LoadAssetModelBase(std::string packageName)
    : m_packageName(packageName.empty() ? QelConst::Paths::DEFAULT_PACKAGE : std::move(packageName)) {}

void LoadAssetModelBase::Init() {
    m_package = Platform::PackageManager::Find(m_packageName);
}

void LoadAssetModelBase::Dispose() {
    m_package = nullptr;
    m_packageName.clear();
}

}  // namespace QelEngine::Base
