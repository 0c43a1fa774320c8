# Helpers that turn a source folder into a library or a test program.

function(bb_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12 reports false -Wrestrict hits inside std::string at -O2 and above.
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(BB_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# bb_module(<name> FOLDERS <folders...> SOURCES <files...> DEPS <public targets...>
#           PRIVATE_DEPS <targets...>): a static library from every .cpp directly in the folders
# (not in their subfolders: a backend lives in a subfolder and is a module of its own) and the
# files named (paths under src/); an interface library while there are none. A folder's native/
# and web/ subfolders hold the desktop and browser builds' versions of the same functions
# (threads, processes): each build takes the .cpp files of its own one with the folder's.
function(bb_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(EMSCRIPTEN)
    set(own web)
  else()
    set(own native)
  endif()
  set(srcs "")
  foreach(folder ${M_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${folder}/${own}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(file ${M_SOURCES})
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/src/${file})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    bb_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# bb_test(<name> <folder> [<folder>...] DEPS <targets...> [ARGS <arguments...>] [WRAP <command...>]): one GoogleTest
# program from every .cpp directly in the folders (several small folders share one program: each
# program costs a link; a backend's cases sit in a subfolder of their own, named where the backend
# is built), run by ctest with the ARGS given (through the WRAP command, when one is named).
function(bb_test name folder)
  cmake_parse_arguments(T "" "" "DEPS;ARGS;WRAP" ${ARGN})
  set(srcs)
  foreach(f ${folder} ${T_UNPARSED_ARGUMENTS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${f}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  # One main for every test program (tests/support/test_main.cpp), compiled once.
  if(NOT TARGET bb_test_main)
    add_library(bb_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
    target_include_directories(bb_test_main PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(bb_test_main PUBLIC bb_core GTest::gtest)
    bb_warnings(bb_test_main)
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock bb_test_main)
  target_compile_definitions(${name} PRIVATE BB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             BB_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  bb_warnings(${name})
  if(T_WRAP)
    add_test(NAME ${name} COMMAND ${T_WRAP} $<TARGET_FILE:${name}> --gtest_brief=1 ${T_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${T_ARGS})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;BB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
