#pragma once

#include <string>

#include "core/IQelObj.h"
#include "platform/packages/Package.h"

namespace QelEngine::Base {

/// Base of what loads from one asset package.
class LoadAssetModelBase : public Interface::IQelObj {
public:
    /// Without a name it is the default package.
    explicit LoadAssetModelBase(std::string packageName = {});

    /// Binds the package of that name, if there is one.
    void Init() override;
    void Dispose() override;

protected:
    const Ref<Platform::Package>& Package() const { return m_package; }

private:
    Ref<Platform::Package> m_package;
    std::string m_packageName;
};

}  // namespace QelEngine::Base
