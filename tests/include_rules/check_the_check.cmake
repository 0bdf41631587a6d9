# cmake -DCHECK=<check-includes.cmake> -DTREE=<scratch folder> -P check_the_check.cmake
# Runs the include check over made-up trees: one that keeps to the table
# must pass; one with planted breaks must fail with exactly those reported.
cmake_minimum_required(VERSION 3.25)

function(run_check tree status_out output_out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status_out} "${status}" PARENT_SCOPE)
  set(${output_out} "${out}${err}" PARENT_SCOPE)
endfunction()

# A tree that keeps to the table: each layer reaches only those below it.
set(CLEAN "${TREE}/clean")
file(REMOVE_RECURSE "${CLEAN}")
file(WRITE "${CLEAN}/Classes/Puzzle/core/Board.h" "#pragma once\n#include <vector>\n")
file(WRITE "${CLEAN}/Classes/Puzzle/record/Record.cpp" "#include \"core/Board.h\"\n#include <rapidjson/document.h>\n")
file(WRITE "${CLEAN}/Classes/Puzzle/solver/Solver.h" "#pragma once\n#include \"core/Board.h\"\n")
file(WRITE "${CLEAN}/Classes/Data/Model.h" "#include \"core/Board.h\"\n#include \"base/Log.h\"\n")
file(WRITE "${CLEAN}/Classes/Services/Audio.cpp" "#include \"Data/Model.h\"\n#include \"services/Audio.h\"\n")
file(WRITE "${CLEAN}/Classes/Widgets/Button.h" "#include \"Services/Audio.h\"\n#include \"scene/Node.h\"\n")
file(WRITE "${CLEAN}/Classes/Play/Scene.cpp" "#include \"Widgets/Button.h\"\n#include \"Services/Navigation.h\"\n")
file(WRITE "${CLEAN}/Classes/Menus/List.cpp" "#include \"Play/Scene.h\"\n#include \"List.h\"\n")
file(WRITE "${CLEAN}/Classes/Composer/Page.cpp" "#include \"Menus/List.h\"\n")
file(WRITE "${CLEAN}/Classes/App/Screens.cpp" "#include \"Composer/Page.h\"\n#include \"Menus/List.h\"\n")
file(WRITE "${CLEAN}/Engine/base/Context.cpp" "#include \"scene/Director.h\"\n")
file(WRITE "${CLEAN}/Engine/scene/Node.cpp" "#include \"actions/Action.h\"\n#include \"../base/Log.h\"\n")
file(WRITE "${CLEAN}/Engine/backends/sdl/Fine.cpp" "#include <SDL.h>\n#include \"scene/Director.h\"\n")
file(WRITE "${CLEAN}/Engine/testing/Fine.cpp" "#include \"backends/sdl/SdlBackend.h\"\n")
file(WRITE "${CLEAN}/Platform/desktop/Fine.cpp" "#include \"backends/sdl/SdlHost.h\"\n#include \"App/GameApplication.h\"\n")
file(WRITE "${CLEAN}/Libs/json/Json.h" "#pragma once\n#include <rapidjson/document.h>\n")
file(WRITE "${CLEAN}/tools/levelkit/Level.h" "#include \"solver/Solver.h\"\n#include \"json/Json.h\"\n#include \"Grader.h\"\n")

run_check("${CLEAN}" status out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the check failed a tree that keeps to the table:\n${out}")
endif()

# The same tree with breaks planted in it.
set(BROKEN "${TREE}/broken")
file(REMOVE_RECURSE "${BROKEN}")
file(COPY "${CLEAN}/" DESTINATION "${BROKEN}")
file(WRITE "${BROKEN}/Engine/scene/Wrong.cpp" [[
#include <string>
#include "services/Http.h"
#include <SDL.h>
#include <SDL2/SDL_image.h>
#  include <curl/curl.h>
#include <jni.h>
#include <emscripten/html5.h>
#include "backends/sdl/SdlHost.h"
#include "../backends/null/NullRenderer.h"
#include "Play/LevelScene.h"
// #include <SDL.h> in a comment is no include
]])
file(WRITE "${BROKEN}/Engine/base/Wrong.h" "#include \"scene/Node.h\"\n")
file(WRITE "${BROKEN}/Classes/Puzzle/core/Wrong.h" [[
#include "Widgets/MRButton.h"
#include "base/Log.h"
#include "Data/PuzzleTypes.h"
#include "record/LevelRecord.h"
]])
file(WRITE "${BROKEN}/Classes/Puzzle/record/Wrong.cpp" "#include \"core/Position.h\"\n#include \"solver/Solver.h\"\n")
file(WRITE "${BROKEN}/Classes/Data/Wrong.cpp" "#include \"Services/AudioManager.h\"\n")
file(WRITE "${BROKEN}/Classes/Widgets/Wrong.h" [[
#pragma once
#include "Widgets/MRButton.h"
#include "Play/Board.h"
#include "backends/curl/CurlHttp.h"
]])
file(WRITE "${BROKEN}/Classes/Play/Wrong.cpp" "#include \"Menus/LevelsPage.h\"\n")
file(WRITE "${BROKEN}/Classes/Menus/Wrong.cpp" "#include \"Composer/LevelComposedModeSelect.h\"\n")
file(WRITE "${BROKEN}/Classes/Services/Wrong.cpp" "#include \"App/GameApplication.h\"\n")
file(WRITE "${BROKEN}/tools/levelkit/Wrong.cpp" "#include \"Data/BoardData.h\"\n#include \"scene/Director.h\"\n")
file(WRITE "${BROKEN}/Libs/json/Wrong.cpp" "#include \"base/Log.h\"\n")
file(WRITE "${BROKEN}/Classes/Newcomer/Thing.h" "#pragma once\n")

run_check("${BROKEN}" status out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with planted breaks:\n${out}")
endif()

string(REGEX MATCHALL "[^\n]*: (includes|in a folder) [^\n]*" reported "${out}")
list(SORT reported)
set(wanted
  "Classes/Data/Wrong.cpp: includes Services/AudioManager.h, of Classes/Services, which Classes/Data may not include"
  "Classes/Menus/Wrong.cpp: includes Composer/LevelComposedModeSelect.h, of Classes/Composer, which Classes/Menus may not include"
  "Classes/Newcomer/Thing.h: in a folder the include table has no row for"
  "Classes/Play/Wrong.cpp: includes Menus/LevelsPage.h, of Classes/Menus, which Classes/Play may not include"
  "Classes/Puzzle/core/Wrong.h: includes Data/PuzzleTypes.h, of Classes/Data, which Classes/Puzzle/core may not include"
  "Classes/Puzzle/core/Wrong.h: includes Widgets/MRButton.h, of Classes/Widgets, which Classes/Puzzle/core may not include"
  "Classes/Puzzle/core/Wrong.h: includes base/Log.h, of Engine/base, which Classes/Puzzle/core may not include"
  "Classes/Puzzle/core/Wrong.h: includes record/LevelRecord.h, of Classes/Puzzle/record, which Classes/Puzzle/core may not include"
  "Classes/Puzzle/record/Wrong.cpp: includes solver/Solver.h, of Classes/Puzzle/solver, which Classes/Puzzle/record may not include"
  "Classes/Services/Wrong.cpp: includes App/GameApplication.h, of Classes/App, which Classes/Services may not include"
  "Classes/Widgets/Wrong.h: includes Play/Board.h, of Classes/Play, which Classes/Widgets may not include"
  "Classes/Widgets/Wrong.h: includes backends/curl/CurlHttp.h, a backend's header"
  "Libs/json/Wrong.cpp: includes base/Log.h, of Engine/base, which Libs/json may not include"
  "Engine/base/Wrong.h: includes scene/Node.h, of Engine/scene, which Engine/base may not include"
  "Engine/scene/Wrong.cpp: includes ../backends/null/NullRenderer.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes Play/LevelScene.h, of Classes/Play, which Engine/scene may not include"
  "Engine/scene/Wrong.cpp: includes SDL.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes SDL2/SDL_image.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes backends/sdl/SdlHost.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes curl/curl.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes emscripten/html5.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes jni.h, a backend's header"
  "tools/levelkit/Wrong.cpp: includes Data/BoardData.h, of Classes/Data, which tools/levelkit may not include"
  "tools/levelkit/Wrong.cpp: includes scene/Director.h, of Engine/scene, which tools/levelkit may not include")
list(SORT wanted)
if(NOT reported STREQUAL wanted)
  string(REPLACE ";" "\n  " got "${reported}")
  string(REPLACE ";" "\n  " exp "${wanted}")
  message(FATAL_ERROR "the check reported\n  ${got}\ninstead of\n  ${exp}")
endif()
