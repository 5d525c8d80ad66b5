# The game layer's folders. games/kit/ is what every game screen builds on; a
# family folder holds what a few games of one kind share; every other folder
# is one game. The build makes a library of the kit, of each family and of
# each game, and the include check (cmake/check_layers.cmake) reads this file:
# the kit includes only itself, a family only itself and the kit, a game only
# itself, the kit and the families named for it here.
set(GAME_FAMILIES
  cards   # the card atlas and the card art
  dice    # the 3D dice: meshes, motion, stage, the bowl games and the table games
  wheels  # the twelve-box board, the standard screen over it, wheels and their motion
)
set(GAMES andar_bahar bau_cua_ca_cop horse_race jhandi_munda lucky_ball lucky_card lucky_dice ping_pong
  roulette seven_up_down spin_wheel ten_ka_dam titli_sorat)
set(GAME_USES_andar_bahar cards)
set(GAME_USES_bau_cua_ca_cop dice)
set(GAME_USES_horse_race "")
set(GAME_USES_jhandi_munda dice)
set(GAME_USES_lucky_ball wheels)
set(GAME_USES_lucky_card cards wheels)
set(GAME_USES_lucky_dice dice)
set(GAME_USES_ping_pong wheels)
set(GAME_USES_roulette "")
set(GAME_USES_seven_up_down dice)
set(GAME_USES_spin_wheel wheels)
set(GAME_USES_ten_ka_dam "")
set(GAME_USES_titli_sorat "")
