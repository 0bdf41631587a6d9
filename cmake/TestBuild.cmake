# How test programs are compiled. Test code is built once and run once, so it
# is compiled without optimisation and with line tables only (backtraces and
# sanitizer reports still name file and line; the game it exercises stays
# optimised, with full debug info, in its own libraries), and the heavy
# headers every suite includes are parsed once per build instead of once per
# file: one small target compiles them, and every test program reuses it.
set(QUENBO_TEST_FLAGS -O0 -g1)

file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/test_headers.cpp"
  CONTENT "// Only the precompiled headers of the test programs.\n")
add_library(test_headers OBJECT "${CMAKE_BINARY_DIR}/test_headers.cpp")
target_compile_options(test_headers PRIVATE ${QUENBO_TEST_FLAGS})
target_include_directories(test_headers PRIVATE ${RAPIDJSON_INCLUDE_DIR})
target_link_libraries(test_headers PRIVATE GTest::gtest)
set(QUENBO_TEST_HEADERS
  <gtest/gtest.h> <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory>
  <set> <sstream> <string> <thread> <vector> <rapidjson/document.h>)
target_precompile_headers(test_headers PRIVATE ${QUENBO_TEST_HEADERS})

# A program that reaches SDL itself is compiled with SDL's own definitions,
# which a shared header compiled without them cannot serve: it makes its own.
function(quenbo_test_build target)
  target_compile_options(${target} PRIVATE ${QUENBO_TEST_FLAGS})
  get_target_property(links ${target} LINK_LIBRARIES)
  if("PkgConfig::SDL2" IN_LIST links)
    target_precompile_headers(${target} PRIVATE ${QUENBO_TEST_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM test_headers)
  endif()
endfunction()
