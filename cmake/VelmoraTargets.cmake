# Shared settings for Velmora's own targets: warnings are errors, headers are included from src/.

# Options structs are filled with designated initializers that leave defaulted members out on
# purpose, which -Wextra's missing-field-initializers would flag.
function(velmora_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
  # No fused multiply-add contraction: a compiler or machine that would contract a * b + c into one
  # rounding must not change the bits that the same input gives.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  # g++ 12's optimiser reports false -Wrestrict and -Wstringop-overflow on std::string concatenation
  # and false -Wmaybe-uninitialized through std::optional (fixed in later releases); an optimised
  # build must not fail on them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-maybe-uninitialized)
  endif()
endfunction()

# velmora_library(NAME SOURCES ... DEPENDS ...)
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  velmora_target_defaults(${name})
endfunction()

# velmora_test(NAME SOURCES ... DEPENDS ... [ENVIRONMENT VAR=value ...]): one GoogleTest executable per
# library; ENVIRONMENT is set for its tests alone, which then run as one CTest test.
function(velmora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  velmora_target_defaults(${name})
  # The test framework and the JSON library are parsed once per test program, not once per file.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
  if(ARG_ENVIRONMENT)
    # One CTest test for the whole program: discovered tests cannot carry a list of variables.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# velmora_benchmark(NAME SOURCES ... DEPENDS ...)
function(velmora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  add_dependencies(velmora_benchmarks ${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
  velmora_target_defaults(${name})
endfunction()
