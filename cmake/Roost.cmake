# Helpers shared by every folder's CMakeLists.txt.
option(ROOST_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)

add_library(roost_options INTERFACE)
target_compile_options(roost_options INTERFACE -Wall -Wextra)
if(ROOST_WERROR)
  target_compile_options(roost_options INTERFACE -Werror)
endif()
if(ROOST_SANITIZE)
  target_compile_options(roost_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(roost_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(roost_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(roost_options INTERFACE
  ROOST_SOURCE_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
  ROOST_VERSION="${PROJECT_VERSION}"
  GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# roost_library(NAME folder-relative sources are globbed; DEPS ...)
# Every .cpp in the calling folder (not its subfolders) belongs to the library.
function(roost_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC roost_options ${ARG_DEPS})
endfunction()

# roost_test(NAME DEPS ...): one GoogleTest executable from every .cpp in the folder.
function(roost_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE roost_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(roost_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# roost_fuzz_target(NAME SOURCES ... DEPS ...): a fuzz target in fuzz/<name>/.
# Under clang it is a libFuzzer executable; under other compilers the same
# source links a small driver that replays the seed corpus (fuzz/<name>/corpus)
# and ctest runs it, so every build exercises the decoder.
if(NOT COMMAND roost_fuzz_target)
  function(roost_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      add_executable(fuzz_${name} ${ARG_SOURCES})
      target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    else()
      add_executable(fuzz_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
      if(ROOST_BUILD_TESTS)
        add_test(NAME fuzz_${name}_corpus COMMAND fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
      endif()
    endif()
    target_link_libraries(fuzz_${name} PRIVATE roost_options ${ARG_DEPS})
  endfunction()
endif()
