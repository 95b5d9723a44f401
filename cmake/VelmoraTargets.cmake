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

# velmora_library(NAME SOURCES ... DEPENDS ...): a static library, or a shared one in a tree configured
# with BUILD_SHARED_LIBS, as the sanitizer trees are: there every test program would otherwise carry
# its own copy of all the instrumented code it links, about a hundred megabytes each.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  velmora_target_defaults(${name})
endfunction()

set(VELMORA_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)

# The test programs share one precompiled header: one per program would cost each tree gigabytes of
# disk, as every copy carries the debug information of all it parses. The headers' own target is
# compiled with the options of every test program, which the compiler checks before it reuses it.
function(velmora_test_headers)
  if(TARGET velmora_test_headers)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/velmora_test_headers.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Compiles the precompiled header that every test program reuses.\n")
  endif()
  add_library(velmora_test_headers OBJECT ${source})
  target_link_libraries(velmora_test_headers PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  velmora_target_defaults(velmora_test_headers)
  target_precompile_headers(velmora_test_headers PRIVATE ${VELMORA_TEST_HEADERS})
endfunction()

# velmora_test(NAME SOURCES ... DEPENDS ... [ENVIRONMENT VAR=value ...] [POSITION_INDEPENDENT]): one
# GoogleTest executable per library; ENVIRONMENT is set for its tests alone, which then run as one CTest
# test. POSITION_INDEPENDENT marks a program that links Qt, which builds it position independent: the
# shared precompiled header is not, so such a program compiles its own.
function(velmora_test name)
  cmake_parse_arguments(ARG "POSITION_INDEPENDENT" "" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  velmora_target_defaults(${name})
  # The test framework and the JSON library are parsed once for all test programs, not once per file.
  if(ARG_POSITION_INDEPENDENT)
    target_precompile_headers(${name} PRIVATE ${VELMORA_TEST_HEADERS})
  else()
    velmora_test_headers()
    target_precompile_headers(${name} REUSE_FROM velmora_test_headers)
  endif()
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
