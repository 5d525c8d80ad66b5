set(GAME_FAMILIES cards dice wheels)
set(GAMES lucky_ball spin_wheel)
set(GAME_USES_lucky_ball wheels)
set(GAME_USES_spin_wheel wheels)
