{"name": "HUD/Font", "vertex": {"asset": "HUD/Shaders/HUDQuad.vert"}, "fragment": {"asset": "HUD/Shaders/HUDFont.frag"}}
