# Fails when a file of one layer includes a file of a layer above it.
#   cmake -DSOURCE_DIR=<src> [-DSTAMP=<file>] -P check_layers.cmake
# Layers, lowest first; a file in src/<layer>/ may include only its own layer
# and the ones before it. A new rule (one game's folder kept from another's,
# say) is one more function called from check_file below.

cmake_minimum_required(VERSION 3.25)

set(LAYERS engine core services ui games screens)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is required")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(_violations "")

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

function(check_file path layer_rank)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(includes "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    list(APPEND includes "${inc}")
  endforeach()
  check_upward("${rel}" ${layer_rank} "${includes}")
  set(_violations "${_violations}" PARENT_SCOPE)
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

if(_violations)
  message(FATAL_ERROR "Includes from a lower layer into a higher one "
                      "(engine < core < services < ui < games < screens):\n${_violations}")
endif()
message(STATUS "check_layers: no upward includes in ${SOURCE_DIR}")
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
