# The browser page: the game's module on the page's canvas (the canvas window: WebGL2, touch,
# keys, the page hidden as the pause), emscripten's OpenAL, the store's file on IndexedDB. Puts
# index.html and brambleby.js/.wasm/.data (the module and the interface's fonts) beside the
# packed content in BB_WEB_PAGE_DIR.
bb_module(bb_window_canvas FOLDERS platform/window/canvas DEPS bb_window bb_input
          PRIVATE_DEPS OpenGL::OpenGL)

add_executable(brambleby_page ${CMAKE_CURRENT_SOURCE_DIR}/web/main.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/web/page_state.cpp)
set_target_properties(brambleby_page PROPERTIES OUTPUT_NAME brambleby SUFFIX ".js"
                                                RUNTIME_OUTPUT_DIRECTORY ${BB_WEB_PAGE_DIR})
target_link_libraries(brambleby_page PRIVATE brambleby_app bb_window_canvas)
bb_warnings(brambleby_page)
add_dependencies(brambleby_page web_content)

set(bb_page_font_dir /usr/share/fonts/truetype/dejavu)
if(NOT EXISTS ${bb_page_font_dir}/DejaVuSans.ttf)
  message(FATAL_ERROR "${bb_page_font_dir}/DejaVuSans.ttf is missing: run scripts/install-deps")
endif()
set(bb_page_pre_js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js)
target_link_options(brambleby_page PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -lidbfs.js
  "SHELL:--pre-js ${bb_page_pre_js}"
  # The interface's fonts, where the painter looks for them (fonts-dejavu-core).
  "SHELL:--preload-file ${bb_page_font_dir}/DejaVuSans.ttf@${bb_page_font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${bb_page_font_dir}/DejaVuSans-Bold.ttf@${bb_page_font_dir}/DejaVuSans-Bold.ttf")
set_property(TARGET brambleby_page APPEND PROPERTY LINK_DEPENDS ${bb_page_pre_js})
add_custom_command(TARGET brambleby_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/index.html
          ${BB_WEB_PAGE_DIR}/index.html
  VERBATIM)
