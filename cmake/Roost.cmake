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

# roost_display_test(NAME TARGET exe SCREEN WxH [ARGS ...]): a test that opens a
# window, run under a private X server. Mesa's software rasteriser is what CI
# machines have, and OpenAL gets no device. Under the sanitizers the GL driver
# and D-Bus leak on their own: leaks are looked for everywhere but in the tests
# that open a display. Without xvfb-run the test is reported as skipped.
function(roost_display_test name)
  cmake_parse_arguments(ARG "" "TARGET;SCREEN" "ARGS" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME ${name}
      COMMAND ${XVFB_RUN} -a -s "-screen 0 ${ARG_SCREEN}x24" $<TARGET_FILE:${ARG_TARGET}> ${ARG_ARGS})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "xvfb-run missing: skipped")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
  endif()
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

# Fuzz targets. Under clang every project library is built with coverage and
# sanitizer instrumentation (so libFuzzer sees inside the decoders), and each
# target becomes a libFuzzer executable. Under other compilers the same source
# is linked with fuzz/replay_main.cpp into a program that runs every file of
# the seed corpus once; ctest runs it, so the corpus is exercised on every build.
set(ROOST_FUZZ_WITH_LIBFUZZER OFF)
if(ROOST_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(ROOST_FUZZ_WITH_LIBFUZZER ON)
  target_compile_options(roost_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(roost_options INTERFACE -fsanitize=address,undefined)
endif()

# roost_fuzz_target(NAME SOURCES ... DEPS ... CORPUS dir): executable fuzz_<NAME>.
# CORPUS is relative to the calling folder.
function(roost_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  set(target fuzz_${name})
  if(ARG_CORPUS)
    get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ROOST_FUZZ_WITH_LIBFUZZER)
    add_executable(${target} ${ARG_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    if(corpus)
      # -runs=0 only replays the seeds; a real run is `fuzz_<NAME> <scratch dir> <corpus>`.
      add_test(NAME ${target}_corpus COMMAND ${target} -runs=0 ${corpus})
    endif()
  else()
    add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(corpus)
      add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
    endif()
  endif()
  target_link_libraries(${target} PRIVATE roost_options ${ARG_DEPS})
endfunction()
