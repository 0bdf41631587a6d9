# cmake -DROOT=<source tree> -P check-includes.cmake
# Fails when a file of the engine, the game, levelkit or a platform includes a
# header of a folder its row below does not name. The folders of Classes/ are
# layers, lowest first: each may include only the folders below it, so they
# include each other in no cycle. Only the backends, the Harness and the
# platforms reach SDL, libcurl, JNI or Emscripten.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check-includes: ROOT is not set")
endif()

# Words that stand for several folders in the table.
# The engine core and the JSON library beneath it, which it hands on.
set(GROUP_engine "Engine Engine/base Engine/actions Engine/input Engine/render Engine/scene Engine/services Libs/json")
set(GROUP_puzzle "Classes/Puzzle/core Classes/Puzzle/record Classes/Puzzle/solver Classes/Puzzle/code Classes/Puzzle/generator")
set(GROUP_game "${GROUP_puzzle} Classes/Data Classes/Services Classes/Widgets Classes/Play Classes/Menus Classes/Composer Classes/App")

# Folder (or file)         May include, besides its own folder
set(TABLE [[
Libs/json                  rapidjson
Engine/base                rapidjson
Engine/base/Context.cpp    @engine
Engine/services            Engine/base Engine/scene Libs/json rapidjson
Engine/render              Engine/base Engine/services Engine/scene
Engine/actions             Engine/base Engine/scene
Engine/input               Engine/base Engine/scene
Engine/scene               Engine/base Engine/actions Engine/input Engine/render Engine/services
Engine                     @engine
Engine/backends/null       @engine
Engine/backends/curl       @engine curl
Engine/backends/jni        @engine jni
Engine/backends/sdl        @engine SDL X11
Engine/backends/web        @engine emscripten
Engine/testing             @engine Engine/backends/null Engine/backends/sdl Engine/backends/curl
Classes/Puzzle/core
Classes/Puzzle/record      Classes/Puzzle/core rapidjson
Classes/Puzzle/solver      Classes/Puzzle/core
Classes/Puzzle/code        Classes/Puzzle/core Classes/Puzzle/solver
Classes/Puzzle/generator   Classes/Puzzle/core Classes/Puzzle/solver Classes/Puzzle/code
Classes/Data               @puzzle @engine rapidjson
Classes/Services           Classes/Data @puzzle @engine rapidjson
Classes/Widgets            Classes/Services Classes/Data @puzzle @engine
Classes/Play               Classes/Widgets Classes/Services Classes/Data @puzzle @engine
Classes/Menus              Classes/Play Classes/Widgets Classes/Services Classes/Data @puzzle @engine
Classes/Composer           Classes/Menus Classes/Play Classes/Widgets Classes/Services Classes/Data @puzzle @engine rapidjson
Classes/App                @game @engine
tools/levelkit             @puzzle Libs/json rapidjson
Platform/common            @game @engine
Platform/desktop           Platform/common @game @engine Engine/backends/sdl Engine/backends/curl
Platform/web               Platform/common @game @engine Engine/backends/web emscripten
]])

# Headers of these are a backend's, whoever includes them.
set(BACKEND_UNITS SDL X11 curl jni emscripten)

string(REPLACE "\n" ";" table_lines "${TABLE}")
set(rows "")
foreach(line ${table_lines})
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(POP_FRONT words row)
  set(allowed "")
  foreach(word ${words})
    if(word MATCHES "^@(.*)")
      string(REPLACE " " ";" members "${GROUP_${CMAKE_MATCH_1}}")
      list(APPEND allowed ${members})
    else()
      list(APPEND allowed ${word})
    endif()
  endforeach()
  list(APPEND rows "${row}")
  set(ALLOWED_${row} ${allowed})
endforeach()

# The row of a path: the longest row that is the path or a folder holding it.
function(row_of path out)
  set(best "")
  foreach(row ${rows})
    string(LENGTH "${row}" n)
    string(LENGTH "${best}" b)
    if((path STREQUAL row OR path MATCHES "^${row}/") AND n GREATER b)
      set(best "${row}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The folder a header belongs to, from the way it is spelled; "" for the
# file's own folder and the standard and system headers.
function(unit_of file header out)
  set(unit "")
  if(header MATCHES "^\\.\\.?/")
    get_filename_component(dir "${ROOT}/${file}" DIRECTORY)
    get_filename_component(full "${dir}/${header}" ABSOLUTE)
    file(RELATIVE_PATH rel "${ROOT}" "${full}")
    row_of("${rel}" unit)
    if(unit MATCHES "^Engine/base/Context\\.cpp$")
      set(unit Engine/base)
    endif()
    if(unit STREQUAL "")
      set(unit "${rel}")
    endif()
  elseif(header MATCHES "^(SDL2/)?SDL[^/]*$")
    set(unit SDL)
  elseif(header MATCHES "^(curl|X11|rapidjson)/")
    set(unit ${CMAKE_MATCH_1})
  elseif(header MATCHES "^jni(_md)?\\.h$")
    set(unit jni)
  elseif(header MATCHES "^emscripten(\\.h$|/)")
    set(unit emscripten)
  elseif(header MATCHES "^backends/([^/]+)/")
    set(unit Engine/backends/${CMAKE_MATCH_1})
  elseif(header MATCHES "^(base|actions|input|render|scene|services|testing)/")
    set(unit Engine/${CMAKE_MATCH_1})
  elseif(header STREQUAL "Engine.h")
    set(unit Engine)
  elseif(header MATCHES "^json/")
    set(unit Libs/json)
  elseif(header MATCHES "^(core|solver|record|code|generator)/")
    set(unit Classes/Puzzle/${CMAKE_MATCH_1})
  elseif(header MATCHES "^Puzzle/([^/]+)/")
    set(unit Classes/Puzzle/${CMAKE_MATCH_1})
  elseif(header MATCHES "^common/")
    set(unit Platform/common)
  elseif(header MATCHES "^(Data|Services|Widgets|Play|Menus|Composer|App)/")
    set(unit Classes/${CMAKE_MATCH_1})
  endif()
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

set(patterns "")
foreach(top Libs Engine Classes tools/levelkit Platform)
  foreach(ext h hpp cpp cc c inl mm)
    list(APPEND patterns "${ROOT}/${top}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" ${patterns})
list(SORT files)

set(bad 0)
foreach(file ${files})
  row_of("${file}" row)
  if(row STREQUAL "")
    message("${file}: in a folder the include table has no row for")
    math(EXPR bad "${bad} + 1")
    continue()
  endif()
  # A file's own folder is always its own, also under a row for one file.
  set(own "${row}")
  if(row MATCHES "\\.[a-z]+$")
    get_filename_component(own "${row}" DIRECTORY)
  endif()
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX MATCH "[<\"]([^>\"]*)[>\"]" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    unit_of("${file}" "${header}" unit)
    if(unit STREQUAL "" OR unit STREQUAL own OR unit IN_LIST ALLOWED_${row})
      continue()
    endif()
    if(unit IN_LIST BACKEND_UNITS OR unit MATCHES "^Engine/backends/")
      message("${file}: includes ${header}, a backend's header")
    else()
      message("${file}: includes ${header}, of ${unit}, which ${row} may not include")
    endif()
    math(EXPR bad "${bad} + 1")
  endforeach()
endforeach()

if(bad GREATER 0)
  message(FATAL_ERROR "check-includes: ${bad} include(s) against the table")
endif()
list(LENGTH files count)
message("check-includes: ${count} files of the engine, the game, levelkit and the platforms, every include as the table allows")
