# The browser build's third-party libraries, under the same target names the native build finds
# (PkgConfig::BULLET, recast_all, SQLite::SQLite3, glm::glm ...), so the modules link them the
# same way. Bullet, Recast/Detour and SQLite are compiled here from the sources that
# scripts/fetch-web-sources unpacks into .deps/; the header-only libraries come from the
# machine's Debian packages, each through a folder of its own (never /usr/include itself, whose
# C library headers are not emscripten's).
set(BB_DEPS_DIR ${PROJECT_SOURCE_DIR}/.deps CACHE PATH "Sources unpacked by scripts/fetch-web-sources")
foreach(dep bullet recastnavigation sqlite3)
  if(NOT EXISTS ${BB_DEPS_DIR}/${dep}/.version)
    message(FATAL_ERROR "${BB_DEPS_DIR}/${dep} is missing: run scripts/fetch-web-sources")
  endif()
endforeach()

# emscripten's link step runs JavaScript tools that load the machine's node packages (acorn).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The page keeps its store in a journal file (its folder is synced to the browser's storage after
# each durable write).
if(NOT BB_STORE_BACKEND)
  set(BB_STORE_BACKEND journal)
endif()

# C++ exceptions are caught as natively (emscripten's default only throws: a parse error of a content
# file would end the program instead of being reported).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emscripten 3.1.6's C++ library has coroutines only in std::experimental (platform/routines/coro.h
# picks them); its clang warns that they will move.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Header-only libraries: a folder holding links to the packages' own header folders.
set(bb_web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${bb_web_include})
foreach(dir glm nlohmann fmt CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${bb_web_include}/${dir} SYMBOLIC)
endforeach()

function(bb_web_headers name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()
bb_web_headers(glm::glm ${bb_web_include})
bb_web_headers(nlohmann_json::nlohmann_json ${bb_web_include})
bb_web_headers(fmt::fmt ${bb_web_include})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
bb_web_headers(CLI11::CLI11 ${bb_web_include})
bb_web_headers(PkgConfig::STB /usr/include/stb)

# Third-party sources compile without our warnings and at full speed even in a debug build.
function(bb_web_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE -w -O2)
endfunction()

# Bullet: the three libraries the physics module uses, each from its single-file build, with the
# float precision and defines of Debian's libbullet-dev.
set(bullet_src ${BB_DEPS_DIR}/bullet/src)
bb_web_library(bb_web_LinearMath ${bullet_src}/btLinearMathAll.cpp)
bb_web_library(bb_web_BulletCollision ${bullet_src}/btBulletCollisionAll.cpp)
bb_web_library(bb_web_BulletDynamics ${bullet_src}/btBulletDynamicsAll.cpp)
foreach(lib LinearMath BulletCollision BulletDynamics)
  target_include_directories(bb_web_${lib} SYSTEM PUBLIC ${bullet_src})
endforeach()
add_library(PkgConfig::BULLET INTERFACE IMPORTED GLOBAL)
target_link_libraries(PkgConfig::BULLET INTERFACE bb_web_BulletDynamics bb_web_BulletCollision
                                                  bb_web_LinearMath)

# Recast/Detour: the mesh builder, the queries and the crowd.
set(recast_src ${BB_DEPS_DIR}/recastnavigation)
set(recast_all_includes "")
set(recast_all_libs "")
foreach(lib Recast Detour DetourCrowd)
  file(GLOB srcs ${recast_src}/${lib}/Source/*.cpp)
  bb_web_library(bb_web_${lib} ${srcs})
  list(APPEND recast_all_includes ${recast_src}/${lib}/Include)
  list(PREPEND recast_all_libs bb_web_${lib})
endforeach()
foreach(lib Recast Detour DetourCrowd)
  target_include_directories(bb_web_${lib} SYSTEM PUBLIC ${recast_all_includes})
endforeach()
add_library(recast_all INTERFACE)
target_link_libraries(recast_all INTERFACE ${recast_all_libs})

# SQLite: the amalgamation, single-threaded, without loadable extensions.
bb_web_library(bb_web_sqlite3 ${BB_DEPS_DIR}/sqlite3/sqlite3.c)
target_compile_definitions(bb_web_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                                  SQLITE_DEFAULT_FOREIGN_KEYS=0)
target_include_directories(bb_web_sqlite3 SYSTEM PUBLIC ${BB_DEPS_DIR}/sqlite3)
add_library(SQLite::SQLite3 INTERFACE IMPORTED GLOBAL)
target_link_libraries(SQLite::SQLite3 INTERFACE bb_web_sqlite3)

# GoogleTest, compiled by emcc from Debian's sources, for the test programs run under node.
if(BB_TESTS)
  set(gtest_src /usr/src/googletest)
  if(NOT EXISTS ${gtest_src}/googletest/src/gtest-all.cc)
    message(FATAL_ERROR "${gtest_src} is missing: run scripts/install-deps (libgtest-dev)")
  endif()
  bb_web_library(bb_web_gtest ${gtest_src}/googletest/src/gtest-all.cc)
  target_include_directories(bb_web_gtest SYSTEM PUBLIC ${gtest_src}/googletest/include
                             PRIVATE ${gtest_src}/googletest)
  bb_web_library(bb_web_gmock ${gtest_src}/googlemock/src/gmock-all.cc)
  target_include_directories(bb_web_gmock SYSTEM PUBLIC ${gtest_src}/googlemock/include
                             PRIVATE ${gtest_src}/googlemock)
  target_link_libraries(bb_web_gmock PUBLIC bb_web_gtest)
  bb_web_library(bb_web_gtest_main ${gtest_src}/googletest/src/gtest_main.cc)
  target_link_libraries(bb_web_gtest_main PUBLIC bb_web_gtest)
  add_library(GTest::gtest INTERFACE IMPORTED GLOBAL)
  target_link_libraries(GTest::gtest INTERFACE bb_web_gtest)
  add_library(GTest::gmock INTERFACE IMPORTED GLOBAL)
  target_link_libraries(GTest::gmock INTERFACE bb_web_gmock)
  add_library(GTest::gtest_main INTERFACE IMPORTED GLOBAL)
  target_link_libraries(GTest::gtest_main INTERFACE bb_web_gtest_main)
endif()

# Graphics and sound: emscripten's own WebGL 2 (OpenGL ES 3.0) and OpenAL. No EGL: the page
# draws to its canvas, and the build has no offscreen context.
add_library(OpenGL::OpenGL INTERFACE IMPORTED GLOBAL)
target_include_directories(OpenGL::OpenGL SYSTEM INTERFACE ${CMAKE_CURRENT_LIST_DIR}/web-include)
target_link_options(OpenGL::OpenGL INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
# The backend includes the extension headers of OpenAL Soft (alext.h, efx.h): the OpenAL headers
# come from the Debian package as one set (the same API emscripten's OpenAL implements).
if(NOT EXISTS /usr/include/AL/alext.h)
  message(FATAL_ERROR "/usr/include/AL/alext.h is missing: run scripts/install-deps (libopenal-dev)")
endif()
file(MAKE_DIRECTORY ${bb_web_include}/AL)
file(COPY /usr/include/AL/al.h /usr/include/AL/alc.h /usr/include/AL/alext.h /usr/include/AL/efx.h
     DESTINATION ${bb_web_include}/AL)
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
target_include_directories(OpenAL::OpenAL SYSTEM INTERFACE ${bb_web_include})
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

# stb: Debian's libstb carries the implementations the native build links; here one source file
# of the build tree compiles them.
set(bb_stb_impl ${CMAKE_BINARY_DIR}/web-stb.c)
file(WRITE ${bb_stb_impl}.in [=[
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
]=])
configure_file(${bb_stb_impl}.in ${bb_stb_impl} COPYONLY)
bb_web_library(bb_web_stb ${bb_stb_impl})
target_include_directories(bb_web_stb SYSTEM PUBLIC /usr/include/stb)
target_link_libraries(PkgConfig::STB INTERFACE bb_web_stb)
