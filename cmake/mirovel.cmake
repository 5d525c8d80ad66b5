# Helpers shared by the project's CMake files.

# Sources of one folder tree; new files are picked up without editing CMake.
function(mirovel_glob out)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test area: every .cpp under tests/<dir>.
# LABELS gl marks tests that need an OpenGL context (run under xvfb-run).
function(mirovel_test name)
  cmake_parse_arguments(T "" "DIR" "LIBS;LABELS" ${ARGN})
  mirovel_glob(_src ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Test Qt6::Widgets)
  # test_main sets the headless environment itself; CTest's ENVIRONMENT
  # property does not survive gtest discovery as a list.
  target_compile_definitions(${name} PRIVATE MIROVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Each test case is its own CTest test so ctest -j spreads them over the cores.
  # Tests that read files of the checkout find it through MIROVEL_SOURCE_DIR.
  # An empty property value is dropped on the way, so labels go only when set.
  set(_props ENVIRONMENT "MIROVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_LABELS)
    list(APPEND _props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props})
endfunction()

# Compile definitions of one build: the version text, the debug-build flag
# and MIROVEL_FEATURE_<NAME>=1 for each build feature.
function(mirovel_build_definitions out)
  cmake_parse_arguments(B "" "DEBUG" "FEATURES" ${ARGN})
  set(defs MIROVEL_VERSION_NAME="${PROJECT_VERSION}")
  if(B_DEBUG)
    list(APPEND defs MIROVEL_DEBUG_BUILD=1)
  endif()
  foreach(f IN LISTS B_FEATURES)
    if(NOT f MATCHES "^(desktop|windows|mobile|editor|dev_server)$")
      message(FATAL_ERROR "Unknown build feature \"${f}\" (known: desktop, windows, mobile, editor, dev_server).")
    endif()
    string(TOUPPER "${f}" F)
    list(APPEND defs MIROVEL_FEATURE_${F}=1)
  endforeach()
  set(${out} ${defs} PARENT_SCOPE)
endfunction()

# A build-time generator of art or sound (an executable of the checkout) and
# its output packaged as a Qt resource: the tool runs offscreen as
# `<tool> [ARGS...] <out folder> <RESOURCE>.qrc`, and the resource becomes the
# static library LIBRARY, which the app links whole so it registers itself.
function(mirovel_generated_assets tool)
  cmake_parse_arguments(G "" "RESOURCE;LIBRARY;COMMENT" "ARGS;DEPENDS" ${ARGN})
  set_target_properties(${tool} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  # Optimized and unsanitized even in Debug builds: it draws or synthesizes a lot.
  target_compile_options(${tool} PRIVATE -O2 -fno-sanitize=all)
  target_link_options(${tool} PRIVATE -fno-sanitize=all)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/assets)
  set(_qrc ${_out}/${G_RESOURCE}.qrc)
  set(_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${G_RESOURCE}.cpp)
  add_custom_command(OUTPUT ${_qrc}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${tool}> ${G_ARGS} ${_out} ${G_RESOURCE}.qrc
    DEPENDS ${tool} ${G_DEPENDS}
    COMMENT "${G_COMMENT}"
    VERBATIM)
  # The files are compressed images and sounds already.
  add_custom_command(OUTPUT ${_cpp}
    COMMAND Qt6::rcc --name ${G_RESOURCE} --no-compress --output ${_cpp} ${_qrc}
    DEPENDS ${_qrc} ${tool}
    COMMENT "Packaging ${G_RESOURCE}"
    VERBATIM)
  add_library(${G_LIBRARY} STATIC ${_cpp})
  set_target_properties(${G_LIBRARY} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_compile_options(${G_LIBRARY} PRIVATE -O0 -fno-sanitize=all)
  target_link_libraries(${G_LIBRARY} PUBLIC Qt6::Core)
endfunction()
