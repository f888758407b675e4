# The README's steps from an installed copy to a running game of one's own, with the copy's bin/ on PATH. CI runs
# them as they stand, with the launcher drawing offscreen for a while.
qel-content new my-game                          # app/, content/, keys/ and gameplay/
cmake -S my-game/gameplay --preset qel           # against the installed copy that made my-game
cmake --build my-game/gameplay/build             # puts the module at its address in my-game/content
qel-content pack my-game/content --version 1 --key my-game/keys/signing.pem --out my-game/cdn
qel-content serve my-game/cdn & sleep 1          # the servers that my-game/app/config.json names
qel-launcher --app my-game/app --data my-game/data
kill %1
