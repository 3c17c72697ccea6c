# The web build (emcmake): the same engine targets, from Emscripten's own
# WebGL, OpenAL and HTML5 libraries, and Bullet and SQLite compiled here from
# the sources scripts/web unpacks (Debian's source packages) into GT_WEB_DEPS.
set(GT_WEB_DEPS "" CACHE PATH "Unpacked library sources for the web build (scripts/web fills it)")
set(GT_WEB_CONTENT "" CACHE PATH "The built content directory packed into the page")
if(NOT EXISTS "${GT_WEB_DEPS}/bullet/src/btBulletDynamicsCommon.h" OR NOT EXISTS "${GT_WEB_DEPS}/sqlite/sqlite3.c")
  message(FATAL_ERROR "GT_WEB_DEPS must hold bullet/ and sqlite/ sources: build the web target with scripts/web")
endif()
if(NOT EXISTS "${GT_WEB_CONTENT}/scenes/main.scene.json")
  message(FATAL_ERROR "GT_WEB_CONTENT must be a built content directory: build the web target with scripts/web")
endif()

# Only the game: tests, benchmarks and tools run on the desktop.
set(GT_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GT_BUILD_BENCH OFF CACHE BOOL "" FORCE)
file(GLOB web_tool_dirs RELATIVE ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/tools/*)
set(GT_SKIP_TOOLS "${web_tool_dirs}" CACHE STRING "" FORCE)

# The desktop builds (g++ and the clang fuzz build) hold the warnings gate;
# this older clang's extra warnings stay warnings here.
set(GT_WARN -Wall -Wextra)

# -Os: a sixth less WebAssembly to download than -O2 (1.24 against 1.50 MB
# gzip), for a frame whose game work is a few milliseconds either way.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

# libc++ of this Emscripten has its coroutines under <experimental/coroutine>.
set(web_flags "-fexceptions -Wno-deprecated-experimental-coroutine")
set(CMAKE_C_FLAGS "${CMAKE_C_FLAGS} ${web_flags}")
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${web_flags}")
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include ${GT_WEB_DEPS}/include)

# Header-only libraries come from the Debian packages on the build machine.
add_library(nlohmann_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
add_library(glm INTERFACE)
add_library(glm::glm ALIAS glm)
add_library(stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/ThirdParty.cpp)
target_compile_options(stb PRIVATE -w)
add_library(tinygltf INTERFACE)
target_link_libraries(tinygltf INTERFACE stb)

# Emscripten's built-in libraries: linked by flags, nothing to find.
add_library(web_builtin INTERFACE)
add_library(SDL2::SDL2 ALIAS web_builtin)
add_library(PkgConfig::GLES ALIAS web_builtin)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)
add_library(Threads::Threads ALIAS web_builtin)

file(GLOB_RECURSE bullet_srcs
  ${GT_WEB_DEPS}/bullet/src/LinearMath/*.cpp
  ${GT_WEB_DEPS}/bullet/src/BulletCollision/*.cpp
  ${GT_WEB_DEPS}/bullet/src/BulletDynamics/*.cpp)
# Rigid bodies only: the parts for multibodies, vehicles, characters and
# concave-concave meshes are left out, which halves Bullet's build.
list(FILTER bullet_srcs EXCLUDE REGEX "/(Gimpact|Featherstone|MLCPSolvers|Vehicle|Character)/")
add_library(bullet STATIC ${bullet_srcs})
target_include_directories(bullet SYSTEM PUBLIC ${GT_WEB_DEPS}/bullet/src)
target_compile_options(bullet PRIVATE -w)

add_library(sqlite3 STATIC ${GT_WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${GT_WEB_DEPS}/sqlite)
# One thread, no extensions to load; files are Emscripten's (IndexedDB-backed) ones.
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_compile_options(sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS sqlite3)

# The page: WebGL 2, the browser's audio through OpenAL, the packed content,
# and the save files in IndexedDB. The frame loop yields to the browser once a
# frame (Asyncify), so the desktop loop runs unchanged.
# The heap starts small and grows as the game needs it.
set(CMAKE_EXECUTABLE_SUFFIX ".js")
string(JOIN " " web_link
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sTOTAL_STACK=1048576
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$stringToNewUTF8']")
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} ${web_link}")
# The game alone carries its content and the page's script.
set(web_game_link
  "SHELL:--preload-file ${GT_WEB_CONTENT}@/content"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/cmake/web/pre.js")
cmake_language(DEFER CALL target_link_options globetrot PRIVATE ${web_game_link})

# The peer the browser test measures the page against: the same flags, no
# content. It is no part of the site: it goes to build/web/peer, which the
# browser test serves beside it.
add_executable(empty_page ${CMAKE_SOURCE_DIR}/bench/peer/empty_page.cpp)
set_target_properties(empty_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/peer)
add_custom_command(TARGET empty_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/cmake/web/empty.html ${CMAKE_BINARY_DIR}/peer/empty.html)

# The deployable site, build/web/site: the game's files are written there,
# and web_page (cmake/web/make_site.py) adds the page, the manifest, the
# icons rendered by the desktop build, the licences, the service worker and
# the gzip copies, and prints what a first visit transfers.
set(GT_WEB_ICONS "" CACHE PATH "The desktop build's rendered icons (its dist/icons)")
set(GT_WEB_SITE ${CMAKE_BINARY_DIR}/site)
cmake_language(DEFER CALL set_target_properties globetrot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GT_WEB_SITE})
add_custom_target(web_page ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/cmake/web/make_site.py --site ${GT_WEB_SITE} --icons ${GT_WEB_ICONS}
          --screens ${CMAKE_SOURCE_DIR}/docs/screenshots --root ${CMAKE_SOURCE_DIR}
  COMMENT "Laying out the site"
  VERBATIM)
cmake_language(DEFER CALL add_dependencies web_page globetrot)
# Emscripten's optimiser needs acorn, which Debian's node-acorn keeps outside
# Node's own search path.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The executable is declared later (cmake/modules.cmake): relink it when the page's script changes.
cmake_language(DEFER CALL set_property TARGET globetrot APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web/pre.js)
