# The browser build's tests, run by node: the native suite's tables for the core, the store,
# physics and navigation, compiled by emcc against the same Bullet, Recast/Detour and SQLite
# sources, and the bot playing every shipped level (web-node).
# Node programs read the machine's files directly (NODERAWFS) and compile their module at once
# (no fetch of the .wasm, which node's fetch cannot load from a path).
set(bb_node_link_options -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                         -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
bb_test(test_core platform/core DEPS bb_core)
# The store's table on both file formats, on the machine's files (its killed-writer cases sit in
# platform/store/kill: node programs cannot fork a child to kill).
bb_test(test_store platform/store DEPS bb_store_default bb_store_sqlite bb_store_journal
        SQLite::SQLite3)
bb_test(test_physics platform/physics DEPS bb_physics_default)
bb_test(test_navigation platform/navigation DEPS bb_navigation_default bb_physics_default)
bb_test(test_web_bot web-node DEPS brambleby_app)
foreach(t test_core test_store test_physics test_navigation test_web_bot)
  target_link_options(${t} PRIVATE ${bb_node_link_options})
endforeach()
# The node runner itself, from its command line.
add_test(NAME brambleby_node_plays
         COMMAND brambleby-node --level 0 --autoplay --seed 1 --content ${PROJECT_SOURCE_DIR}/content)
set_tests_properties(brambleby_node_plays PROPERTIES PASS_REGULAR_EXPRESSION "level 0: won")
# Two copies on one data folder (the journal store on the machine's files): the second refused,
# the first killed mid-write and losing nothing.
add_executable(folder_lock_writer ${CMAKE_CURRENT_SOURCE_DIR}/web-node/lock/folder_lock_writer.cpp)
target_link_libraries(folder_lock_writer PRIVATE brambleby_app)
target_link_options(folder_lock_writer PRIVATE ${bb_node_link_options})
add_test(NAME node_two_copies_on_one_folder
         COMMAND node ${CMAKE_CURRENT_SOURCE_DIR}/web-node/lock/two_copies_test.js
                 $<TARGET_FILE:folder_lock_writer> $<TARGET_FILE:brambleby-node>
                 ${PROJECT_SOURCE_DIR}/content)
