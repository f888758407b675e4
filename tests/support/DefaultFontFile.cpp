/*
 * Copies the default font into the current device's app folder, creating the folders first; a file
 * already there is kept.
 */
#include "support/DefaultFontFile.h"

#include "platform/device/Device.h"
#include "platform/graphics/Font.h"

namespace Testing {

void InstallDefaultFont() {
    const std::filesystem::path file = Platform::Device::Current().appFolder / Platform::Font::kDefaultFile;
    create_directories(file.parent_path());
    copy_file(QEL_DEFAULT_FONT, file, std::filesystem::copy_options::skip_existing);
}

}  // namespace Testing
