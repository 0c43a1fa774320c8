# The browser page: the game's module on the page's canvas (WebGL2, touch, emscripten's OpenAL),
# its saved data on IndexedDB, the content packed beside it. Makes a servable folder
# ${BB_WEB_PAGE_DIR}: index.html, brambleby.js, brambleby.wasm and brambleby.data.
set(BB_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the browser page is put together")

# The canvas window and the WebGL2 context: the web's window and graphics backends.
add_library(bb_web_platform STATIC ${PROJECT_SOURCE_DIR}/src/platform/web/canvas_window.cpp
                                   ${PROJECT_SOURCE_DIR}/src/platform/web/webgl_context.cpp)
target_include_directories(bb_web_platform PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bb_web_platform PUBLIC bb_render bb_input OpenGL::OpenGL)
bb_warnings(bb_web_platform)

add_executable(brambleby_page ${CMAKE_CURRENT_SOURCE_DIR}/web/main.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/web/page_state.cpp)
set_target_properties(brambleby_page PROPERTIES OUTPUT_NAME brambleby SUFFIX ".js"
                                                RUNTIME_OUTPUT_DIRECTORY ${BB_WEB_PAGE_DIR})
target_link_libraries(brambleby_page PRIVATE brambleby_app bb_web_platform)
bb_warnings(brambleby_page)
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
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  # The interface's fonts, where the painter looks for them (fonts-dejavu-core).
  "SHELL:--preload-file ${bb_page_font_dir}/DejaVuSans.ttf@${bb_page_font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${bb_page_font_dir}/DejaVuSans-Bold.ttf@${bb_page_font_dir}/DejaVuSans-Bold.ttf")
# The packed content is made again whenever the content changes.
file(GLOB_RECURSE bb_page_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET brambleby_page APPEND PROPERTY LINK_DEPENDS ${bb_page_pre_js} ${bb_page_content}
                                                                  ${bb_page_font_dir}/DejaVuSans.ttf)
add_custom_command(TARGET brambleby_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/index.html
          ${BB_WEB_PAGE_DIR}/index.html
  VERBATIM)
