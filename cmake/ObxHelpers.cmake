# Shared build helpers.

# obx_plugin_objects(<target> <dir> [LIBS ...])
# Compiles every .cpp of a plug-in folder into an object library. Executables link the
# object library, so every object file (and its static "...Initializer") is linked whole.
function(obx_plugin_objects target dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${dir} holds no source for ${target}")
  endif()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PRIVATE ${dir})
  target_link_libraries(${target} PUBLIC obx_core ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY OBX_PLUGIN_TARGETS ${target})
endfunction()

# obx_link_all_plugins(<target>): links every plug-in object library registered so far.
function(obx_link_all_plugins target)
  get_property(plugins GLOBAL PROPERTY OBX_PLUGIN_TARGETS)
  foreach(p ${plugins})
    target_link_libraries(${target} PRIVATE ${p})
  endforeach()
endfunction()

# obx_test_dir(<name> <dir> [GUI] [LIBS ...])
# One GoogleTest binary per test folder; GUI binaries get the "gui" label and run without leak checks
# (Mesa's driver leaks small blocks that LeakSanitizer cannot attribute).
function(obx_test_dir name dir)
  cmake_parse_arguments(ARG "GUI;ALL_PLUGINS" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${dir} holds no test source for ${name}")
  endif()
  add_executable(${name} ${sources} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE obx_core GTest::gtest ${ARG_LIBS})
  if(ARG_ALL_PLUGINS)
    obx_link_all_plugins(${name})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${dir})
  target_compile_definitions(${name} PRIVATE OBX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  set(props DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  if(ARG_GUI)
    gtest_discover_tests(${name} ${props} PROPERTIES LABELS gui ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  else()
    gtest_discover_tests(${name} ${props})
  endif()
endfunction()
