# The game's tests: every component on the real engine, headless, against
# the real content where a scenario needs it.
file(GLOB_RECURSE game_test_srcs CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/common/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/game/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/gameplay/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/persistence/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/skins/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/audio/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ads/*.cpp)
if(game_test_srcs AND TARGET gt_game)
  add_executable(test_game ${game_test_srcs})
  # stb: the contrast test reads the sprites' pixels itself.
  target_link_libraries(test_game PRIVATE gt_game stb GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_game PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(test_game PRIVATE ${GT_WARN})
  target_compile_definitions(test_game PRIVATE GT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}" GT_CONTENT_DIR="${GT_CONTENT_OUT}")
  add_dependencies(test_game content_copy)
  if(TARGET sounds)
    add_dependencies(test_game sounds)
  endif()
  if(TARGET fonts)
    add_dependencies(test_game fonts)
  endif()
  if(GT_SANITIZE)
    # The pixel tests open a GL context; Mesa unloads its driver before the
    # leak check, which then blames modules no suppression can name.
    gtest_discover_tests(test_game DISCOVERY_TIMEOUT 120 TEST_FILTER "-*PixelTest.*" PROPERTIES TIMEOUT 600)
    gtest_discover_tests(test_game DISCOVERY_TIMEOUT 120 TEST_FILTER "*PixelTest.*"
                         PROPERTIES TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  else()
    gtest_discover_tests(test_game DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
  endif()
endif()
