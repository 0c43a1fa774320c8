# The browser build's run modes: the game's session and headless runner as a library (no desktop
# window), and the headless runner for node (the bot plays a level from the content folder).
set(web_app_srcs
  ${CMAKE_CURRENT_SOURCE_DIR}/brambleby/game_session.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/brambleby/headless_run.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/brambleby/input_script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/brambleby/play_scene_checks.cpp)
add_library(brambleby_app STATIC ${web_app_srcs})
target_include_directories(brambleby_app PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(brambleby_app PUBLIC brambleby_game bb_backends nlohmann_json::nlohmann_json)
target_compile_definitions(brambleby_app PRIVATE BB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
bb_warnings(brambleby_app)

# The same link options as the node test programs (tests/web-node/tests.cmake).
add_executable(brambleby-node brambleby-node/main.cpp)
target_link_libraries(brambleby-node PRIVATE brambleby_app CLI11::CLI11)
target_link_options(brambleby-node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
bb_warnings(brambleby-node)

# The page's files gather in BB_WEB_PAGE_DIR (scripts/build-web copies them to build/web/): here
# the game's content as one preload package (content.data, loaded by content.js into /content).
set(BB_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE INTERNAL "Where the browser build's page gathers")
file(GLOB_RECURSE bb_content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
list(FILTER bb_content_files EXCLUDE REGEX "\\.md$")
add_custom_command(
  OUTPUT ${BB_WEB_PAGE_DIR}/content.data ${BB_WEB_PAGE_DIR}/content.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BB_WEB_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${BB_WEB_PAGE_DIR}/content.data
          --preload ${PROJECT_SOURCE_DIR}/content@/content --exclude "*.md"
          --js-output=${BB_WEB_PAGE_DIR}/content.js
  DEPENDS ${bb_content_files}
  COMMENT "Packing content/ for the page" VERBATIM)
add_custom_target(web_content ALL DEPENDS ${BB_WEB_PAGE_DIR}/content.data)

# The page itself (apps/web).
include(${CMAKE_CURRENT_SOURCE_DIR}/web/page.cmake)
