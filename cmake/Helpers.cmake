# The build's helpers. The quenbo_sources/quenbo_suite/quenbo_bench/
# quenbo_fuzz calls of cmake/Sources.cmake only record lists, so the same
# table is read by the build and by scripts/check-sources.cmake (cmake -P,
# where no target can be made). The quenbo_add_* functions make the targets.

set(QUENBO_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
cmake_path(NORMAL_PATH QUENBO_ROOT)
string(REGEX REPLACE "/$" "" QUENBO_ROOT "${QUENBO_ROOT}")

# quenbo_sources(<list> <folder> <file>...): QUENBO_SOURCES_<list> holds the
# files, each relative to <folder> (itself relative to the top of the tree).
function(quenbo_sources list folder)
  set(files)
  foreach(file ${ARGN})
    list(APPEND files "${QUENBO_ROOT}/${folder}/${file}")
  endforeach()
  set(QUENBO_SOURCES_${list} ${files} PARENT_SCOPE)
  set(QUENBO_SOURCE_LISTS ${QUENBO_SOURCE_LISTS} ${list} PARENT_SCOPE)
endfunction()

# quenbo_glob_sources(<list> <folder> [RECURSE] [EXCLUDE <regex>]): the same,
# with the folder's .cpp files found by globbing.
function(quenbo_glob_sources list folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "RECURSE" "EXCLUDE" "")
  set(glob GLOB)
  if(arg_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  # A script (the list check) reads the tree once; the build looks again.
  if(CMAKE_SCRIPT_MODE_FILE)
    file(${glob} files "${QUENBO_ROOT}/${folder}/*.cpp")
  else()
    file(${glob} files CONFIGURE_DEPENDS "${QUENBO_ROOT}/${folder}/*.cpp")
  endif()
  if(arg_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  set(QUENBO_SOURCES_${list} ${files} PARENT_SCOPE)
  set(QUENBO_SOURCE_LISTS ${QUENBO_SOURCE_LISTS} ${list} PARENT_SCOPE)
endfunction()

# quenbo_suite(<name> SOURCES <file>... [LINKS <target>...] [USES <target>...]
#              [SHARDS <n>]):
# the test program test_<name> from tests/<name>/<file>..., linked with the
# game, the Harness, GoogleTest and LINKS (the backends the suite reaches
# itself); USES are programs the suite runs, built before it. Run as ctest
# <name>, or with SHARDS as ctest <name>_1 ... <name>_<n>, each running its
# share of the cases (GoogleTest's sharding), so a long suite runs on n cores.
function(quenbo_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "SOURCES;LINKS;USES")
  quenbo_sources(test_${name} tests/${name} ${arg_SOURCES})
  set(QUENBO_SOURCES_test_${name} ${QUENBO_SOURCES_test_${name}} PARENT_SCOPE)
  set(QUENBO_SOURCE_LISTS ${QUENBO_SOURCE_LISTS} test_${name} PARENT_SCOPE)
  set(QUENBO_SUITE_LINKS_${name} ${arg_LINKS} PARENT_SCOPE)
  set(QUENBO_SUITE_USES_${name} ${arg_USES} PARENT_SCOPE)
  set(QUENBO_SUITE_SHARDS_${name} ${arg_SHARDS} PARENT_SCOPE)
  set(QUENBO_SUITES ${QUENBO_SUITES} ${name} PARENT_SCOPE)
endfunction()

# quenbo_bench(<name> LINKS <target>...): bench/<name>.cpp with Google Benchmark.
function(quenbo_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS;USES")
  quenbo_sources(${name} bench ${name}.cpp)
  set(QUENBO_SOURCES_${name} ${QUENBO_SOURCES_${name}} PARENT_SCOPE)
  set(QUENBO_SOURCE_LISTS ${QUENBO_SOURCE_LISTS} ${name} PARENT_SCOPE)
  set(QUENBO_BENCH_LINKS_${name} ${arg_LINKS} PARENT_SCOPE)
  set(QUENBO_BENCH_USES_${name} ${arg_USES} PARENT_SCOPE)
  set(QUENBO_BENCHES ${QUENBO_BENCHES} ${name} PARENT_SCOPE)
endfunction()

# quenbo_fuzz(<name> LINKS <target>...): the libFuzzer target fuzz/<name>.cpp.
function(quenbo_fuzz name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
  quenbo_sources(${name} fuzz ${name}.cpp)
  set(QUENBO_SOURCES_${name} ${QUENBO_SOURCES_${name}} PARENT_SCOPE)
  set(QUENBO_SOURCE_LISTS ${QUENBO_SOURCE_LISTS} ${name} PARENT_SCOPE)
  set(QUENBO_FUZZ_LINKS_${name} ${arg_LINKS} PARENT_SCOPE)
  set(QUENBO_FUZZERS ${QUENBO_FUZZERS} ${name} PARENT_SCOPE)
endfunction()

# Where a test program finds the tree, the build and its scratch folder.
function(quenbo_test_paths target)
  target_compile_definitions(${target} PRIVATE
    QUENBO_RESOURCES_DIR="${QUENBO_RESOURCES_DIR}"
    QUENBO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUENBO_BINARY_DIR="${CMAKE_BINARY_DIR}"
    QUENBO_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
endfunction()

# The suites of the table, each one program and one ctest of its name.
function(quenbo_add_suites)
  foreach(suite ${QUENBO_SUITES})
    add_executable(test_${suite} ${QUENBO_SOURCES_test_${suite}})
    target_link_libraries(test_${suite} PRIVATE game engine_testing ${QUENBO_SUITE_LINKS_${suite}}
      GTest::gtest GTest::gtest_main GTest::gmock)
    quenbo_test_paths(test_${suite})
    quenbo_test_build(test_${suite})
    foreach(program ${QUENBO_SUITE_USES_${suite}})
      if(TARGET ${program})
        add_dependencies(test_${suite} ${program})
      endif()
    endforeach()
    set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    set(shards ${QUENBO_SUITE_SHARDS_${suite}})
    if(NOT shards)
      add_test(NAME ${suite} COMMAND test_${suite})
      set_tests_properties(${suite} PROPERTIES TIMEOUT 600 ENVIRONMENT "${environment}")
    else()
      foreach(shard RANGE 1 ${shards})
        math(EXPR index "${shard} - 1")
        add_test(NAME ${suite}_${shard} COMMAND test_${suite})
        set_tests_properties(${suite}_${shard} PROPERTIES TIMEOUT 600
          ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
      endforeach()
    endif()
  endforeach()
endfunction()

function(quenbo_add_benches)
  foreach(name ${QUENBO_BENCHES})
    add_executable(${name} ${QUENBO_SOURCES_${name}})
    target_link_libraries(${name} PRIVATE ${QUENBO_BENCH_LINKS_${name}}
      benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE QUENBO_RESOURCES_DIR="${QUENBO_RESOURCES_DIR}"
      QUENBO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    foreach(program ${QUENBO_BENCH_USES_${name}})
      if(TARGET ${program})
        add_dependencies(${name} ${program})
      endif()
    endforeach()
  endforeach()
endfunction()
