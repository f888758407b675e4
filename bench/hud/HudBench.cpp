// The HUD's whole work in a frame, on the display-less device, which copies every upload as a driver would:
// 1,000 head titles (an outlined name of 8 characters and a health bar) and 2,000 live damage numbers, as many
// expiring in each frame as come anew.
//
// "hud.moving" moves every unit in every frame; "hud.resting" shows the titles alone, at rest. The peer is Dear
// ImGui's ImDrawList::AddImage, emitting as many quads as the battle shows in that state and copying its vertex and
// index buffers, as an upload would. ImGui is immediate-mode and builds every frame anew, so "hud.resting" shows what
// skipping unchanged frames saves, no more. "hud.tenfold" sets the moving frame against ten moving frames of a battle
// with a tenth of the titles and numbers: at most 1 when ten times the battle costs at most ten times the time.
//
// Outside the timed part each side checks its last frame. Ours: every title's quads stand where the bench moved its
// unit; the draw commands cover, with quads that show something, as many quads as the battle shows (five for each
// character of a name but its space, ten for a health bar, and each live number's own); the device holds what the
// meshes hold, byte for byte; the meshes hold every quad as its fields say; each mesh with quads is one draw; and a
// warm frame allocates nothing. The peer's commands index every quad's own four vertices and cover as many quads.
//
// QEL_BENCH_BREAK (support/Breaks.h) breaks a frame on purpose, to show a check failing: "titles-still" leaves the
// units where they were placed while the check expects them moved, "titles-halved" hides every other title on both
// sides, and "copy-skipped" changes a mesh after its last upload.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "support/Breaks.h"
#include "support/HeapMeter.h"

namespace {

using namespace Platform;

constexpr int kTitles = 1000;
constexpr double kFrame = 1.0 / 60;
/// The settings' m_fTitleOffsetY: how far over its unit a title's anchor stands.
constexpr float kTitleRaise = 1.25f;
/// A title follows its unit once it has moved further than the square root of 1e-5 since the title last moved.
constexpr float kFollowed = 0.004f;
/// The quads of a title: five for each character of its name but the space (four outline copies and the glyph), and
/// a health bar of a back and nine cells.
constexpr int kQuadsPerCharacter = 5;
constexpr int kBarQuads = 10;

constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "NormalPop": {"AlphaCurve": [[0, 1], [0.7, 1], [1, 0]], "ScaleCurve": [[0, 1.6], [0.1, 1], [1, 0.9]],
                  "MoveXCurve": [[0, 0], [1, 5]], "MoveYCurve": [[0, 0], [1, 40]], "Duration": 1,
                  "AlignType": "align_center"},
    "m_szBloodBk": "bar_back", "m_szBloodRed": "bar_fill", "m_nBloodBkWidth": 108, "m_nBloodBkHeight": 18,
    "m_nBloodWidth": 96, "m_nBloodHeight": 8, "m_fTitleOffsetY": 1.25,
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
        MoveUnits();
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
        m_movedAt = static_cast<float>(Time::time());
        // Units that stay put are titles that never follow them, as far as the check can tell.
        if (Bench::Breaks("titles-still")) return;
        for (std::size_t i = 0; i < m_units.size(); ++i) m_units[i]->localPosition.x = Place(i).x;
    }

    /// Where unit i stands after the last move, as this bench moves it.
    Vector3 Place(std::size_t i) const {
        const Vector3 at = m_places[i];
        return {at.x + 0.2f * std::sin(m_movedAt * 3 + static_cast<float>(i)), at.y, at.z};
    }

    /// Where unit i's title is anchored after the last move.
    Vector3 Anchor(std::size_t i) const { return Place(i) + Vector3(0, kTitleRaise, 0); }

    std::size_t Units() const { return m_units.size(); }
    HUDTitleInfo& TitleOf(std::size_t i) const {
        return *HUDTitleInfo::HUDTitleRender::Instance().GetTitle(m_titleIds[i]);
    }

    /// The quads that the battle shows: its titles', counted from the names given them, and the live numbers'.
    int ShownQuads() const {
        int quads = 0;
        for (const std::string& name : m_names) {
            const auto spaces = std::count(name.begin(), name.end(), ' ');
            quads += kBarQuads + kQuadsPerCharacter * static_cast<int>(std::ssize(name) - spaces);
        }
        for (const HUDNumberEntry* entry = HUDNumberRender::Instance().m_ValidList; entry; entry = entry->m_pNext)
            quads += entry->m_aSprite.size;
        return quads;
    }

    /// Hides every other title, which takes its quads out of the meshes and leaves them with the title.
    void HideHalf() {
        if (m_hidden > 0) return;
        for (std::size_t i = 0; i < m_units.size(); i += 2) {
            TitleOf(i).ShowTitle(false);
            m_hidden += static_cast<int>(TitleOf(i).m_aSprite.size);
        }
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
            m_titleIds.push_back(titles.RegisterTitle(unit->transform(), 0, false));
            m_names.push_back("Ogre " + std::to_string(100 + i % 900));
            HUDTitleInfo& title = *titles.GetTitle(m_titleIds.back());
            title.BeginTitle();
            title.PushBlood(HUDBloodType::Blood_Red, 0.7f);
            title.EndTitle();
            title.BeginTitle();
            title.PushTitle(m_names.back(), HUDTilteType::MonsterName, 0);
            title.EndTitle();
        }
    }

    int m_titles;
    ManualClock m_clock;
    std::optional<Engine> m_engine;
    Ref<HUDAsset> m_hud = Make<HUDAsset>();
    std::vector<Ref<Transform>> m_units;
    std::vector<Vector3> m_places;
    std::vector<int> m_titleIds;
    std::vector<std::string> m_names;
    float m_movedAt = 0;
    int m_hidden = 0;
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
        // The titles hidden on our side are left out of the peer's quads too.
        if (Bench::Breaks("titles-halved")) battle->HideHalf();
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

/// The first way in which a mesh set's engine meshes differ from its quads, or nothing; counts its meshes with quads.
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

/// The first shown title whose quads do not stand where the bench moved its unit in the last frame, or nothing.
std::string CheckTitlesFollow(const Battle& battle) {
    for (std::size_t i = 0; i < battle.Units(); ++i) {
        const Vector3 anchor = battle.Anchor(i);
        const HUDTitleInfo& title = battle.TitleOf(i);
        if (title.m_bNeedHide) continue;
        for (const HUDVertex* v : title.m_aSprite) {
            if (!v->hudMesh || !v->hudMesh->m_Mesh) return fmt::format("title {} has a quad in no mesh", i);
            const auto positions = v->hudMesh->m_Mesh->positions();
            const std::size_t at = 4 * static_cast<std::size_t>(v->m_hudVertexIndex);
            if (at + 4 > positions.size()) return fmt::format("title {} has a quad out of its mesh", i);
            for (std::size_t k = at; k < at + 4; ++k) {
                if (glm::distance(positions[k], anchor) > kFollowed)
                    return fmt::format("title {} stands {:.3g} away from its unit", i,
                                       glm::distance(positions[k], anchor));
            }
        }
    }
    return {};
}

std::uint64_t Digest(std::span<const std::byte> bytes) {
    std::uint64_t digest = 14695981039346656037ULL;
    for (const std::byte b : bytes) digest = (digest ^ std::to_integer<std::uint64_t>(b)) * 1099511628211ULL;
    return digest;
}

template <class Value>
Value ValueAt(std::span<const std::byte> bytes, std::size_t index) {
    Value value;
    std::memcpy(&value, bytes.data() + index * sizeof(Value), sizeof(Value));
    return value;
}

/// Whether the triangle of these vertices' screen offsets has an area.
bool Covers(std::span<const std::byte> offsets, std::int32_t a, std::int32_t b, std::int32_t c) {
    const auto at = [&](std::int32_t index) {
        const auto i = 2 * static_cast<std::size_t>(index);
        return Vector2(ValueAt<float>(offsets, i), ValueAt<float>(offsets, i + 1));
    };
    const Vector2 ab = at(b) - at(a), ac = at(c) - at(a);
    return std::abs(ab.x * ac.y - ab.y * ac.x) > 1e-6f;
}

/// Checks the draw commands of the HUD's command buffers against the device: it holds, byte for byte, what each
/// drawn mesh holds. Counts the commands and the quads that they cover with an area on screen.
std::string CheckDeviceCopies(int& commands, int& covered) {
    const RenderDevice& device = RenderDevice::Current();
    const CommandBuffer* titles = HUDTitleInfo::HUDTitleRender::Instance().GetCmdBuffer();
    const CommandBuffer* numbers = &HUDNumberRender::Instance().GetCmdBuffer();
    for (const CommandBuffer* buffer : {titles, numbers}) {
        if (!buffer) continue;
        for (const CommandBuffer::Command& command : buffer->commands()) {
            const Mesh& mesh = *command.mesh;
            if (!mesh.drawable()) continue;
            ++commands;
            const auto held = device.HeldBytes(mesh);
            if (held.size() != 5) return "the device holds no copy of a drawn mesh";
            const std::span<const std::byte> own[] = {std::as_bytes(mesh.positions()), std::as_bytes(mesh.uv()),
                                                      std::as_bytes(mesh.uv2()), std::as_bytes(mesh.colors()),
                                                      std::as_bytes(mesh.indices())};
            for (std::size_t channel = 0; channel < 5; ++channel) {
                if (held[channel].size() != own[channel].size() || Digest(held[channel]) != Digest(own[channel]))
                    return fmt::format("the device's copy of a mesh differs from it in channel {}", channel);
            }
            const auto indices = held[4];
            for (std::size_t at = 0; at + 6 <= indices.size() / sizeof(std::int32_t); at += 6) {
                const auto index = [&](std::size_t k) { return ValueAt<std::int32_t>(indices, at + k); };
                if (Covers(held[2], index(0), index(1), index(2)) || Covers(held[2], index(3), index(4), index(5)))
                    ++covered;
            }
        }
    }
    return {};
}

/// Checks the HUD's last frame (see the top of the file).
void CheckOurFrame(benchmark::State& state, const Battle& battle, long allocations) {
    auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
    // A mesh that the device has taken, changed after it: what a skipped copy leaves behind.
    if (Bench::Breaks("copy-skipped") && titles.m_DynamicBatcher.m_MeshRender.m_ValidList.size > 0) {
        if (const Ref<Mesh>& mesh = titles.m_DynamicBatcher.m_MeshRender.m_ValidList[0]->m_Mesh)
            mesh->EditUv2()[0].x += 1;
    }
    std::string fault = CheckTitlesFollow(battle);
    int commands = 0, covered = 0;
    if (fault.empty()) fault = CheckDeviceCopies(commands, covered);
    const int shown = battle.ShownQuads();
    if (fault.empty() && covered != shown)
        fault = fmt::format("the draws cover {} quads of the {} that the battle shows", covered, shown);
    // The titles that moved only in the meshes bring their quads up, which the meshes are checked against.
    for (std::size_t i = 0; i < battle.Units(); ++i) battle.TitleOf(i).CatchUpQuads();
    int drawn = 0;
    for (const HUDRender* set : {&titles.m_DynamicBatcher.m_MeshRender, &titles.m_StaticBatcher.m_MeshRender,
                                 &HUDNumberRender::Instance().m_MeshRender}) {
        if (fault.empty()) fault = CheckMeshes(*set, drawn);
    }
    if (fault.empty() && (Battle::Stats().drawCalls != drawn || commands != drawn))
        fault = fmt::format("{} draws and {} commands for {} meshes with quads", Battle::Stats().drawCalls, commands,
                            drawn);
    const double perFrame = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (fault.empty() && allocations > 0) fault = fmt::format("a warm frame allocated, {:.3g} times a frame", perFrame);
    state.counters["quads"] = covered;
    state.counters["draws"] = Battle::Stats().drawCalls;
    state.counters["uploadMiB"] = static_cast<double>(Battle::Stats().uploadedBytes) / (1 << 20);
    state.counters["allocsPerFrame"] = perFrame;
    if (!fault.empty()) state.SkipWithError(fault.c_str());
}

/// Runs the timed frames, counting their allocations, and checks the last.
template <class Step>
void TimeOurFrames(benchmark::State& state, const Battle& battle, Step&& step) {
    long allocations = 0;
    {
        const Testing::AllocationCounter counter;
        for (auto _ : state) step();
        allocations = counter.count();
    }
    CheckOurFrame(state, battle, allocations);
}

void MovingOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmMoving(battle);
    TimeOurFrames(state, battle, [&] { MoveAndFrame(battle); });
}

void RestingOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmResting(battle);
    TimeOurFrames(state, battle, [&] { battle.Frame(); });
    if (Battle::Stats().uploads != 0 && !state.error_occurred()) state.SkipWithError("a frame at rest uploaded");
    state.counters["uploads"] = Battle::Stats().uploads;
}

/// The first quad whose indices do not pick its own four vertices, or nothing; the commands must cover every quad.
std::string CheckPeer(const ImDrawList& list, int quads) {
    int covered = 0;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.IdxOffset != static_cast<unsigned>(covered)) return "the commands leave out indices";
        for (unsigned k = command.IdxOffset; k < command.IdxOffset + command.ElemCount; ++k) {
            const unsigned vertex = command.VtxOffset + list.IdxBuffer[static_cast<int>(k)];
            if (vertex / 4 != k / 6) return fmt::format("quad {} picks vertex {}", k / 6, vertex);
        }
        covered += static_cast<int>(command.ElemCount);
    }
    if (covered != list.IdxBuffer.Size) return "the commands leave out indices";
    if (covered != 6 * quads) return fmt::format("the commands cover {} quads of {}", covered / 6, quads);
    return {};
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
    // The peer's half of the titles left out: every other image of a title.
    const int drawn = Bench::Breaks("titles-halved") ? quads / 2 : quads;
    int frame = 0;
    for (auto _ : state) {
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTextureID(texture);
        const float wobble = static_cast<float>(frame++ % 7);
        for (int i = 0; i < drawn; ++i) {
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
    state.counters["quads"] = static_cast<double>(list.IdxBuffer.Size / 6);
    state.counters["draws"] = draws;
    if (const std::string fault = CheckPeer(list, quads); !fault.empty()) state.SkipWithError(fault.c_str());
}

void MovingPeer(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmMoving(battle);
    Peer(state, battle.ShownQuads());
}

void RestingPeer(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmResting(battle);
    Peer(state, battle.ShownQuads());
}

void TenfoldOurs(benchmark::State& state) {
    Battle& battle = TheBattle();
    WarmMoving(battle);
    TimeOurFrames(state, battle, [&] { MoveAndFrame(battle); });
}

void TenfoldPeer(benchmark::State& state) {
    constexpr int kFrames = 10;
    Battle& battle = TheBattle(kTitles / 10);
    WarmMoving(battle);
    TimeOurFrames(state, battle, [&] {
        for (int frame = 0; frame < kFrames; ++frame) MoveAndFrame(battle);
    });
    state.counters["allocsPerFrame"] /= kFrames;
}

}  // namespace

BENCHMARK(MovingOurs)->Name("hud.moving/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(MovingPeer)->Name("hud.moving/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(RestingOurs)->Name("hud.resting/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(RestingPeer)->Name("hud.resting/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(TenfoldOurs)->Name("hud.tenfold/ours")->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(TenfoldPeer)->Name("hud.tenfold/peer")->Unit(benchmark::kMicrosecond)->MinTime(2);
