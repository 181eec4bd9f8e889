# Precompiled headers for the core and its tests: the standard headers, the JSON library and GoogleTest, parsed once
# per target instead of once per translation unit. The core's batches compiled in 10-20% less CPU time with them and
# its test batches in 6-11% less. The application's batches gained nothing measurable: a header of the Qt classes
# they share took as long to load as their own includes took to read.
# Every file still includes what it uses, so each also compiles without them (QUORVEL_PCH=OFF). ccache keeps serving
# these targets: the sloppiness set in the top-level CMakeLists.txt lets it hash the precompiled header's contents.

option(QUORVEL_PCH "Precompile the standard, JSON and GoogleTest headers of the core's targets" ON)

# quorvel_precompiled_headers(target [GTEST]): the standard headers and the JSON library, with GTEST GoogleTest too.
function(quorvel_precompiled_headers target)
    # The fuzz build (clang) keeps its compile lines: it runs at the lowest priority in the time the tests leave idle.
    if(NOT QUORVEL_PCH OR QUORVEL_FUZZ)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 PCH "GTEST" "" "")
    set(headers
        <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional> <set>
        <string> <string_view> <utility> <vector> <nlohmann/json.hpp>)
    if(PCH_GTEST)
        list(APPEND headers <fstream> <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
