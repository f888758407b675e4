// A manifest comes from the content server, which is not trusted. Whatever it says, the parse ends in a failure or in
// bundles whose file names are plain, and a manifest that was taken writes itself out as the same manifest.

#include "platform/packages/Manifest.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Platform::Manifest;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const Platform::Result<Manifest> manifest = Manifest::Parse(json, "Brume", "1");
    if (!manifest) return 0;

    for (const Platform::BundleInfo& bundle : manifest->bundles()) {
        if (!Manifest::IsPlainName(bundle.fileName()) || bundle.size < 0) std::abort();
        for (const std::string& address : bundle.addresses) {
            if (manifest->Find(address) == nullptr) std::abort();
        }
    }
    const Platform::Result<Manifest> again = Manifest::Parse(manifest->ToJson(), "Brume", "1");
    if (!again || again->ToJson() != manifest->ToJson()) std::abort();
    return 0;
}
