/*
 * Builds an architecture in a loadable module and hands it out through one exported function with
 * an unmangled name.
 */
#include "Plugin.h"

#include "framework/Architecture.h"

using namespace Mosk::Framework;
using namespace Plugin;

namespace {

// The test program has a type of this name too.
struct Private {};

class Score : public AbstractModel, public IScore {
    void OnInit() override { Initialized(true); }
    void OnDeinit() override { deinitialized = true; }
};

class Game : public Architecture<Game> {
    void Init() override {
        RegisterModel<IScore>(std::make_shared<Score>());
        RegisterEvent<Scored>([this](const Scored& e) { GetModel<IScore>()->points += e.points; });
        // This Private is local to the file, so a score of -1 reveals that an event was matched to
        // the module's own type.
        RegisterEvent<Private>([this](const Private&) { GetModel<IScore>()->points = -1; });
    }
};

}  // namespace

extern "C" [[gnu::visibility("default")]] IArchitecture* PluginArchitecture() {
    return Game::Interface();
}
