# Makes the built page a web app, in OUT (beside quenbo.js):
#   cmake -DOUT=DIR -DTEMPLATE=Platform/web/sw.js.in [-DPAGE=Platform/web] -P pack.cmake
# With PAGE, the page, the manifest and the icons are copied from it first.
# Then the service worker is written with the hash of every file it keeps,
# and each text and program file gets its Brotli and gzip twin, which the
# server sends to browsers that take them.
cmake_minimum_required(VERSION 3.25)
foreach(var OUT TEMPLATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack.cmake needs -D${var}=")
  endif()
endforeach()

if(DEFINED PAGE)
  file(COPY "${PAGE}/index.html" "${PAGE}/manifest.webmanifest" DESTINATION "${OUT}")
  foreach(icon quenbo-192 quenbo-512 quenbo-maskable-192 quenbo-maskable-512)
    file(COPY "${PAGE}/icons/${icon}.png" DESTINATION "${OUT}/icons")
  endforeach()
endif()

# What a start needs, and nothing it does not: the page, the program, its
# data, the manifest and its icons; and the jobs' worker, which the first
# hint or day's puzzle loads, so both work offline too.
set(kept index.html quenbo.js quenbo.wasm quenbo.data quenbo_worker.js quenbo_worker.wasm manifest.webmanifest icon.png
    icons/quenbo-192.png icons/quenbo-512.png icons/quenbo-maskable-192.png icons/quenbo-maskable-512.png)
set(entries "")
set(all "")
foreach(name IN LISTS kept)
  if(NOT EXISTS "${OUT}/${name}")
    message(FATAL_ERROR "pack.cmake: ${OUT}/${name} is missing")
  endif()
  file(SHA256 "${OUT}/${name}" hash)
  list(APPEND entries "{ \"url\": \"${name}\", \"sha256\": \"${hash}\" }")
  string(APPEND all "${name} ${hash}\n")
endforeach()
string(SHA256 build "${all}")
string(SUBSTRING "${build}" 0 16 QUENBO_BUILD)
list(JOIN entries ",\n  " joined)
set(QUENBO_FILES "[\n  ${joined}\n]")
configure_file("${TEMPLATE}" "${OUT}/sw.js" @ONLY)
file(WRITE "${OUT}/build.txt" "${QUENBO_BUILD}\n")

find_program(BROTLI brotli REQUIRED)
find_program(GZIP gzip REQUIRED)
foreach(name index.html quenbo.js quenbo.wasm quenbo.data quenbo_worker.js quenbo_worker.wasm manifest.webmanifest sw.js)
  execute_process(COMMAND "${BROTLI}" -f -q 11 -o "${OUT}/${name}.br" "${OUT}/${name}" COMMAND_ERROR_IS_FATAL ANY)
  # -n: no name or time inside, so the same file compresses the same.
  execute_process(COMMAND "${GZIP}" -9 -n -c "${OUT}/${name}" OUTPUT_FILE "${OUT}/${name}.gz" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
message(STATUS "Packed the page, build ${QUENBO_BUILD}")
