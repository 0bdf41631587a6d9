# The targets every platform builds alike: the engine core, the rules core,
# the solvers and the game. The including file adds what its platform gives
# them (RapidJSON's folder, threads) and its own backends and program. The
# files of each are listed in cmake/Sources.cmake.

# JSON on RapidJSON: the one parse every reader shares (the engine's
# settings store, the game, levelkit). Nothing of the engine, so levelkit links
# it alone. RapidJSON's folder comes from the including file.
add_library(json STATIC ${QUENBO_SOURCES_json})
target_include_directories(json PUBLIC Libs)

# The engine core: everything under Engine/ but the backends and the test
# harness. It gets no SDL, curl or JNI include folder, so a stray include of
# one of their headers does not compile; the include_rules test catches the rest.
add_library(engine_core STATIC ${QUENBO_SOURCES_engine_core})
target_include_directories(engine_core PUBLIC Engine)
target_link_libraries(engine_core PUBLIC json)

# The puzzle's rules on plain values: the standard library only, shared by
# the game and levelkit. Its include root is Classes/Puzzle, which holds only
# the pure code ("core/...", "solver/...", "record/..."), so a user of these
# libraries cannot reach the game's headers through them.
add_library(puzzle STATIC ${QUENBO_SOURCES_puzzle})
target_include_directories(puzzle PUBLIC Classes/Puzzle)

# The level-record codec: one record read into the rules' layout and
# written back out, for the game, the composer and levelkit alike. RapidJSON's
# folder comes from the including file; nothing of the engine.
add_library(puzzle_record STATIC ${QUENBO_SOURCES_puzzle_record})
target_link_libraries(puzzle_record PUBLIC puzzle)

# The exact solvers, on the rules core alone: levelkit proves the levels
# with them and the game's hints ask them, so neither reaches into the other.
add_library(puzzle_solver STATIC ${QUENBO_SOURCES_puzzle_solver})
target_link_libraries(puzzle_solver PUBLIC puzzle)

# Level codes: a level as a short text a person can type or a link can
# carry, and back; proving a received level uses the solver.
add_library(puzzle_code STATIC ${QUENBO_SOURCES_puzzle_code})
target_link_libraries(puzzle_code PUBLIC puzzle puzzle_solver)

# The level generator and grader, on the rules core and the solver alone:
# levelkit makes the catalogues with it and the game its daily puzzles.
add_library(puzzle_generator STATIC ${QUENBO_SOURCES_puzzle_generator})
target_link_libraries(puzzle_generator PUBLIC puzzle puzzle_solver puzzle_code)

# Game code.
add_library(game STATIC ${QUENBO_SOURCES_game})
target_include_directories(game PUBLIC Classes)
target_link_libraries(game PUBLIC engine_core puzzle puzzle_record puzzle_solver puzzle_code puzzle_generator)

# Nearly every file of the engine and the game reads these standard headers;
# on the desktop they are parsed once per build, not once per file. The
# browser build parses them in each file, so a file that forgets one of its
# includes still fails to build there.
if(NOT EMSCRIPTEN)
  target_precompile_headers(engine_core PRIVATE
    <algorithm> <cmath> <cstdint> <cstdio> <functional> <map> <memory> <mutex> <optional> <string>
    <unordered_map> <utility> <vector>)
  target_precompile_headers(game REUSE_FROM engine_core)
endif()
