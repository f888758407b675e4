// Writes the metadata records that go with a build of gameplay code: one for each resident module that the launcher
// supplements, naming it and the interface version that the code was built against.
//
// usage: write-metadata FOLDER

#include <fstream>
#include <iostream>

#include <fmt/core.h>

#include "launcher/AOTGenericReferences.h"
#include "launcher/HotFixMgr.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write-metadata FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (std::string_view module : QelEngine::AOTGenericReferences::PatchedAOTAssemblyList) {
        // The record's name, as HotFixMgr looks for it.
        const std::string address = QelEngine::HotFixMgr::MetadataAddressOf(std::string(module));
        const auto file = folder / std::filesystem::path(address).filename();
        std::ofstream out(file);
        out << fmt::format(R"({{"module": "{}", "interface": {}}})", module, QEL_INTERFACE_VERSION) << '\n';
        if (!out.flush()) {
            std::cerr << file.string() << ": cannot be written\n";
            return 1;
        }
    }
}
