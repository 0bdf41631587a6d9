# cmake -DROOT=<source tree> -P check-sources.cmake
# Fails when a C or C++ file of the tree is in no entry of ROOT's
# cmake/Sources.cmake (it would be silently left out of the build), or an
# entry names a file that is not there.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check-sources: ROOT is not set")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
string(REGEX REPLACE "/$" "" ROOT "${ROOT}")

# The table's calls only record lists; read it as the build does, rooted at ROOT.
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/Helpers.cmake")
set(QUENBO_ROOT "${ROOT}")
include("${ROOT}/cmake/Sources.cmake")

set(listed)
set(bad 0)
foreach(entry ${QUENBO_SOURCE_LISTS})
  foreach(file ${QUENBO_SOURCES_${entry}})
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
    if(NOT EXISTS "${file}")
      message("${rel}: listed for ${entry}, but there is no such file")
      math(EXPR bad "${bad} + 1")
    endif()
    list(APPEND listed "${rel}")
  endforeach()
endforeach()

set(patterns)
foreach(folder Engine Libs Classes Platform tools tests bench fuzz)
  foreach(ext cpp cc cxx c)
    list(APPEND patterns "${ROOT}/${folder}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" ${patterns})
list(SORT files)
foreach(file ${files})
  if(NOT file IN_LIST listed)
    message("${file}: in no target's list")
    math(EXPR bad "${bad} + 1")
  endif()
endforeach()

if(bad GREATER 0)
  message(FATAL_ERROR "check-sources: ${bad} file(s) out of step with cmake/Sources.cmake")
endif()
list(LENGTH files count)
message("check-sources: all ${count} source files are in a target's list")
