#pragma once

namespace Brume {

/// Puts the battle on screen: camera, field, units with their plates, and the fight.
void StartBattle();

}  // namespace Brume
