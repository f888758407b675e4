# The gameplay page's command: the HUD's atlas from a folder of sprite images, into the app of the README's game.
# CI runs it on the sample's sprites, with the slices of atlas.json beside this file.
qel-content atlas art/HudGame --out my-game/app/Resources/HUD
