# cmake -DCHECK=<check-includes.cmake> -DTREE=<scratch folder> -P check_the_check.cmake
# Runs the include check over a made-up tree and wants exactly the forbidden
# includes reported, and a failure.
file(REMOVE_RECURSE "${TREE}")
file(WRITE "${TREE}/Engine/scene/Wrong.cpp" [[
#include <string>
#include "services/Http.h"
#include <SDL.h>
#include <SDL2/SDL_image.h>
#  include <curl/curl.h>
#include <jni.h>
#include <emscripten/html5.h>
#include "backends/sdl/SdlHost.h"
#include "../backends/null/NullRenderer.h"
// #include <SDL.h> in a comment is no include
]])
file(WRITE "${TREE}/Classes/Board/Wrong.h" [[
#pragma once
#include "Board/Board.h"
#include "backends/curl/CurlHttp.h"
]])
# Allowed where they are.
file(WRITE "${TREE}/Engine/backends/sdl/Fine.cpp" "#include <SDL.h>\n")
file(WRITE "${TREE}/Engine/testing/Fine.cpp" "#include \"backends/sdl/SdlBackend.h\"\n")
file(WRITE "${TREE}/Platform/desktop/Fine.cpp" "#include \"backends/sdl/SdlHost.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with backend includes:\n${out}${err}")
endif()

string(REGEX MATCHALL "[^\n]*: includes [^\n]*" reported "${out}${err}")
list(SORT reported)
set(wanted
  "Classes/Board/Wrong.h: includes backends/curl/CurlHttp.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes ../backends/null/NullRenderer.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes SDL.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes SDL2/SDL_image.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes backends/sdl/SdlHost.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes curl/curl.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes emscripten/html5.h, a backend's header"
  "Engine/scene/Wrong.cpp: includes jni.h, a backend's header")
list(SORT wanted)
if(NOT reported STREQUAL wanted)
  string(REPLACE ";" "\n  " got "${reported}")
  string(REPLACE ";" "\n  " exp "${wanted}")
  message(FATAL_ERROR "the check reported\n  ${got}\ninstead of\n  ${exp}")
endif()
