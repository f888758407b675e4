// A complete gameplay module on the application framework: a hero fights a slime until it dies. It builds and loads as
// the starting game's gameplay/HotFixMain.cpp does, in that file's place.
#include "framework/Framework.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/device/Device.h"

using namespace Mosk::Framework;
using Platform::Console::Info;

namespace Arena {

struct Died {
    int reward = 0;
};

struct IEnemyModel : virtual IModel {
    virtual const IReadonlyBindableProperty<int>& health() const = 0;
    virtual void Hurt(int damage) = 0;
};

class SlimeModel : public AbstractModel, public IEnemyModel {
    const IReadonlyBindableProperty<int>& health() const override { return m_health; }

    void Hurt(int damage) override {
        m_health.Value(m_health - damage);
        if (m_health <= 0) SendEvent(Died{.reward = 7});
    }

    void OnInit() override { m_health.Value(20); }

    BindableProperty<int> m_health;
};

class LootSystem : public AbstractSystem {
    void OnInit() override { RegisterEvent<Died>({this, &LootSystem::OnDied}); }
    void OnDied(const Died& died) { Info(fmt::format("looted {} coins", died.reward)); }
};

class Game : public Architecture<Game> {
    void Init() override {
        RegisterModel<IEnemyModel>(std::make_shared<SlimeModel>());
        RegisterSystem(std::make_shared<LootSystem>());
    }
};

class EnemyIsAlive : public AbstractQuery<bool> {
    bool OnDo() override { return GetModel<IEnemyModel>()->health().Value() > 0; }
};

class Attack : public AbstractCommand {
public:
    explicit Attack(int damage) : m_damage(damage) {}

private:
    Task<> OnExecute() override {
        co_await Platform::Delay(0.5f, GetLifeCancelToken());  // The swing; Deinit cuts it short.
        GetModel<IEnemyModel>()->Hurt(m_damage);
    }

    int m_damage;
};

class Fight : public AbstractQuestProcessor {
    Task<bool> OnExecute() override {
        while (SendQuery(EnemyIsAlive())) co_await SendCommand<Attack>(10);
        co_return true;
    }
};

class Cheer : public AbstractQuestProcessor {
    Task<bool> OnExecute() override {
        Info("victory");
        co_return true;
    }
};

class Duel : public AbstractQuestChain {
    void OnInit() override {
        SetNext(std::make_shared<Fight>());
        SetNext(std::make_shared<Cheer>());
    }
};

class BattleScreen : public Platform::Component, public IController {
    IArchitecture* GetArchitecture() const override { return Game::Interface(); }

    void OnCreate() override {
        const auto showHealth = [](int health) { Info(fmt::format("slime: {}", health)); };
        UnRegisterWhenGameObjectDestroyed(GetModel<IEnemyModel>()->health().RegisterWithInitValue(showHealth),
                                          sceneObject());
        SendQuest(std::make_shared<Duel>());
    }

    // The run ends: the launcher's --seconds passed, or the app quits. What the game keeps goes to the data folder.
    void OnQuit() override {
        const std::string health = std::to_string(GetModel<IEnemyModel>()->health().Value());
        const std::filesystem::path kept = Platform::Device::Current().dataFolder / "arena.txt";
        Platform::ReplaceFile(kept, Platform::AsBytes(health)).ThrowIfFailed();
    }
};

}  // namespace Arena

// The entry point that the launcher calls, once, after the update.
namespace HotFixCode {

struct HotFixMain {
    static void Main();
};

void HotFixMain::Main() {
    Platform::SceneObject::Create("Battle")->AddComponent<Arena::BattleScreen>();
}

}  // namespace HotFixCode
