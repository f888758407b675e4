{"name": "HUD/Sprite", "vertex": {"asset": "HUD/Shaders/HUDQuad.vert"}, "fragment": {"asset": "HUD/Shaders/HUDSprite.frag"}}
