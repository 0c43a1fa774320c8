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

# The page's files gather in BB_WEB_PAGE_DIR (scripts/pack-web makes build/web/ of them): here
# the game's content and the interface's two fonts as one preload package (content.data, loaded
# by content.js into /content and where the painter looks for the fonts). The page's fonts keep
# the Latin letters, punctuation, arrows, maths signs and shapes and drop their hinting (the
# painter rasterises without it): a tenth of the full files. The levels' demo input scripts
# stay out (the page plays no demo).
set(BB_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE INTERNAL "Where the browser build's page gathers")
set(bb_font_dir /usr/share/fonts/truetype/dejavu)
if(NOT EXISTS ${bb_font_dir}/DejaVuSans.ttf)
  message(FATAL_ERROR "${bb_font_dir}/DejaVuSans.ttf is missing: run scripts/install-deps")
endif()
find_program(BB_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${BB_SYSTEM_PYTHON} -c "import fontTools" RESULT_VARIABLE bb_no_fonttools
                OUTPUT_QUIET ERROR_QUIET)
if(bb_no_fonttools)
  message(FATAL_ERROR "python3-fonttools is missing: run scripts/install-deps")
endif()
set(bb_page_fonts "")
set(bb_page_font_args "")
foreach(font DejaVuSans DejaVuSans-Bold)
  set(out ${CMAKE_BINARY_DIR}/page-fonts/${font}.ttf)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${BB_SYSTEM_PYTHON} -m fontTools.subset ${bb_font_dir}/${font}.ttf
            --unicodes=U+0020-024F,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF
            --no-hinting --layout-features=kern --legacy-kern --output-file=${out}
    DEPENDS ${bb_font_dir}/${font}.ttf
    COMMENT "Subsetting ${font} for the page" VERBATIM)
  list(APPEND bb_page_fonts ${out})
  list(APPEND bb_page_font_args ${out}@${bb_font_dir}/${font}.ttf)
endforeach()
file(GLOB_RECURSE bb_content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
list(FILTER bb_content_files EXCLUDE REGEX "\\.md$")
add_custom_command(
  OUTPUT ${BB_WEB_PAGE_DIR}/content.data ${BB_WEB_PAGE_DIR}/content.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BB_WEB_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager ${BB_WEB_PAGE_DIR}/content.data
          --preload ${PROJECT_SOURCE_DIR}/content@/content ${bb_page_font_args}
          --exclude "*.md" "*/demo.json"
          --js-output=${BB_WEB_PAGE_DIR}/content.js
  DEPENDS ${bb_content_files} ${bb_page_fonts}
  COMMENT "Packing content/ and the fonts for the page" VERBATIM)
add_custom_target(web_content ALL DEPENDS ${BB_WEB_PAGE_DIR}/content.data)

# The page itself (apps/web).
include(${CMAKE_CURRENT_SOURCE_DIR}/web/page.cmake)
