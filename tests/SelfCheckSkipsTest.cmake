# The SKIP gate of the self-check entries over the repository's own allow-list: which lines pass, which fail an
# entry, and what its conditions change. Run as `cmake -DWORK=<folder> -P SelfCheckSkipsTest.cmake`.
include("${CMAKE_CURRENT_LIST_DIR}/SelfCheckSkips.cmake")
# With ALLOW_LIST given, only reads that list (the malformed lists below end such a run with an error).
if(DEFINED ALLOW_LIST)
    quorvel_refused_skip_lines("SKIP x\n" "${ALLOW_LIST}" OFF "" refused)
    return()
endif()
set(allow_list "${CMAKE_CURRENT_LIST_DIR}/selfcheck-skips.txt")

# A program folder with the connector resources beside it, and one without.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/with/resources/BrowserConnectors/IPRoyal" "${WORK}/without")
file(WRITE "${WORK}/with/resources/BrowserConnectors/IPRoyal/manifest.json" "{}")
set(with_resources "${WORK}/with/quorvel")
set(without_resources "${WORK}/without/quorvel")

set(failures 0)
# expect_skips(NAME EXPECTED TEXT COMPOSITOR PROGRAM): EXPECTED is "pass" or "fail".
function(expect_skips name expected text compositor program)
    quorvel_refused_skip_lines("${text}" "${allow_list}" "${compositor}" "${program}" refused)
    if(refused STREQUAL "")
        set(got pass)
    else()
        set(got fail)
    endif()
    if(NOT got STREQUAL expected)
        message(SEND_ERROR "${name}: expected ${expected}, got ${got}\n${refused}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    else()
        message(STATUS "ok: ${name}")
    endif()
endfunction()

expect_skips("an output without SKIP lines" pass "PASS one\nFAIL-free summary: 2 checks, 0 failures\n" OFF
    "${with_resources}")
expect_skips("a fixture chord another client holds" pass
    "PASS one\nSKIP prefix conflict fixture chord occupied (10)\nSKIP per-binding hotkey fixture conflict chord occupied (-1)\n"
    OFF "${with_resources}")
expect_skips("the collision fixture's two chords" pass
    "SKIP hotkey collision fixture: one of the test chords is already in use (10, 0)\n" OFF "${with_resources}")
expect_skips("a nested suite missing from the build" fail "PASS one\nSKIP nested suite UsageChecks.run not in this build\n"
    OFF "${with_resources}")
expect_skips("a SKIP line among allowed ones" fail
    "SKIP prefix conflict fixture chord occupied (10)\nSKIP results detail pane not in this build\n" OFF
    "${with_resources}")
expect_skips("an allowed text with more after it" fail
    "SKIP prefix conflict fixture chord occupied (10) and more\n" OFF "${with_resources}")
expect_skips("a SKIP line with a semicolon and brackets" fail "SKIP a; [b] c\n" OFF "${with_resources}")
expect_skips("the close-fade step without a compositor" pass
    "SKIP top entry close-fade cancellation (no compositor: a close ends at once)\n" OFF "${with_resources}")
expect_skips("the close-fade step where a compositor runs" fail
    "SKIP top entry close-fade cancellation (no compositor: a close ends at once)\n" ON "${with_resources}")
expect_skips("the connector step in a build without its resources" pass
    "SKIP browser connector checks: no connector resources\n" OFF "${without_resources}")
expect_skips("the connector step in a build with its resources" fail
    "SKIP browser connector checks: no connector resources\n" OFF "${with_resources}")
expect_skips("a line that only mentions SKIP" pass "PASS the SKIP button hides the row\n" OFF "${with_resources}")

# An allow-list entry without its reason, or a line outside any entry, is refused as a whole.
foreach(case "no-reason|skip: ^SKIP x$\n" "stray-line|reason: a reason with no pattern\n"
        "unknown-condition|skip: ^SKIP x$\nreason: r\nunless: weather\n" "loose-pattern|skip: x\nreason: r\n"
        "well-formed|# a comment\n\nskip: ^SKIP x$\nreason: r\n")
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} name)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${case}" ${start} -1 content)
    file(WRITE "${WORK}/${name}.txt" "${content}")
    execute_process(COMMAND ${CMAKE_COMMAND} "-DALLOW_LIST=${WORK}/${name}.txt" -P "${CMAKE_CURRENT_LIST_FILE}"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    set(refused_list TRUE)
    if(status EQUAL 0)
        set(refused_list FALSE)
    endif()
    set(expected TRUE)
    if(name STREQUAL "well-formed")
        set(expected FALSE)
    endif()
    if(refused_list STREQUAL expected)
        message(STATUS "ok: an allow-list that is ${name}")
    else()
        message(SEND_ERROR "an allow-list that is ${name}: status ${status}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} case(s) of the SKIP gate failed")
endif()
