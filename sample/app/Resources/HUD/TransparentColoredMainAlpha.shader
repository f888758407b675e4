{"name": "Unlit/Transparent Colored MainAlpha", "vertex": {"asset": "HUD/Shaders/Plain.vert"},
 "fragment": {"asset": "HUD/Shaders/MainAlpha.frag"}}
