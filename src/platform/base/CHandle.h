#pragma once

#include <memory>

namespace Platform {

template <auto Close>
struct CallToClose {
    template <class T>
    void operator()(T* handle) const {
        Close(handle);
    }
};

/// Owns a handle of a C library: `CHandle<CURL, curl_easy_cleanup>`.
template <class T, auto Close>
using CHandle = std::unique_ptr<T, CallToClose<Close>>;

}  // namespace Platform
