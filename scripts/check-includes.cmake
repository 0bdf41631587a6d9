# cmake -DROOT=<source tree> -P check-includes.cmake
# Fails when the engine core (Engine/ without backends/ and testing/) or the
# game (Classes/) includes a backend's header: SDL, libcurl, JNI, Emscripten,
# or anything under backends/. Only the backends and the Harness may.
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check-includes: ROOT is not set")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}"
  "${ROOT}/Engine/*.h" "${ROOT}/Engine/*.hpp" "${ROOT}/Engine/*.cpp" "${ROOT}/Engine/*.cc" "${ROOT}/Engine/*.inl"
  "${ROOT}/Classes/*.h" "${ROOT}/Classes/*.hpp" "${ROOT}/Classes/*.cpp" "${ROOT}/Classes/*.cc" "${ROOT}/Classes/*.inl")
list(FILTER files EXCLUDE REGEX "^Engine/(backends|testing)/")

set(bad 0)
foreach(file ${files})
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX MATCH "[<\"]([^>\"]*)[>\"]" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    if(header MATCHES "(^|/)(SDL[^/]*|curl/.*|jni(_md)?\\.h|emscripten.*|backends/.*)$")
      message("${file}: includes ${header}, a backend's header")
      math(EXPR bad "${bad} + 1")
    endif()
  endforeach()
endforeach()

if(bad GREATER 0)
  message(FATAL_ERROR "check-includes: ${bad} backend include(s) outside Engine/backends and Engine/testing")
endif()
list(LENGTH files count)
message("check-includes: ${count} files of the engine core and the game, no backend include")
