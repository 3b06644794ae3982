# Small helpers shared by every folder's CMakeLists.txt.

# oceloft_library(NAME SOURCES... [DEPS targets...])
# A static library whose headers are included from the repository root,
# e.g. #include "media/rar20_unpacker.h".
function(oceloft_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# oceloft_test(NAME SOURCES... DEPS targets... [LABELS labels...])
# A GoogleTest executable registered with ctest, one ctest entry per test case.
function(oceloft_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    OCELOFT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" OCELOFT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Every test case runs without boxes, windows on screen or a sound card.
  # (The environment goes through `env`: a list given to the discovered
  # tests' ENVIRONMENT property would be split into separate properties.)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;OCELOFT_NO_DIALOGS=1;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# oceloft_fuzz(NAME SOURCES... DEPS targets...)
# A libFuzzer target; only built when OCELOFT_FUZZ is on (clang).
function(oceloft_fuzz name)
  if(NOT OCELOFT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY OCELOFT_FUZZ_TARGETS ${name})
endfunction()

# oceloft_bench(NAME SOURCES... DEPS targets...)
# A Google Benchmark executable under bench/.
function(oceloft_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# oceloft_folder_library(NAME [EXCLUDE files...] [DEPS targets...])
# The library of one top-level folder: every .cpp below it, so that adding
# a file needs no edit here. The EXCLUDE files (relative to the folder)
# stay out: the folder builds them into a target of its own.
function(oceloft_folder_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    oceloft_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# oceloft_add_subfolders([FIRST folders...])
# Adds every folder below the current one that has a CMakeLists.txt, in name
# order after the FIRST ones, so that a new area needs no edit above it.
function(oceloft_add_subfolders)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  if(ARG_FIRST)
    list(REMOVE_ITEM entries ${ARG_FIRST})
    list(PREPEND entries ${ARG_FIRST})
  endif()
  foreach(entry ${entries})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
