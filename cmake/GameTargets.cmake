# The targets every platform builds alike: the engine core, the rules core,
# the solvers and the game. The including file adds what its platform gives
# them (RapidJSON's folder, threads) and its own backends and program.

# JSON on RapidJSON: the one parse every reader shares (the engine's
# settings store, the game, levelkit). Nothing of the engine, so levelkit links
# it alone. RapidJSON's folder comes from the including file.
add_library(json STATIC Libs/json/Json.cpp)
target_include_directories(json PUBLIC Libs)

# The engine core: everything under Engine/ but the backends and the test
# harness. It gets no SDL, curl or JNI include folder, so a stray include of
# one of their headers does not compile; the include_rules test catches the rest.
file(GLOB_RECURSE ENGINE_CORE_SOURCES CONFIGURE_DEPENDS Engine/*.cpp)
list(FILTER ENGINE_CORE_SOURCES EXCLUDE REGEX "Engine/(testing|backends)/")
add_library(engine_core STATIC ${ENGINE_CORE_SOURCES})
target_include_directories(engine_core PUBLIC Engine)
target_link_libraries(engine_core PUBLIC json)

# The puzzle's rules on plain values: the standard library only, shared by
# the game and levelkit. Its include root is Classes/Puzzle, which holds only
# the pure code ("core/...", "solver/...", "record/..."), so a user of these
# libraries cannot reach the game's headers through them.
file(GLOB PUZZLE_SOURCES CONFIGURE_DEPENDS Classes/Puzzle/core/*.cpp)
add_library(puzzle STATIC ${PUZZLE_SOURCES})
target_include_directories(puzzle PUBLIC Classes/Puzzle)

# The level-record codec: one record read into the rules' layout and
# written back out, for the game, the composer and levelkit alike. RapidJSON's
# folder comes from the including file; nothing of the engine.
file(GLOB PUZZLE_RECORD_SOURCES CONFIGURE_DEPENDS Classes/Puzzle/record/*.cpp)
add_library(puzzle_record STATIC ${PUZZLE_RECORD_SOURCES})
target_link_libraries(puzzle_record PUBLIC puzzle)

# The exact solvers, on the rules core alone: levelkit proves the levels
# with them and the game's hints ask them, so neither reaches into the other.
file(GLOB PUZZLE_SOLVER_SOURCES CONFIGURE_DEPENDS Classes/Puzzle/solver/*.cpp)
add_library(puzzle_solver STATIC ${PUZZLE_SOLVER_SOURCES})
target_link_libraries(puzzle_solver PUBLIC puzzle)

# Game code.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS Classes/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX "Classes/Puzzle/")
if(GAME_SOURCES)
  add_library(game STATIC ${GAME_SOURCES})
  target_include_directories(game PUBLIC Classes)
  target_link_libraries(game PUBLIC engine_core puzzle puzzle_record puzzle_solver)
else()
  add_library(game INTERFACE)
  target_include_directories(game INTERFACE Classes)
  target_link_libraries(game INTERFACE engine_core)
endif()
