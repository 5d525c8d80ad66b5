set(GAME_FAMILIES wheels)
set(GAMES spin_wheel)
set(GAME_USES_spin_wheel wheels)
