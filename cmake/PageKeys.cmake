# The page's list of keys, generated from the engine's key table by the C
# preprocessor (the compiler at hand, so the web build needs no host tool).
# Sets QUENBO_PAGE_KEYS_JS to the file and adds the target page_keys.
# Run as a script (cmake -P, with COMPILER, ENGINE, TEMPLATE and OUTPUT), it
# writes the file: the preprocessor drops comments, so the header is added here.
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${COMPILER}" -E -P -x c -I "${ENGINE}" "${TEMPLATE}"
    OUTPUT_VARIABLE body RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the page's keys were not generated from ${TEMPLATE}")
  endif()
  file(WRITE "${OUTPUT}"
    "// Generated at build time from Engine/input/KeyTable.def by cmake/PageKeys.cmake: do not edit.\n"
    "// A key's place in this list is the number the page sends for it.\n"
    "${body}")
  return()
endif()

function(quenbo_page_keys output)
  set(table "${CMAKE_SOURCE_DIR}/Engine/input/KeyTable.def")
  set(template "${CMAKE_SOURCE_DIR}/Engine/input/page_keys.js.in")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DENGINE=${CMAKE_SOURCE_DIR}/Engine
            -DTEMPLATE=${template} -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/PageKeys.cmake
    DEPENDS "${table}" "${template}" "${CMAKE_SOURCE_DIR}/cmake/PageKeys.cmake"
    COMMENT "The page's keys from KeyTable.def"
    VERBATIM)
  add_custom_target(page_keys DEPENDS "${output}")
  set(QUENBO_PAGE_KEYS_JS "${output}" PARENT_SCOPE)
endfunction()
