# The page's list of keys, generated from the engine's key table by the C
# preprocessor (the compiler at hand, so the web build needs no host tool).
# Sets QUENBO_PAGE_KEYS_JS to the file and adds the target page_keys.
function(quenbo_page_keys output)
  set(table "${CMAKE_SOURCE_DIR}/Engine/input/KeyTable.def")
  set(template "${CMAKE_SOURCE_DIR}/Engine/input/page_keys.js.in")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_CXX_COMPILER} -E -P -x c -I "${CMAKE_SOURCE_DIR}/Engine" "${template}" -o "${output}"
    DEPENDS "${table}" "${template}"
    COMMENT "The page's keys from KeyTable.def"
    VERBATIM)
  add_custom_target(page_keys DEPENDS "${output}")
  set(QUENBO_PAGE_KEYS_JS "${output}" PARENT_SCOPE)
endfunction()
