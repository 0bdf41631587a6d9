# The browser build (the `web` preset, Emscripten's toolchain): the same
# engine core, rules and game, with the web backend, into quenbo.js beside
# our own index.html. Included by the top-level file instead of the desktop
# targets, which need SDL, curl and the test libraries.
set(CMAKE_EXECUTABLE_SUFFIX ".js")
add_compile_options(-Wall -Wextra -Werror)

# RapidJSON is header-only; its folder is offered alone, since the whole of
# /usr/include would bring the host's C library into the build.
find_path(QUENBO_RAPIDJSON_HOST rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(QUENBO_WEB_INCLUDE "${CMAKE_BINARY_DIR}/include-rapidjson")
file(MAKE_DIRECTORY "${QUENBO_WEB_INCLUDE}")
file(CREATE_LINK "${QUENBO_RAPIDJSON_HOST}/rapidjson" "${QUENBO_WEB_INCLUDE}/rapidjson" SYMBOLIC)

include(cmake/GameTargets.cmake)
target_include_directories(json SYSTEM PUBLIC "${QUENBO_WEB_INCLUDE}")
target_include_directories(puzzle_record SYSTEM PUBLIC "${QUENBO_WEB_INCLUDE}")

add_library(engine_web STATIC ${QUENBO_SOURCES_engine_web})
target_link_libraries(engine_web PUBLIC engine_core)

set(QUENBO_WEB_JS "${CMAKE_SOURCE_DIR}/Engine/backends/web/quenbo_web.js")
include(cmake/PageKeys.cmake)
quenbo_page_keys("${CMAKE_BINARY_DIR}/page_keys.js")
add_executable(quenbo ${QUENBO_SOURCES_quenbo_web} ${QUENBO_SOURCES_quenbo_startup})
target_include_directories(quenbo PRIVATE Platform)
target_link_libraries(quenbo PRIVATE game engine_web)
target_link_options(quenbo PRIVATE
  "SHELL:--pre-js ${QUENBO_PAGE_KEYS_JS}"
  "SHELL:--pre-js ${QUENBO_WEB_JS}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Resources@/Resources"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/Resources/icons"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']")
add_dependencies(quenbo page_keys)
set_target_properties(quenbo PROPERTIES LINK_DEPENDS "${QUENBO_WEB_JS};${QUENBO_PAGE_KEYS_JS}"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
# The page, its icon, the manifest and the app icons beside the program,
# the service worker that keeps them, and the compressed twins: a web app.
add_custom_command(TARGET quenbo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/Resources/icons/quenbo-64.png"
          "${CMAKE_BINARY_DIR}/icon.png")

# The worker the page hands its long jobs (hints, the day's puzzle) to: the
# solver and the generator alone, in a program of its own beside quenbo.js,
# loaded with the first job.
set(QUENBO_WORKER_JS "${CMAKE_SOURCE_DIR}/Platform/web/jobs_worker.js")
add_executable(quenbo_worker ${QUENBO_SOURCES_quenbo_web_worker})
target_link_libraries(quenbo_worker PRIVATE puzzle_solver puzzle_generator)
target_link_options(quenbo_worker PRIVATE
  "SHELL:--pre-js ${QUENBO_WORKER_JS}"
  -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=['ccall']")
set_target_properties(quenbo_worker PROPERTIES LINK_DEPENDS "${QUENBO_WORKER_JS}"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
add_dependencies(quenbo quenbo_worker)

# The app icons tools/assets renders (pack.cmake names the same four).
set(QUENBO_WEB_ICONS)
foreach(icon quenbo-192 quenbo-512 quenbo-maskable-192 quenbo-maskable-512)
  list(APPEND QUENBO_WEB_ICONS "${CMAKE_SOURCE_DIR}/Platform/web/icons/${icon}.png")
endforeach()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/sw.js" "${CMAKE_BINARY_DIR}/build.txt"
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR} -DPAGE=${CMAKE_SOURCE_DIR}/Platform/web
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/Platform/web/sw.js.in -P ${CMAKE_SOURCE_DIR}/Platform/web/pack.cmake
  DEPENDS quenbo quenbo_worker "$<TARGET_FILE:quenbo>" "$<TARGET_FILE:quenbo_worker>" "${CMAKE_SOURCE_DIR}/Platform/web/index.html"
          "${CMAKE_SOURCE_DIR}/Platform/web/manifest.webmanifest" "${CMAKE_SOURCE_DIR}/Platform/web/sw.js.in"
          "${CMAKE_SOURCE_DIR}/Platform/web/pack.cmake" ${QUENBO_WEB_ICONS}
  COMMENT "Packing the page: service worker, Brotli and gzip")
add_custom_target(web_page ALL DEPENDS "${CMAKE_BINARY_DIR}/sw.js")
