# The browser page: the game's module on the page's canvas (the canvas window: WebGL2, touch,
# keys, the page hidden as the pause), emscripten's OpenAL, the store's file on IndexedDB. Puts
# brambleby.js/.wasm beside the packed content in BB_WEB_PAGE_DIR; scripts/pack-web adds the
# page's own files (web/).
bb_module(bb_window_canvas FOLDERS platform/window/canvas DEPS bb_window bb_input
          PRIVATE_DEPS OpenGL::OpenGL)

add_executable(brambleby_page ${CMAKE_CURRENT_SOURCE_DIR}/web/main.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/web/page_state.cpp)
set_target_properties(brambleby_page PROPERTIES OUTPUT_NAME brambleby SUFFIX ".js"
                                                RUNTIME_OUTPUT_DIRECTORY ${BB_WEB_PAGE_DIR})
target_link_libraries(brambleby_page PRIVATE brambleby_app bb_window_canvas)
bb_warnings(brambleby_page)
add_dependencies(brambleby_page web_content)

set(bb_page_pre_js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js)
# The page fetches and compiles the module itself while it streams in (web/index.html), so the
# link optimises for size: the download is most of a first visit's wait.
target_link_options(brambleby_page PRIVATE
  -Os
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1  # the packed content (content.js) fills the file system from outside
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -lidbfs.js
  "SHELL:--pre-js ${bb_page_pre_js}")
set_property(TARGET brambleby_page APPEND PROPERTY LINK_DEPENDS ${bb_page_pre_js})
