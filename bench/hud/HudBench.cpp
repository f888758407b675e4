// The HUD's whole work in a frame, on the display-less device, which copies every upload as a driver would:
// 1,000 head titles (an outlined name of 8 characters and a health bar) and 2,000 live damage numbers, as many
// expiring in each frame as come anew.
//
// "hud.moving" moves every unit in every frame; "hud.resting" shows the titles alone, at rest. The peer is Dear
// ImGui's ImDrawList::AddImage, emitting as many quads as the HUD holds in that state, each side counting them for
// itself, and copying its vertex and index buffers, as an upload would. ImGui is immediate-mode and builds every frame
// anew, so "hud.resting" shows what skipping unchanged frames saves, no more. "hud.tenfold" sets the moving frame
// against sixteen moving frames of a battle with a tenth of the titles and numbers: at most 1 when ten times the
// titles cost at most sixteen times the time; "hud.tenfold.plain" sets it against ten of them.
//
// Outside the timed part each side checks its last frame: our meshes hold every quad where it is, each non-empty mesh
// is one draw, and a warm frame allocates nothing; the peer's commands index every quad's own four vertices.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>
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
#include "support/HeapMeter.h"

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

    /// Keeps two numbers a unit on screen, adding as many as expired. They come over the first second, a sixtieth
    /// of them a frame, so that their ages spread and some expire in every frame.
    void TopUpNumbers() {
        int live = 0;
        for (const HUDNumberEntry* entry = HUDNumberRender::Instance().m_ValidList; entry; entry = entry->m_pNext)
            ++live;
        for (int fresh = 0; live < 2 * m_titles && fresh <= 2 * m_titles / 60; ++live, ++fresh) {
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

/// Two seconds of battle, in which the numbers reach their full count and their ages spread.
void WarmMoving(Battle& battle) {
    for (int warm = 0; warm < 120; ++warm) MoveAndFrame(battle);
}

/// Three seconds without movement put every title into the batcher of titles at rest; a fourth makes sure.
void WarmResting(Battle& battle) {
    battle.HideNumbers();
    for (int warm = 0; warm < 240; ++warm) battle.Frame();
}

/// Where a quad's corner lies on screen from its anchor, as the HUD shaders take it.
Vector2 CornerOffset(const HUDVertex& v, Vector2 corner) {
    const Vector2 scale = Vector2(*HUDMesh::s_fCameraScaleX, *HUDMesh::s_fCameraScaleY) * v.Scale;
    return (corner + v.Offset) * scale + v.Move;
}

/// The first way in which a mesh set's engine meshes differ from its quads, or nothing; counts its drawn meshes.
std::string CheckMeshes(const HUDRender& set, int& drawn) {
    for (const HUDMesh* mesh : set.m_ValidList) {
        const int quads = mesh->SpriteNumb();
        if (quads == 0) continue;
        ++drawn;
        if (!mesh->m_Mesh || mesh->m_Mesh->vertexCount() < 4 * quads) return "a mesh holds fewer vertices than quads";
        const auto positions = mesh->m_Mesh->positions();
        const auto offsets = mesh->m_Mesh->uv2();
        const auto uvs = mesh->m_Mesh->uv();
        for (int i = 0; i < quads; ++i) {
            const HUDVertex& v = *mesh->m_SpriteVertex[i];
            const std::size_t at = 4 * static_cast<std::size_t>(i);
            const Vector2 corners[] = {v.vecRU, v.vecRD, v.vecLD, v.vecLU};
            const Vector2 uv[] = {v.uvRU, v.uvRD, v.uvLD, v.uvLU};
            for (std::size_t k = 0; k < 4; ++k) {
                if (positions[at + k] != v.WorldPos) return fmt::format("quad {} is not at its anchor", i);
                if (glm::distance(offsets[at + k], CornerOffset(v, corners[k])) > 1e-3f)
                    return fmt::format("quad {} has a corner out of place", i);
                if (uvs[at + k] != uv[k]) return fmt::format("quad {} shows another part of its atlas", i);
            }
        }
    }
    return {};
}

/// Checks the HUD's last frame: the meshes as the quads say, one draw a mesh with quads, and no allocation.
void CheckOurFrame(benchmark::State& state, long allocations) {
    auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
    int drawn = 0;
    std::string fault;
    for (const HUDRender* set : {&titles.m_DynamicBatcher.m_MeshRender, &titles.m_StaticBatcher.m_MeshRender,
                                 &HUDNumberRender::Instance().m_MeshRender}) {
        if (fault.empty()) fault = CheckMeshes(*set, drawn);
    }
    if (fault.empty() && Battle::Stats().drawCalls != drawn)
        fault = fmt::format("{} draws for {} meshes with quads", Battle::Stats().drawCalls, drawn);
    const double perFrame = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (fault.empty() && allocations > 0) fault = fmt::format("a warm frame allocated, {:.3g} times a frame", perFrame);
    state.counters["quads"] = Battle::LiveQuads();
    state.counters["draws"] = Battle::Stats().drawCalls;
    state.counters["uploadMiB"] = static_cast<double>(Battle::Stats().uploadedBytes) / (1 << 20);
    state.counters["allocsPerFrame"] = perFrame;
    if (!fault.empty()) state.SkipWithError(fault.c_str());
}

/// Runs the timed frames, counting their allocations, and checks the last.
template <class Step>
void TimeOurFrames(benchmark::State& state, Step&& step) {
    long allocations = 0;
    {
        const Testing::AllocationCounter counter;
        for (auto _ : state) step();
        allocations = counter.count();
    }
    CheckOurFrame(state, allocations);
}

void MovingOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmMoving(battle);
    TimeOurFrames(state, [&] { MoveAndFrame(battle); });
}

void RestingOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmResting(battle);
    TimeOurFrames(state, [&] { battle.Frame(); });
    if (Battle::Stats().uploads != 0 && !state.error_occurred()) state.SkipWithError("a frame at rest uploaded");
    state.counters["uploads"] = Battle::Stats().uploads;
}

/// The first quad whose indices do not pick its own four vertices, or nothing.
std::string CheckPeer(const ImDrawList& list, int quads) {
    if (list.VtxBuffer.Size != 4 * quads || list.IdxBuffer.Size != 6 * quads)
        return fmt::format("{} vertices and {} indices for {} quads", list.VtxBuffer.Size, list.IdxBuffer.Size, quads);
    int covered = 0;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.IdxOffset != static_cast<unsigned>(covered)) return "the commands leave out indices";
        for (unsigned k = command.IdxOffset; k < command.IdxOffset + command.ElemCount; ++k) {
            const unsigned vertex = command.VtxOffset + list.IdxBuffer[static_cast<int>(k)];
            if (vertex / 4 != k / 6) return fmt::format("quad {} picks vertex {}", k / 6, vertex);
        }
        covered += static_cast<int>(command.ElemCount);
    }
    return covered == list.IdxBuffer.Size ? std::string() : "the commands leave out indices";
}

/// As many images as the HUD had quads, each with its own place, and the buffers copied out.
void Peer(benchmark::State& state, int quads) {
    ImDrawListSharedData shared;
    // Past 65,536 vertices, 16-bit indices need a command with its own vertex offset.
    shared.InitialFlags = ImDrawListFlags_AllowVtxOffset;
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
    int draws = 0;
    for (const ImDrawCmd& command : list.CmdBuffer) draws += command.ElemCount > 0 ? 1 : 0;
    state.counters["quads"] = quads;
    state.counters["draws"] = draws;
    if (const std::string fault = CheckPeer(list, quads); !fault.empty()) state.SkipWithError(fault.c_str());
}

void MovingPeer(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmMoving(battle);
    Peer(state, Battle::LiveQuads());
}

void RestingPeer(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmResting(battle);
    Peer(state, Battle::LiveQuads());
}

void TenfoldOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmMoving(battle);
    TimeOurFrames(state, [&] { MoveAndFrame(battle); });
}

void TenfoldPeer(benchmark::State& state) {
    constexpr int kFrames = 16;
    Battle& battle = TheBattle(kTitles / 10);
    WarmMoving(battle);
    TimeOurFrames(state, [&] {
        for (int frame = 0; frame < kFrames; ++frame) MoveAndFrame(battle);
    });
    state.counters["allocsPerFrame"] /= kFrames;
    state.counters["plain"] = 10.0 / kFrames;
}

}  // namespace

BENCHMARK(MovingOurs)->Name("hud.moving/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(MovingPeer)->Name("hud.moving/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(RestingOurs)->Name("hud.resting/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(RestingPeer)->Name("hud.resting/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(TenfoldOurs)->Name("hud.tenfold/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(TenfoldPeer)->Name("hud.tenfold/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
