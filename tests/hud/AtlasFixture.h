#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "hud/atlas/CAtlasMng.h"
#include "platform/async/Mailbox.h"
#include "platform/graphics/Bitmap.h"
#include "support/EngineTest.h"

namespace Testing {

/// The bytes of the binary format, spelled out field by field.
class HandBytes {
public:
    HandBytes& Byte(std::uint8_t value) {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    HandBytes& Bool(bool value) { return Byte(value ? 1 : 0); }
    HandBytes& Int(std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(std::uint32_t(value) >> shift));
        return *this;
    }
    HandBytes& Float(float value) { return Int(std::bit_cast<std::int32_t>(value)); }
    HandBytes& Str(std::string_view value) {
        Int(static_cast<std::int32_t>(value.size()));
        m_bytes += value;
        return *this;
    }
    /// xMin, yMin, xMax, yMax.
    HandBytes& Rect(float x, float y, float width, float height) {
        return Float(x).Float(y).Float(x + width).Float(y + height);
    }

    /// One entry of the sprite map, as a configuration of that version stores it.
    HandBytes& Sprite(int version, std::string_view name, std::string_view atlas, int id = 0, int atlasId = 0,
                      float width = 10, float height = 8) {
        Str(name).Str(name).Rect(0, 0, width, height).Rect(1, 1, width - 2, height - 2).Bool(false);
        Float(0).Float(0).Float(0).Float(0).Str(atlas);
        if (version >= 1) Int(id).Int(atlasId);
        return *this;
    }

    /// One entry of the atlas map.
    HandBytes& Atlas(int version, std::string_view name, int id = 0, std::string_view shader = "HUD/Sprite",
                     int width = 64, int height = 32, bool canScale = false) {
        Str(name).Str(name).Str(std::string(name) + ".png").Int(0).Int(1).Int(width).Int(height);
        if (version >= 1) Int(id);
        if (version >= 2) Str(shader);
        if (version >= 4) Bool(canScale);
        return *this;
    }

    const std::string& str() const { return m_bytes; }
    Platform::ByteView view() const { return {reinterpret_cast<const std::uint8_t*>(m_bytes.data()), m_bytes.size()}; }

private:
    std::string m_bytes;
};

/// Counts the calls of its callback for as long as it lives.
struct Listener : Platform::Mortal {
    void OnLoad() { ++calls; }
    UITexAtlas::OnLoadAtlas callback() { return {this, &Listener::OnLoad}; }
    int calls = 0;
};

/// An engine with the atlas manager's built-in files below app/Resources/HUD.
class AtlasTest : public EngineTest {
protected:
    ~AtlasTest() override { CAtlasMng::Quit(); }

    void WriteConfig(const HandBytes& bytes) const { folder.Write("app/Resources/HUD/assets_byte.bytes", bytes.str()); }
    /// A picture of one colour, encoded as PNG.
    void WritePicture(const std::string& relative, Platform::Color32 colour, int width = 4, int height = 4) const {
        const Platform::Bytes png = *Platform::EncodePng(Platform::Bitmap(width, height, colour));
        folder.Write(relative, std::string(png.begin(), png.end()));
    }
    void WriteAtlasTexture(const std::string& atlas, Platform::Color32 colour) const {
        WritePicture("app/Resources/HUD/" + atlas + "_mini.png", colour);
    }

    /// The manager, once its first configuration has been read.
    CAtlasMng& LoadedManager() {
        CAtlasMng& mng = *CAtlasMng::instance();
        StepUntil([&] { return !mng.m_bLoadingCfg; });
        return mng;
    }

    /// Steps frames while the workers hand over what they finish, for loads that nothing waits for.
    void Settle() {
        for (int frame = 0; frame < 50; ++frame) {
            Platform::Mailbox::Main().WaitForPost(std::chrono::milliseconds(2));
            Step();
        }
    }

    void UseMemory(int megabytes) {
        Platform::Device::Current().memoryMegabytes = megabytes;
        CAtlasMng::s_nLowQuality = 0;
    }
};

}  // namespace Testing
