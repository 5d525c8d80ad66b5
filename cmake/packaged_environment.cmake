# The packaged environment file: src/config/environment.cfg with the server
# root the build is made for. A build without debugging (a release) talks to
# its server over HTTPS only, so a plain-HTTP address stops the configure
# instead of shipping.
#
# As a script, the address check alone (what the tests run):
#   cmake -DSOURCE=<cfg> [-DADDRESS=<url>] -DDEBUG=ON|OFF -P packaged_environment.cmake

# The message matches the one the app shows for a server address it refuses.
function(mirovel_check_server_address address debug)
  if(NOT address MATCHES "^https?://")
    message(FATAL_ERROR "URL must start with http:// or https:// (packaged server address \"${address}\").")
  endif()
  if(NOT debug AND NOT address MATCHES "^https://")
    message(FATAL_ERROR "Release builds require HTTPS. The packaged server address is \"${address}\"; "
                        "configure with -DMIROVEL_BASE_URL=https://<game server>.")
  endif()
endfunction()

# The text of the environment file <source> with its "api" "base_url" set to
# <address> (kept as it is when <address> is empty), checked for the build.
function(mirovel_environment_text out source address debug)
  file(READ "${source}" text)
  if(NOT address STREQUAL "")
    string(REGEX REPLACE "\nbase_url=\"[^\"\n]*\"" "\nbase_url=\"${address}\"" text "${text}")
  endif()
  if(NOT text MATCHES "\nbase_url=\"([^\"\n]*)\"")
    message(FATAL_ERROR "${source} has no base_url line.")
  endif()
  mirovel_check_server_address("${CMAKE_MATCH_1}" "${debug}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# mirovel_packaged_environment(<target> SOURCE <cfg> ADDRESS <url> DEBUG <bool>):
# a static library that packages :/config/environment.cfg. Nothing refers to
# it by symbol, so link it whole for its resources to register.
function(mirovel_packaged_environment target)
  cmake_parse_arguments(E "" "SOURCE;ADDRESS;DEBUG" "" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${E_SOURCE}")
  mirovel_environment_text(text "${E_SOURCE}" "${E_ADDRESS}" "${E_DEBUG}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(CONFIGURE OUTPUT "${dir}/config/environment.cfg" CONTENT "${text}" @ONLY)
  file(CONFIGURE OUTPUT "${dir}/${target}.qrc" CONTENT
       "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n    <file>config/environment.cfg</file>\n  </qresource>\n</RCC>\n")
  add_library(${target} STATIC "${dir}/${target}.qrc")
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC ON)
  target_link_libraries(${target} PUBLIC Qt6::Core)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  mirovel_environment_text(text "${SOURCE}" "${ADDRESS}" "${DEBUG}")
  string(REGEX MATCH "\nbase_url=\"[^\"\n]*\"" line "${text}")
  string(STRIP "${line}" line)
  message(STATUS "packaged ${line}")
endif()
