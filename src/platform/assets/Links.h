#pragma once

#include "platform/assets/Fields.h"

namespace Platform {

/// What the references of an authored file lead to, while it is read.
class Links {
public:
    /// For "#name": the object, its transform and its components.
    virtual Result<Objects> FindObject(std::string_view name) = 0;
    /// For {"asset": address} and {"builtIn": address}: the asset, its sub-assets and a template's root components.
    virtual Result<Objects> FindAsset(const std::string& address, bool builtIn) = 0;
    /// For {"type": name, ...}: a new data asset, whose members are read later.
    virtual Ref<Object> MakeData(const Field& record) = 0;
    /// Offers the way to empty a variable that has been given Refs.
    virtual void EmptyWithOwner(const void* variable, Action empty) = 0;

protected:
    ~Links() = default;
};

}  // namespace Platform
