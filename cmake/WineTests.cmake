# Every test executable runs under wine. One fixture makes the run's WINEPREFIX and
# virtual X server before the first test and stops them after the last.
set(VARNHOLT_TEST_STATE ${CMAKE_BINARY_DIR}/wine-env)
set(VARNHOLT_HARNESS ${CMAKE_SOURCE_DIR}/tests/harness)

function(varnholt_wine_fixture)
  add_test(NAME wine_environment_start
           COMMAND ${VARNHOLT_HARNESS}/wine-env.sh start ${VARNHOLT_TEST_STATE})
  set_tests_properties(wine_environment_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
  add_test(NAME wine_environment_stop
           COMMAND ${VARNHOLT_HARNESS}/wine-env.sh stop ${VARNHOLT_TEST_STATE})
  set_tests_properties(wine_environment_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endfunction()

# A second Windows environment whose screen is at 150 % (144 dots per inch) on a
# 1920 x 1080 desktop, for the tests of scaled screens: Wine reads the scale when its
# server starts, so it needs a prefix and a server of its own.
set(VARNHOLT_SCALED_TEST_STATE ${CMAKE_BINARY_DIR}/wine-env-150)
set(VARNHOLT_SCALED_TEST_DPI 144)
set(VARNHOLT_SCALED_TEST_DESKTOP 1920x1080)
function(varnholt_scaled_wine_fixture)
  add_test(NAME wine_scaled_environment_start
           COMMAND ${VARNHOLT_HARNESS}/wine-env.sh start ${VARNHOLT_SCALED_TEST_STATE}
                   ${VARNHOLT_SCALED_TEST_DPI} ${VARNHOLT_SCALED_TEST_DESKTOP})
  set_tests_properties(wine_scaled_environment_start PROPERTIES FIXTURES_SETUP wine_scaled TIMEOUT 120)
  add_test(NAME wine_scaled_environment_stop
           COMMAND ${VARNHOLT_HARNESS}/wine-env.sh stop ${VARNHOLT_SCALED_TEST_STATE})
  set_tests_properties(wine_scaled_environment_stop PROPERTIES FIXTURES_CLEANUP wine_scaled TIMEOUT 60)
endfunction()

# The demo operator site on the build's login host, for end-to-end tests.
set(VARNHOLT_DEMO_STATE ${CMAKE_BINARY_DIR}/demo-site)
function(varnholt_demo_site_fixture)
  add_test(NAME demo_site_start
           COMMAND ${VARNHOLT_HARNESS}/demo-site.sh start ${VARNHOLT_DEMO_STATE} ${VARNHOLT_LOGIN_HOST})
  set_tests_properties(demo_site_start PROPERTIES FIXTURES_SETUP demo_site TIMEOUT 60)
  add_test(NAME demo_site_stop COMMAND ${VARNHOLT_HARNESS}/demo-site.sh stop ${VARNHOLT_DEMO_STATE})
  set_tests_properties(demo_site_stop PROPERTIES FIXTURES_CLEANUP demo_site TIMEOUT 30)
endfunction()

# A sound server with one null sink whose sound is metered (tests/harness/sound-server.sh),
# for the tests that listen to the engine.
set(VARNHOLT_SOUND_STATE ${CMAKE_BINARY_DIR}/sound-server)
function(varnholt_sound_server_fixture)
  add_test(NAME sound_server_start COMMAND ${VARNHOLT_HARNESS}/sound-server.sh start ${VARNHOLT_SOUND_STATE})
  set_tests_properties(sound_server_start PROPERTIES FIXTURES_SETUP sound_server TIMEOUT 60)
  add_test(NAME sound_server_stop COMMAND ${VARNHOLT_HARNESS}/sound-server.sh stop ${VARNHOLT_SOUND_STATE})
  set_tests_properties(sound_server_stop PROPERTIES FIXTURES_CLEANUP sound_server TIMEOUT 30)
endfunction()

# The given tests (and the engine they start) play into the sound server; SOUND_LEVELS
# names its meter's file.
function(varnholt_hear_sound)
  foreach(t ${ARGN})
    get_test_property(${t} FIXTURES_REQUIRED fixtures)
    set_tests_properties(${t} PROPERTIES
      FIXTURES_REQUIRED "${fixtures};sound_server"
      ENVIRONMENT "PULSE_SERVER=unix:${VARNHOLT_SOUND_STATE}/native;SOUND_LEVELS=${VARNHOLT_SOUND_STATE}/levels")
  endforeach()
endfunction()

# varnholt_add_wine_test(NAME name COMMAND target [args...] [TIMEOUT s] [SERIAL] [SCALED]
#                        [FIXTURES f...])
# SERIAL: the test takes the screen or the mouse, so it runs alone.
# SCALED: it runs in the environment whose screen is at 150 %, not in the usual one.
# FIXTURES: more fixtures than the Wine environment (demo_site).
function(varnholt_add_wine_test)
  cmake_parse_arguments(T "SERIAL;SCALED" "NAME;TIMEOUT" "COMMAND;FIXTURES" ${ARGN})
  list(POP_FRONT T_COMMAND target)
  if(TARGET ${target})
    set(exe $<TARGET_FILE:${target}>)
  else()
    set(exe ${target})
  endif()
  set(state ${VARNHOLT_TEST_STATE})
  set(environment wine)
  if(T_SCALED)
    set(state ${VARNHOLT_SCALED_TEST_STATE})
    set(environment wine_scaled)
  endif()
  add_test(NAME ${T_NAME}
           COMMAND ${VARNHOLT_HARNESS}/wine-run.sh ${state} ${exe} ${T_COMMAND}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(fixtures ${environment} ${T_FIXTURES})
  set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${fixtures}" TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK screen)
  endif()
endfunction()

# A GoogleTest executable from the given sources, run as one CTest test under wine.
function(varnholt_add_gtest name)
  cmake_parse_arguments(T "SERIAL;SCALED" "TIMEOUT" "SOURCES;LIBS;FIXTURES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The tests' own main: gtest's, with broken thread rules failing the test run.
  target_link_libraries(${name} PRIVATE gtest test_main ${T_LIBS})
  target_compile_options(${name} PRIVATE ${VARNHOLT_WARNINGS})
  set(extra)
  if(T_SERIAL)
    list(APPEND extra SERIAL)
  endif()
  if(T_SCALED)
    list(APPEND extra SCALED)
  endif()
  if(T_TIMEOUT)
    list(APPEND extra TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_FIXTURES)
    list(APPEND extra FIXTURES ${T_FIXTURES})
  endif()
  varnholt_add_wine_test(NAME ${name} COMMAND ${name} --gtest_color=no ${extra})
endfunction()
