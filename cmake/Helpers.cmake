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

# quenbo_suite(<name> SOURCES <file>... [LINKS <target>...] [USES <target>...]
#              [SPLIT <part> <filter>] [LARGER <filter>]):
# the test program test_<name> from tests/<name>/<file>..., linked with the
# game, the Harness, GoogleTest and LINKS (the backends the suite reaches
# itself); USES are programs the suite runs, built before it. Run as ctest
# <name>. SPLIT runs the cases the gtest filter names as a ctest of their own,
# <part>, so a long suite shares the cores; LARGER names the cases that draw
# the larger frames, run in the default build only (the sanitizers check the
# same code at the smaller frames, at several times the cost a pixel).
function(quenbo_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LARGER" "SOURCES;LINKS;USES;SPLIT")
  quenbo_sources(test_${name} tests/${name} ${arg_SOURCES})
  set(QUENBO_SUITE_SPLIT_${name} ${arg_SPLIT} PARENT_SCOPE)
  set(QUENBO_SUITE_LARGER_${name} ${arg_LARGER} PARENT_SCOPE)
  set(QUENBO_SOURCES_test_${name} ${QUENBO_SOURCES_test_${name}} PARENT_SCOPE)
  set(QUENBO_SOURCE_LISTS ${QUENBO_SOURCE_LISTS} test_${name} PARENT_SCOPE)
  set(QUENBO_SUITE_LINKS_${name} ${arg_LINKS} PARENT_SCOPE)
  set(QUENBO_SUITE_USES_${name} ${arg_USES} PARENT_SCOPE)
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

# The ctest <name> runs test_<suite>'s cases that match <cases> (a gtest
# filter), but those that match any further argument.
function(quenbo_suite_test name suite cases)
  set(filter)
  if(ARGN)
    list(JOIN ARGN ":" skipped)
    set(filter "--gtest_filter=${cases}-${skipped}")
  elseif(NOT cases STREQUAL "*")
    set(filter "--gtest_filter=${cases}")
  endif()
  add_test(NAME ${name} COMMAND test_${suite} ${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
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
    # The whole program, or its SPLIT part and the rest, as ctests; the
    # sanitizer build leaves the LARGER cases out of each.
    set(skip)
    if(QUENBO_SANITIZE)
      set(skip ${QUENBO_SUITE_LARGER_${suite}})
    endif()
    if(QUENBO_SUITE_SPLIT_${suite})
      list(GET QUENBO_SUITE_SPLIT_${suite} 0 part)
      list(GET QUENBO_SUITE_SPLIT_${suite} 1 picked)
      quenbo_suite_test(${suite} ${suite} "*" ${picked} ${skip})
      quenbo_suite_test(${part} ${suite} "${picked}" ${skip})
    else()
      quenbo_suite_test(${suite} ${suite} "*" ${skip})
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
