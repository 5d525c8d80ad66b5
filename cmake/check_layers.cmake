# Fails when a file of one layer includes a file of a layer above it, or when
# a file in games/ reaches a folder its rules do not allow.
#   cmake -DSOURCE_DIR=<src> [-DSTAMP=<file>] -P check_layers.cmake
# Layers, lowest first; a file in src/<layer>/ may include only its own layer
# and the ones before it. Inside games/ (folders named in games/games.cmake):
# the kit (games/kit/) includes only itself; a family only itself and the
# kit; a game only itself, the kit and the families named for it; a folder
# that is none of these is refused. A new rule is one more function called
# from check_file.

cmake_minimum_required(VERSION 3.25)

set(LAYERS engine core services ui games screens)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is required")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(_violations "")
set(_street_violations "")

# Upward includes: the first folder of a quoted include names a higher layer.
function(check_upward rel layer_rank includes)
  set(found "${_violations}")
  foreach(inc IN LISTS includes)
    string(REGEX MATCH "^[^/]+" top "${inc}")
    list(FIND LAYERS "${top}" target_rank)
    if(target_rank GREATER layer_rank)
      list(GET LAYERS ${layer_rank} layer)
      string(APPEND found "  ${rel}: ${layer} includes ${inc} (${top} is above ${layer})\n")
    endif()
  endforeach()
  set(_violations "${found}" PARENT_SCOPE)
endfunction()

# The game layer's folders and which families each game uses.
set(GAME_FAMILIES "")
set(GAMES "")
if(EXISTS "${SOURCE_DIR}/games/games.cmake")
  include("${SOURCE_DIR}/games/games.cmake")
endif()

# Cross-folder includes inside games/: what a games/<folder>/ file may reach.
function(check_street rel includes)
  if(NOT rel MATCHES "^games/([^/]+)/")
    return()
  endif()
  set(own "${CMAKE_MATCH_1}")
  set(found "${_street_violations}")
  if(own STREQUAL "kit")
    set(allowed kit)
    set(what "the kit")
  elseif(own IN_LIST GAME_FAMILIES)
    set(allowed ${own} kit)
    set(what "family ${own}")
  elseif(own IN_LIST GAMES)
    set(allowed ${own} kit ${GAME_USES_${own}})
    set(what "game ${own}")
  else()
    string(APPEND found "  ${rel}: games/${own} is neither the kit, a family nor a game of games/games.cmake\n")
    set(_street_violations "${found}" PARENT_SCOPE)
    return()
  endif()
  foreach(inc IN LISTS includes)
    if(inc MATCHES "^games/([^/]+)/")
      list(FIND allowed "${CMAKE_MATCH_1}" at)
      if(at EQUAL -1)
        string(APPEND found "  ${rel}: ${what} includes ${inc}\n")
      endif()
    endif()
  endforeach()
  set(_street_violations "${found}" PARENT_SCOPE)
endfunction()

function(check_file path layer_rank)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(includes "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    list(APPEND includes "${inc}")
  endforeach()
  check_upward("${rel}" ${layer_rank} "${includes}")
  check_street("${rel}" "${includes}")
  set(_violations "${_violations}" PARENT_SCOPE)
  set(_street_violations "${_street_violations}" PARENT_SCOPE)
endfunction()

set(_rank 0)
foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE _files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  list(SORT _files)
  foreach(f IN LISTS _files)
    check_file("${f}" ${_rank})
  endforeach()
  math(EXPR _rank "${_rank} + 1")
endforeach()

if(_violations OR _street_violations)
  set(_report "")
  if(_violations)
    string(APPEND _report "Includes from a lower layer into a higher one "
                          "(engine < core < services < ui < games < screens):\n${_violations}")
  endif()
  if(_street_violations)
    string(APPEND _report "Includes across games/ folders (the kit includes only itself; a family "
                          "only itself and the kit; a game only itself, the kit and its families "
                          "in games/games.cmake):\n${_street_violations}")
  endif()
  message(FATAL_ERROR "${_report}")
endif()
message(STATUS "check_layers: no upward includes and no cross-game includes in ${SOURCE_DIR}")
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
