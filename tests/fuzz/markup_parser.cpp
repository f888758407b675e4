// Any text through the HUD's markup parser: no crash, every unit within the buffer, no more units than characters.
#include <cstdlib>
#include <string_view>

#include "hud/text/HUDTextParse.h"
#include "platform/Engine.h"

namespace {

Platform::ManualClock s_clock;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Icon names are looked up in the atlas manager, which lives in an engine.
    static Platform::Engine engine(Platform::Device(), s_clock);
    HUDTextParse& parser = HUDTextParse::Instance();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    parser.ParseText(text);
    if (parser.m_SpriteCount > static_cast<int>(parser.m_Sprites.size())) std::abort();
    if (parser.m_nCharCount > parser.m_SpriteCount) std::abort();
    if (parser.m_SpriteCount > static_cast<int>(size)) std::abort();
    return 0;
}
