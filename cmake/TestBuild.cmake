# How test programs are compiled. Test code is built once and run once, so it
# is compiled without optimisation (the game it exercises stays optimised in
# its own libraries), and the heavy headers every suite includes are parsed
# once per program instead of once per file.
function(quenbo_test_build target)
  target_compile_options(${target} PRIVATE -O0)
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory>
    <set> <sstream> <string> <thread> <vector> <rapidjson/document.h>)
endfunction()
