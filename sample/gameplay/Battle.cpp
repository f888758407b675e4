// A short battle on the runtime, as gameplay code uses it: a knight and a slime trade blows with an ogre. The model
// keeps the units' health, a command lands a hit, the HUD system turns hits into plates, bars and numbers, timers
// pace the fight, and a tap on a unit hits it and shakes the camera. A unit that falls gets up again a little later,
// so the fight goes on for as long as the app runs.

#include "Battle.h"

#include <functional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "camera/BattleMainCamera.h"
#include "core/QelTimer.h"
#include "framework/Framework.h"
#include "hud/atlas/CAtlasMng.h"
#include "hud/atlas/UISpriteGif.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTalk.h"
#include "hud/render/HUDTitleInfo.h"
#include "launcher/GameManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Console.h"
#include "platform/graphics/CameraRig.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/Physics2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "serialization/CSerialize.h"

using namespace Mosk::Framework;
using namespace Platform;
using QelEngine::GameManager;
using QelEngine::Manager::QelTimer;

namespace Brume {
namespace {

struct Unit {
    std::string name;
    const char* picture;
    Vector3 place;
    int health, maxHealth;
    bool enemy;
    Ref<Transform> body;
    int titleId = 0;
    /// Fallen, until it gets up again.
    bool down = false;
};

enum class Blow { Hit, Crit, Heal, Miss };

/// A blow has landed, or missed; the HUD shows it.
struct UnitHurt {
    int unit;
    int damage;
    Blow blow;
};

/// A bubble over the unit for the settings' time.
void Say(const Unit& unit, const std::string& text) {
    HUDTalk::HUDTalkRender::Instance().ShowTalk(unit.body, text, 1.0f, 0, 0);
}

/// A unit has lost the last of its health, or has got up again with all of it.
struct UnitFell {
    int unit;
};
struct UnitBack {
    int unit;
};

struct IBattleModel : virtual IModel {
    virtual std::vector<Unit>& units() = 0;
    /// Answers the health left. A unit left with none is down.
    virtual int Hurt(int unit, int damage) = 0;
    virtual void GetUp(int unit) = 0;
};

class BattleModel : public AbstractModel, public IBattleModel {
    std::vector<Unit>& units() override { return m_units; }

    int Hurt(int unit, int damage) override {
        Unit& target = m_units[static_cast<std::size_t>(unit)];
        target.health = std::clamp(target.health - damage, 0, target.maxHealth);
        target.down = target.health == 0;
        return target.health;
    }

    void GetUp(int unit) override {
        Unit& target = m_units[static_cast<std::size_t>(unit)];
        target.health = target.maxHealth;
        target.down = false;
    }

    void OnInit() override {
        m_units = {{"Sir Aldric", "Knight", {-1.6f, -1.2f, 0}, 1800, 1800, false, nullptr},
                   {"Moss Slime", "Slime", {1.9f, -2.4f, 0}, 900, 900, false, nullptr},
                   {"Gravel Ogre", "Ogre", {1.5f, 2.6f, 0}, 60000, 60000, true, nullptr}};
    }

    std::vector<Unit> m_units;
};

/// Shows each unit's plate and each hit: its number, and its bar.
class HudSystem : public AbstractSystem {
public:
    void ShowPlates() {
        auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
        titles.OnEnterGame();
        const HudSetting& settings = HudSetting::Instance();
        for (Unit& unit : GetModel<IBattleModel>()->units()) {
            unit.titleId = titles.RegisterTitle(unit.body, 0.15f, unit.name == "Sir Aldric");
            HUDTitleInfo* title = titles.GetTitle(unit.titleId);
            title->Clear();
            title->BeginTitle();
            title->PushBlood(unit.enemy ? HUDBloodType::Blood_Red : HUDBloodType::Blood_Green, 1);
            title->EndTitle();
            title->BeginTitle();
            if (!unit.enemy) title->PushIcon(HUDTilteType::PKFlag, settings.m_nTeamFlagPic);
            title->PushTitle(unit.name, unit.enemy ? HUDTilteType::MonsterName : HUDTilteType::PlayerName,
                             unit.enemy ? 1 : 0);
            title->EndTitle();
        }
    }

private:
    void OnInit() override {
        RegisterEvent<UnitHurt>({this, &HudSystem::OnHurt});
        RegisterEvent<UnitFell>({this, &HudSystem::OnFell});
        RegisterEvent<UnitBack>({this, &HudSystem::OnBack});
    }

    HUDTitleInfo* TitleOf(int unit) const {
        const Unit& of = GetModel<IBattleModel>()->units()[static_cast<std::size_t>(unit)];
        return HUDTitleInfo::HUDTitleRender::Instance().GetTitle(of.titleId);
    }

    void OnFell(const UnitFell& fell) {
        const Unit& unit = GetModel<IBattleModel>()->units()[static_cast<std::size_t>(fell.unit)];
        if (HUDTitleInfo* title = TitleOf(fell.unit)) title->ShowTitle(false);
        HUDTalk::HUDTalkRender::Instance().EraseTalk(unit.body);
    }

    void OnBack(const UnitBack& back) {
        const Unit& unit = GetModel<IBattleModel>()->units()[static_cast<std::size_t>(back.unit)];
        if (HUDTitleInfo* title = TitleOf(back.unit)) {
            title->SetBloodPos(1);
            title->ShowTitle(true);
        }
        Say(unit, unit.enemy ? "[FF7050]Is that all?[-]" : "Up again!");
    }

    void OnHurt(const UnitHurt& hurt) {
        const Unit& unit = GetModel<IBattleModel>()->units()[static_cast<std::size_t>(hurt.unit)];
        if (HUDTitleInfo* title = HUDTitleInfo::HUDTitleRender::Instance().GetTitle(unit.titleId))
            title->SetBloodPos(static_cast<float>(unit.health) / static_cast<float>(unit.maxHealth));
        using enum HUDNumberRenderType;
        const HUDNumberRenderType type = hurt.blow == Blow::Heal   ? HUD_NORMAL_CURE
                                         : hurt.blow == Blow::Crit ? HUD_CRIT_CRIT_PHYSICDAMAGE
                                         : hurt.blow == Blow::Miss ? HUD_DODGE
                                                                   : HUD_NORMAL_PHYSICDAMAGE;
        // A crit carries a bonus that follows it in yellow.
        const std::int64_t bonus = hurt.blow == Blow::Crit ? hurt.damage / 20 : 0;
        // Above the plate, where the number has the sky to itself.
        const Vector3 at = unit.body->position() + Vector3(0, 1.4f * unit.body->localScale.y, 0);
        const int showHead = hurt.blow == Blow::Crit || hurt.blow == Blow::Miss ? 1 : 0;
        HUDNumberRender::Instance().AddHudNumber({at.x, at.y}, type, hurt.damage, showHead, bonus);
    }
};

class Battle : public Architecture<Battle> {
    void Init() override {
        RegisterModel<IBattleModel>(std::make_shared<BattleModel>());
        RegisterSystem(std::make_shared<HudSystem>());
    }
};

/// One blow: the target loses health, a heal gives some back, and a miss changes nothing. A unit that is down takes
/// none.
class Strike : public AbstractCommand {
public:
    Strike(int target, int damage, Blow blow) : m_target(target), m_damage(damage), m_blow(blow) {}

private:
    Task<> OnExecute() override {
        const auto model = GetModel<IBattleModel>();
        if (model->units()[static_cast<std::size_t>(m_target)].down) co_return;
        const int change = m_blow == Blow::Miss ? 0 : m_blow == Blow::Heal ? -m_damage : m_damage;
        const int left = model->Hurt(m_target, change);
        SendEvent(UnitHurt{m_target, m_damage, m_blow});
        if (left == 0) SendEvent(UnitFell{m_target});
        co_return;
    }

    int m_target, m_damage;
    Blow m_blow;
};

/// A fallen unit gets up with all its health.
class GetUp : public AbstractCommand {
public:
    explicit GetUp(int unit) : m_unit(unit) {}

private:
    Task<> OnExecute() override {
        GetModel<IBattleModel>()->GetUp(m_unit);
        SendEvent(UnitBack{m_unit});
        co_return;
    }

    int m_unit;
};

/// Builds the field, paces the fight and answers taps.
class BattleField : public Component, public IController {
    static constexpr float kBlowSeconds = 0.45f;
    /// How long a fallen unit stays down.
    static constexpr float kDownSeconds = 3;
    /// The turns count round, as the kinds of blow come round again after this many: 3 x 5 x 7 x 11.
    static constexpr int kRhythm = 1155;
    static constexpr int kOgre = 2;

    IArchitecture* GetArchitecture() const override { return Battle::Interface(); }

    void OnCreate() override {
        HideLauncher();
        MakeCamera();
        RegisterEvent<UnitFell>({this, &BattleField::OnFell});
        RegisterEvent<UnitBack>({this, &BattleField::OnBack});
        if (auto* input = GameManager::Input()) input->AddListener({}, {}, {}, {this, &BattleField::OnTap});
        LoadArt();
    }

    void OnDestroy() override {
        if (m_blows) m_blows->Cancel();
        if (auto* input = GameManager::Input()) input->RemoveListener({}, {}, {}, {this, &BattleField::OnTap});
        for (const auto& release : m_releases) release();
    }

    /// The update window and its camera step back; they stay, for the launcher to find.
    static void HideLauncher() {
        if (const Ref<SceneObject> window = SceneObject::Find("UpdateWnd")) {
            if (const Ref<Canvas> canvas = window->GetComponent<Canvas>()) canvas->enabled(false);
        }
        if (const Ref<SceneObject> camera = SceneObject::Find("Launcher Camera")) {
            if (const Ref<Camera> lens = camera->GetComponent<Camera>()) lens->enabled(false);
        }
    }

    void MakeCamera() {
        const auto rig = SceneObject::Create("Battle Rig", sceneObject()->transform());
        const Ref<VirtualCamera> lens = rig->AddComponent<VirtualCamera>();
        rig->AddComponent<NoiseChannel>();
        const auto eye = SceneObject::Create("Battle Camera", sceneObject()->transform());
        eye->active(false);
        eye->transform()->localPosition = {0, 0, -10};
        const Ref<Camera> camera = eye->AddComponent<Camera>();
        camera->backgroundColor = {0.07f, 0.1f, 0.09f, 1};
        lens->output = camera.get();
        m_camera = eye->AddComponent<BattleMainCamera>();
        m_camera->m_virtualCamera = lens;
        eye->active(true);
    }

    Task<> LoadArt() {
        co_await LoadAnimations();
        const Ref<Sprite> ground = co_await Load<Sprite>("Assets/ResOnline/Battle/Ground.png");
        if (ground) {
            const auto field = SceneObject::Create("Ground", sceneObject()->transform());
            field->transform()->localScale = {1.4f, 2.2f, 1};
            field->AddComponent<SpriteRenderer>()->sprite(ground);
        }
        for (Unit& unit : GetModel<IBattleModel>()->units()) {
            const auto body = SceneObject::Create(unit.name, sceneObject()->transform());
            body->transform()->localPosition = unit.place;
            body->transform()->localScale = unit.enemy ? Vector3(1.6f, 1.6f, 1) : Vector3(1, 1, 1);
            const Ref<SpriteRenderer> look = body->AddComponent<SpriteRenderer>();
            look->sprite(co_await Load<Sprite>(fmt::format("Assets/ResOnline/Battle/{}.png", unit.picture)));
            // Lower units stand in front.
            look->sortingOrder = 100 - static_cast<int>(unit.place.y * 10);
            body->AddComponent<CircleCollider2D>()->radius = 0.45f;
            unit.body = body->transform();
        }
        GetSystem<HudSystem>()->ShowPlates();
        HUDTalk::HUDTalkRender::Instance().ShowTalk(
            GetModel<IBattleModel>()->units()[0].body,
            "For the [FFD040]Brume[-]! [6#1;30;30] Tap a foe [4#" + std::to_string(SwordIcon()) + ";24;24] to strike.",
            1.0f, 30, 0);
        // The fight's rhythm starts once everyone stands on the field.
        m_blows = QelTimer::Interval(kBlowSeconds, {this, &BattleField::NextBlow}, false);
        const std::vector<Unit>& units = GetModel<IBattleModel>()->units();
        Console::Info(
            fmt::format("battle begins: {} and {} against {}", units[0].name, units[1].name, units[kOgre].name));
    }

    /// The sprite animations of the HUD, from the package.
    Task<> LoadAnimations() {
        const Ref<TextAsset> table = co_await Load<TextAsset>("Assets/ResOnline/HUD/SpriteGif.bytes");
        if (!table) co_return;
        UISpriteGifConfig config;
        CSerialize ar(SerializeType::read, table->bytes());
        config.Serialize(ar);
        UISpriteGifManager::Instance().SetSpriteCfgConfig(&config);
    }

    template <class T>
    Task<Ref<T>> Load(std::string address) {
        auto* res = GameManager::Res();
        if (!res) co_return nullptr;
        auto loader = res->LoadAsset<T>(address);
        m_releases.push_back([loader] { loader->Release(); });
        co_return co_await loader->GetAsset(false);
    }

    static int SwordIcon() {
        CAtlasMng* mng = CAtlasMng::instance_ptr();
        return mng ? mng->SpriteNameToID("icon_sword") : 0;
    }

    /// The fight's own rhythm: the heroes hit the ogre, the ogre hits back, and now and then the slime heals. The
    /// first crit is the fifth blow, the first heal the seventh and the first miss the eleventh.
    void NextBlow() {
        m_turn = m_turn % kRhythm + 1;
        if (m_turn % 7 == 0) {
            SendCommand<Strike>(1, 120 + m_turn % 3 * 40, Blow::Heal);
        } else if (m_turn % 11 == 0) {
            SendCommand<Strike>(kOgre, 0, Blow::Miss);
        } else if (m_turn % 3 == 0) {
            SendCommand<Strike>(m_turn % 2, 60 + m_turn * 7 % 90, Blow::Hit);
        } else if (m_turn % 5 == 0) {
            SendCommand<Strike>(kOgre, 12345, Blow::Crit);
        } else {
            SendCommand<Strike>(kOgre, 800 + m_turn * 37 % 700, Blow::Hit);
        }
        // The ogre rallies when it is nearly down, so the fight goes on.
        const Unit& ogre = GetModel<IBattleModel>()->units()[kOgre];
        if (!ogre.down && ogre.health < 15000) {
            SendCommand<Strike>(kOgre, 30000, Blow::Heal);
            Say(ogre, "[FF7050]Not yet![-]");
            Console::Info(fmt::format("battle: {} rallies", ogre.name));
        }
    }

    void OnTap() {
        auto* input = GameManager::Input();
        if (!input || input->lastIsMoveInput()) return;
        const std::vector<Unit>& units = GetModel<IBattleModel>()->units();
        for (const Ref<SceneObject>& hit : input->GetHitObjects("")) {
            for (std::size_t i = 0; i < units.size(); ++i) {
                if (units[i].body != hit->transform() || units[i].down) continue;
                Console::Info(fmt::format("battle: a tap strikes {}", units[i].name));
                SendCommand<Strike>(static_cast<int>(i), 3000, Blow::Crit);
                if (m_camera) m_camera->ShakeCamera(0.35f, 0.25f, 12);
                return;
            }
        }
    }

    void OnFell(const UnitFell& fell) {
        const Unit& unit = GetModel<IBattleModel>()->units()[static_cast<std::size_t>(fell.unit)];
        unit.body->sceneObject()->active(false);
        Console::Info(fmt::format("battle: {} falls", unit.name));
        QelTimer::Delay(kDownSeconds, {this, [this, who = fell.unit] { SendCommand<GetUp>(who); }});
    }

    void OnBack(const UnitBack& back) {
        const Unit& unit = GetModel<IBattleModel>()->units()[static_cast<std::size_t>(back.unit)];
        unit.body->sceneObject()->active(true);
        Console::Info(fmt::format("battle: {} is back", unit.name));
    }

    Ref<BattleMainCamera> m_camera;
    QelTimer::Handle m_blows;
    /// The loaders hold their assets until the field goes.
    std::vector<std::function<void()>> m_releases;
    int m_turn = 0;
};

}  // namespace

void StartBattle() {
    SceneObject::Create("Battle")->AddComponent<BattleField>();
}

}  // namespace Brume
