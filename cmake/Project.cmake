# Shared build settings for the project's own targets.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

if(CM_FUZZ)
  # Coverage for libFuzzer in every library the fuzzers link; the sanitizers come with it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(cm_fuzzers)
elseif(CM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # GCC's flow analysis sees through the sanitizer checks and reports uninitialised values that
  # cannot happen (inside std::function and <regex>); the release build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors in our code only; third-party headers come in as SYSTEM.
function(cm_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                           -Wnull-dereference -Wformat=2 -Werror)
endfunction()

# Adds a GoogleTest executable and registers its cases with CTest.
#   cm_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
include(GoogleTest)
function(cm_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  cm_target_defaults(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The environment goes in through a launcher: gtest_discover_tests splits a list-valued
  # ENVIRONMENT property into separate words, which would set only the first variable.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software;CM_SOURCE_DIR=${PROJECT_SOURCE_DIR};CM_BINARY_DIR=${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60)
endfunction()

# Adds a libFuzzer target (only in a CM_FUZZ build with clang).
# Its name must start with fuzz_; CI replays tests/fuzz/corpus/<name>/ and then fuzzes for a bounded time.
#   cm_add_fuzzer(NAME fuzz_name SOURCES a.cpp LIBS lib)
function(cm_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT CM_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  cm_target_defaults(${F_NAME})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  add_dependencies(cm_fuzzers ${F_NAME})
endfunction()

find_package(GTest)
find_package(benchmark)
find_package(PkgConfig REQUIRED)
