// A UI package's descriptor comes with the downloaded content: whatever it holds is an error or a package.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "platform/uipackage/UiPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Platform;
    try {
        const Ref<UiPackage> package = UiPackage::AddPackage({data, size}, "Fuzzed", nullptr);
        for (UiPackageItem& item : package->items()) package->GetItemAsset(item);
        UiPackage::RemovePackage(package->name());
    } catch (const std::exception&) {
    }
    return 0;
}
