# cmake -DCHECK=<check-sources.cmake> -DTREE=<scratch folder> -P check_the_check.cmake
# Runs the source-list check over a made-up tree: first complete, then with
# a forgotten file in each kind of folder and a listed file gone.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${TREE}")
file(WRITE "${TREE}/cmake/Sources.cmake" [[
quenbo_sources(engine_core Engine scene/Node.cpp services/Http.cpp)
quenbo_sources(game Classes Menu/Menu.cpp)
quenbo_sources(puzzle Classes/Rules Board.cpp)
quenbo_suite(board LINKS engine_sdl SOURCES TileTest.cpp)
quenbo_bench(bench_rules LINKS game)
quenbo_fuzz(fuzz_record LINKS game)
]])
foreach(file Engine/scene/Node.cpp Engine/services/Http.cpp Classes/Menu/Menu.cpp Classes/Rules/Board.cpp
    tests/board/TileTest.cpp bench/bench_rules.cpp fuzz/fuzz_record.cpp
    Engine/scene/Node.h README.md)
  file(WRITE "${TREE}/${file}" "\n")
endforeach()

function(run_check status_var out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status_var} ${status} PARENT_SCOPE)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

run_check(status out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the check failed a complete tree:\n${out}")
endif()

# Forgotten files, and one entry whose file went away.
foreach(file Engine/scene/Forgotten.cpp Engine/backends/web/Forgotten.cpp Libs/json/Forgotten.cpp
    Classes/Rules/Forgotten.cpp Classes/Menu/Forgotten.cpp Platform/desktop/Forgotten.cpp
    tools/levelkit/Forgotten.cpp tests/board/ForgottenTest.cpp tests/common/Forgotten.c
    bench/bench_forgotten.cpp fuzz/fuzz_forgotten.cc)
  file(WRITE "${TREE}/${file}" "\n")
endforeach()
file(REMOVE "${TREE}/Engine/services/Http.cpp")

run_check(status out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with forgotten files:\n${out}")
endif()
string(REGEX MATCHALL "[^\n]*: (in no target's list|listed for [^\n]*)" reported "${out}")
list(SORT reported)
set(wanted
  "Classes/Menu/Forgotten.cpp: in no target's list"
  "Classes/Rules/Forgotten.cpp: in no target's list"
  "Engine/backends/web/Forgotten.cpp: in no target's list"
  "Engine/scene/Forgotten.cpp: in no target's list"
  "Engine/services/Http.cpp: listed for engine_core, but there is no such file"
  "Libs/json/Forgotten.cpp: in no target's list"
  "Platform/desktop/Forgotten.cpp: in no target's list"
  "bench/bench_forgotten.cpp: in no target's list"
  "fuzz/fuzz_forgotten.cc: in no target's list"
  "tests/board/ForgottenTest.cpp: in no target's list"
  "tests/common/Forgotten.c: in no target's list"
  "tools/levelkit/Forgotten.cpp: in no target's list")
list(SORT wanted)
if(NOT reported STREQUAL wanted)
  string(REPLACE ";" "\n  " got "${reported}")
  string(REPLACE ";" "\n  " exp "${wanted}")
  message(FATAL_ERROR "the check reported\n  ${got}\ninstead of\n  ${exp}")
endif()
