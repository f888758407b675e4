#pragma once

#include <utility>

#include "platform/base/Delegate.h"
#include "sdk/NativeTypes.h"

namespace Zarn {

/// Why a login, a binding or a purchase failed. The codes are the native library's.
class Error {
public:
    Error() = default;
    /// As the library reported it: domain 1, and its code under both names.
    Error(int nativeCode, TextView description)
        : m_domain(1), m_code(nativeCode), m_nativeCode(nativeCode), m_description(description) {}

    int Domain() const { return m_domain; }
    void Domain(int domain) { m_domain = domain; }
    int Code() const { return m_code; }
    void Code(int code) { m_code = code; }
    int NativeCode() const { return m_nativeCode; }
    void NativeCode(int nativeCode) { m_nativeCode = nativeCode; }
    const Text& Description() const { return m_description; }
    void Description(Text description) { m_description = std::move(description); }

private:
    int m_domain = 0;
    int m_code = 0;
    int m_nativeCode = 0;
    Text m_description;
};

/// Gets null for a success. The error lasts for the call; copy it to keep it.
using OutcomeListener = Delegate<void(const Error*)>;
using CodeListener = Delegate<void(int)>;
using CancelListener = Delegate<void()>;

}  // namespace Zarn
