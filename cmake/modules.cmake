# Engine modules, lowest layer first; each lives in src/platform/<name> and
# links only what it includes: PUBLIC what its headers include, PRIVATE what
# only its sources do. tests/layering/check_layering.py holds the build to it.
gt_module(gt_core     src/platform/core     PUBLIC glm::glm nlohmann_json::nlohmann_json)
gt_module(gt_serial   src/platform/serial   PUBLIC nlohmann_json::nlohmann_json)
gt_module(gt_io       src/platform/io       PRIVATE gt_core)
gt_module(gt_prefs    src/platform/prefs    PRIVATE gt_core gt_io SQLite::SQLite3)
gt_module(gt_audio    src/platform/audio    PUBLIC gt_core OpenAL::OpenAL PRIVATE SDL2::SDL2 stb)
gt_module(gt_physics  src/platform/physics  PUBLIC gt_core bullet)
gt_module(gt_input    src/platform/input    PUBLIC glm::glm)
gt_module(gt_screen   src/platform/screen)
gt_module(gt_ui       src/platform/ui       PUBLIC gt_core)
gt_module(gt_anim     src/platform/anim     PUBLIC gt_core PRIVATE gt_ui)
gt_module(gt_render   src/platform/render   PUBLIC gt_core PRIVATE gt_io gt_screen PkgConfig::GLES SDL2::SDL2 stb tinygltf)
gt_module(gt_ads      src/platform/ads      PUBLIC glm::glm PRIVATE gt_core)
gt_module(gt_app      src/platform/app      PUBLIC gt_core gt_io PRIVATE gt_prefs gt_audio gt_input gt_ads gt_physics gt_screen gt_render gt_ui gt_anim SDL2::SDL2 stb)

# The game's leaf: what every game folder and the content tools share (the
# world registry, the singleton helper, the run as the parts below the game
# see it, the short messages over every screen). It uses the engine and
# nothing else.
add_library(gt_common STATIC ${CMAKE_SOURCE_DIR}/src/common/Worlds.cpp ${CMAKE_SOURCE_DIR}/src/common/Feedback.cpp
            ${CMAKE_SOURCE_DIR}/src/common/Screens.cpp)
gt_include_root(gt_common PUBLIC common)
target_link_libraries(gt_common PUBLIC gt_core PRIVATE gt_io gt_ui gt_anim nlohmann_json::nlohmann_json)
target_compile_options(gt_common PRIVATE ${GT_WARN})

# The game: every component of the design, on top of the engine. Its folders
# share one library and one include root.
set(game_folders game gameplay persistence ui skins audio ads)
set(game_srcs "")
foreach(f ${game_folders})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${f}/*.cpp)
  list(APPEND game_srcs ${srcs})
endforeach()
add_library(gt_game STATIC ${game_srcs})
gt_include_root(gt_game PUBLIC ${game_folders})
# Every engine module the game includes, named: none comes in by the back door.
target_link_libraries(gt_game PUBLIC gt_common gt_core gt_serial gt_io gt_prefs gt_audio gt_physics gt_input
  gt_screen gt_ui gt_anim gt_render gt_ads gt_app)
target_compile_options(gt_game PRIVATE ${GT_WARN})

add_executable(globetrot ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(globetrot PRIVATE gt_game)
target_compile_options(globetrot PRIVATE ${GT_WARN})
add_dependencies(globetrot content_copy)
