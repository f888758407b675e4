// The HUD's whole work in a frame, on the display-less device, which copies every upload as a driver would:
// 1,000 head titles (an outlined name of 8 characters and a health bar) and 2,000 live damage numbers.
//
// "hud.moving" moves every unit in every frame and replaces the numbers as they expire; "hud.resting" shows the
// titles alone, at rest. The peer is Dear ImGui's ImDrawList::AddImage, emitting the same number of quads as the HUD
// holds and copying its vertex and index buffers, as an upload would. "hud.tenfold" sets the moving frame against
// sixteen moving frames of a battle with a tenth of the titles and numbers: at most 1 when ten times the titles cost
// at most sixteen times the time.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "camera/BattleMainCamera.h"
#include "core/Hub.h"
#include "hud/atlas/CAtlasMng.h"
#include "hud/render/HUDAsset.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDRenderPassFeature.h"
#include "hud/render/HUDTitleInfo.h"
#include "platform/Engine.h"
#include "platform/assets/TypeTable.h"
#include "platform/async/Mailbox.h"
#include "platform/async/Time.h"
#include "platform/base/Files.h"
#include "platform/graphics/CameraRig.h"
#include "platform/graphics/RenderDevice.h"
#include "platform/scene/SceneObject.h"
#include "serialization/CSerialize.h"

namespace {

using namespace Platform;

constexpr int kTitles = 1000;
constexpr double kFrame = 1.0 / 60;

constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "NormalPop": {"AlphaCurve": [[0, 1], [0.7, 1], [1, 0]], "ScaleCurve": [[0, 1.6], [0.1, 1], [1, 0.9]],
                  "MoveXCurve": [[0, 0], [1, 5]], "MoveYCurve": [[0, 0], [1, 40]], "Duration": 1,
                  "AlignType": "align_center"},
    "m_szBloodBk": "bar_back", "m_szBloodRed": "bar_fill", "m_nBloodBkWidth": 108, "m_nBloodBkHeight": 18,
    "m_nBloodWidth": 96, "m_nBloodHeight": 8,
    "MonsterTitle": [{"Style": "Outline", "OffsetX": 1, "OffsetY": 1, "Height": 16}]}]})";

void WriteText(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    ReplaceFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).ThrowIfFailed();
}

/// The packaged files of the battle: the settings, the title font and an atlas of digits and bar sprites.
std::filesystem::path WriteApp() {
    const auto app = std::filesystem::temp_directory_path() / "qel-bench-hud" / "app";
    WriteText(app / "Resources/HUD/HUDSetting.prefab", kSettings);
    WriteText(app / "Resources/HUD/DFont.prefab", R"({"components": [{"type": "UIFont", "dynamicFontSize": 20}]})");
    std::filesystem::create_directories(app / "Fonts");
    std::filesystem::copy_file(QEL_DEFAULT_FONT, app / Font::kDefaultFile,
                               std::filesystem::copy_options::overwrite_existing);
    ReplaceFile(app / "Resources/HUD/Bench_mini.png", *EncodePng(Bitmap(256, 64, Color32::White()))).ThrowIfFailed();

    CAtlasMng records;
    const auto add = [&records](const std::string& name, float x, float width, float height) {
        auto sprite = std::make_shared<UISpriteInfo>();
        sprite->name = name;
        sprite->m_szAtlasName = "Bench";
        sprite->outer = sprite->inner = {x, 0, width, height};
        if (name == "bar_fill" || name == "bar_back") sprite->inner = {x + 3, 3, width - 6, height - 6};
        records.m_AllSprite[name] = std::move(sprite);
    };
    for (int digit = 0; digit < 10; ++digit) add("white_0" + std::to_string(digit), 16.0f * digit, 16, 24);
    add("white_k", 160, 16, 24);
    add("white_point", 176, 8, 8);
    add("bar_back", 184, 30, 18);
    add("bar_fill", 214, 24, 12);
    auto atlas = std::make_shared<UITexAtlas>();
    atlas->m_szAtlasName = "Bench";
    atlas->m_szShaderName = "Unlit/Transparent Colored";
    atlas->m_nTexWidth = 256;
    atlas->m_nTexHeight = 64;
    records.m_TexAtlas["Bench"] = atlas;
    CSerialize ar(SerializeType::write);
    records.Serialize(ar);
    ReplaceFile(app / "Resources/HUD/assets_byte.bytes", ar.written()).ThrowIfFailed();
    return app;
}

/// A running engine with a battle camera, the HUD loaded and titled units in a grid in front of it, with two live
/// numbers a unit.
class Battle {
public:
    explicit Battle(int titles) : m_titles(titles) {
        Device device;
        device.appFolder = WriteApp();
        device.dataFolder = device.appFolder.parent_path() / "data";
        device.screenWidth = 1280;
        device.screenHeight = 720;
        m_engine.emplace(std::move(device), m_clock);
        AddHudAuthoredTypes();
        m_hud->matHUDSprite = Make<Material>(Shader::Find(Shader::kSprite));
        m_hud->matHUDFont = Make<Material>(Shader::Find(Shader::kText));
        QelEngine::Hub::Set<HUDAsset>(m_hud.get());
        MakeCamera();
        HUDMesh::OnEnterGame();

        CAtlasMng& mng = *CAtlasMng::instance();
        StepUntil([&] { return !mng.m_bLoadingCfg; });
        HudSetting& settings = HudSetting::Instance();
        StepUntil([&] { return settings.TitleSets[0] != nullptr; });
        MakeUnits();
    }

    ~Battle() {
        QelEngine::Hub::Set<HUDAsset>(nullptr);
        CAtlasMng::Quit();
    }

    void Frame() {
        m_clock.Advance(kFrame);
        m_engine->Step();
    }

    void MoveUnits() {
        const float t = static_cast<float>(Time::time());
        for (std::size_t i = 0; i < m_units.size(); ++i)
            m_units[i]->localPosition.x = m_places[i].x + 0.2f * std::sin(t * 3 + static_cast<float>(i));
    }

    /// Keeps two numbers a unit on screen, adding as many as expired.
    void TopUpNumbers() {
        int live = 0;
        for (const HUDNumberEntry* entry = HUDNumberRender::Instance().m_ValidList; entry; entry = entry->m_pNext)
            ++live;
        for (; live < 2 * m_titles; ++live) {
            const Vector3 at = m_places[static_cast<std::size_t>(m_next++ % m_titles)];
            HUDNumberRender::Instance().AddHudNumber({at.x, at.y}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE,
                                                     1000 + m_next * 37 % 98000);
        }
    }

    void HideNumbers() { HUDNumberRender::Instance().CleanCurrentNumber(); }

    static int LiveQuads() { return HUDVertex::s_nVertexID() - HUDVertex::s_nInvalidCount(); }
    static const RenderStats& Stats() { return RenderDevice::Current().lastFrame(); }

private:
    void StepUntil(const Delegate<bool()>& condition) {
        for (int frame = 0; frame < 100000 && !condition(); ++frame) {
            Mailbox::Main().WaitForPost(std::chrono::milliseconds(1));
            Frame();
        }
    }

    void MakeCamera() {
        const auto rig = SceneObject::Create("Rig");
        const Ref<VirtualCamera> lens = rig->AddComponent<VirtualCamera>();
        rig->AddComponent<NoiseChannel>();
        const auto eye = SceneObject::Create("BattleCamera");
        eye->active(false);
        eye->transform()->localPosition = {0, 0, -10};
        const Ref<Camera> camera = eye->AddComponent<Camera>();
        lens->output = camera.get();
        eye->AddComponent<BattleMainCamera>()->m_virtualCamera = lens;
        eye->active(true);
        PipelineAsset::Active() = Make<PipelineAsset>();
        PipelineAsset::Active()->features = {Make<HUDRenderPassFeature>()};
    }

    void MakeUnits() {
        auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
        for (int i = 0; i < m_titles; ++i) {
            const Vector3 at{static_cast<float>(i % 40) * 0.2f - 4, static_cast<float>(i / 40) * 0.3f - 4,
                             static_cast<float>(i % 7)};
            const auto unit = SceneObject::Create("Unit");
            unit->transform()->localPosition = at;
            m_units.push_back(unit->transform());
            m_places.push_back(at);
            HUDTitleInfo& title = *titles.GetTitle(titles.RegisterTitle(unit->transform(), 0, false));
            title.BeginTitle();
            title.PushBlood(HUDBloodType::Blood_Red, 0.7f);
            title.EndTitle();
            title.BeginTitle();
            title.PushTitle("Ogre " + std::to_string(100 + i % 900), HUDTilteType::MonsterName, 0);
            title.EndTitle();
        }
    }

    int m_titles;
    ManualClock m_clock;
    std::optional<Engine> m_engine;
    Ref<HUDAsset> m_hud = Make<HUDAsset>();
    std::vector<Ref<Transform>> m_units;
    std::vector<Vector3> m_places;
    int m_next = 0;
};

/// One battle at a time, since the engine is one a process: asking for another size ends the one before.
Battle& TheBattle(int titles = kTitles) {
    static std::optional<Battle> battle;
    static int size = 0;
    if (size != titles) {
        battle.reset();
        battle.emplace(titles);
        size = titles;
        // At exit the battle must end before the engine's statics that its making made, which are destroyed in the
        // reverse order of their making, and so after a handler registered later than they were made.
        static const int ending = std::atexit([] { battle.reset(); });
        static_cast<void>(ending);
    }
    return *battle;
}

void MoveAndFrame(Battle& battle) {
    battle.MoveUnits();
    battle.TopUpNumbers();
    battle.Frame();
}

/// The quads that the HUD held in the last measured frame of each row, for the peer.
int s_movingQuads = 0;
int s_restingQuads = 0;

void MovingOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    for (int warm = 0; warm < 120; ++warm) MoveAndFrame(battle);
    for (auto _ : state) MoveAndFrame(battle);
    s_movingQuads = Battle::LiveQuads();
    state.counters["quads"] = s_movingQuads;
    state.counters["draws"] = Battle::Stats().drawCalls;
    state.counters["uploadMiB"] = static_cast<double>(Battle::Stats().uploadedBytes) / (1 << 20);
}

void RestingOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    battle.HideNumbers();
    // Three seconds without movement put every title into the batcher of titles at rest.
    for (int warm = 0; warm < 240; ++warm) battle.Frame();
    for (auto _ : state) battle.Frame();
    s_restingQuads = Battle::LiveQuads();
    state.counters["quads"] = s_restingQuads;
    state.counters["draws"] = Battle::Stats().drawCalls;
    state.counters["uploads"] = Battle::Stats().uploads;
}

/// As many images as the HUD had quads, each with its own place, and the buffers copied out.
void Peer(benchmark::State& state, const int& quads) {
    ImDrawListSharedData shared;
    ImDrawList list(&shared);
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    auto* texture = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
    int frame = 0;
    for (auto _ : state) {
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTextureID(texture);
        const float wobble = static_cast<float>(frame++ % 7);
        for (int i = 0; i < quads; ++i) {
            const ImVec2 at(static_cast<float>(i % 1280) + wobble, static_cast<float>(i / 1280 % 720));
            list.AddImage(texture, at, ImVec2(at.x + 16, at.y + 24), ImVec2(0, 0), ImVec2(0.0625f, 0.375f),
                          IM_COL32(255, 255, 255, 200));
        }
        vertices.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
        indices.assign(list.IdxBuffer.begin(), list.IdxBuffer.end());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["quads"] = quads;
}

void MovingPeer(benchmark::State& state) {
    Peer(state, s_movingQuads);
}

void RestingPeer(benchmark::State& state) {
    Peer(state, s_restingQuads);
}

void TenfoldOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    for (int warm = 0; warm < 120; ++warm) MoveAndFrame(battle);
    for (auto _ : state) MoveAndFrame(battle);
}

void TenfoldPeer(benchmark::State& state) {
    Battle& battle = TheBattle(kTitles / 10);
    for (int warm = 0; warm < 120; ++warm) MoveAndFrame(battle);
    for (auto _ : state) {
        for (int frame = 0; frame < 16; ++frame) MoveAndFrame(battle);
    }
}

}  // namespace

BENCHMARK(MovingOurs)->Name("hud.moving/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(MovingPeer)->Name("hud.moving/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(RestingOurs)->Name("hud.resting/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(RestingPeer)->Name("hud.resting/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(TenfoldOurs)->Name("hud.tenfold/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(TenfoldPeer)->Name("hud.tenfold/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
