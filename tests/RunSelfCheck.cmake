# Runs one self-check switch of the executable and judges it: the exit status, one line of standard output that
# matches the expected summary, and, when given, standard output equal to a golden file byte for byte.
#   PROGRAM          the executable
#   ARGUMENTS        its arguments, separated by "|"
#   DISPLAY_KIND     "offscreen" (Qt's offscreen platform on a large 2x screen) or "xvfb" (a virtual X server of
#                    its own with openbox, through scripts/with-desktop-session.sh, Qt on xcb)
#   EXPECTED_STATUS  the exit status
#   SUMMARY          a regular expression one whole output line must match (optional)
#   GOLDEN           a file the whole standard output must equal (optional)
#   PRIVATE_HOME     ON gives the run a home and data folder of its own (the cleaning switches)
#   HOME_PARENT      the folder that private home is made in (another file system than the temporary folder)
#   WRAPPER          a script run inside the session with the program and its arguments, judging what it left
#   COMPOSITOR       ON starts a compositing manager in the "xvfb" session (window opacity and fades are real)
#   SKIP_ALLOW_LIST  the file of SKIP lines an entry may print (tests/selfcheck-skips.txt); every other line of the
#                    output that starts with "SKIP" fails the entry
#   SESSION_SCRIPT, OPENBOX_CONFIG, SCREEN_CONFIG   the session wrapper, its window manager's rc, the offscreen screen
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
set(home_option)
if(PRIVATE_HOME)
    set(home_option QUORVEL_SESSION_HOME=1)
    if(DEFINED HOME_PARENT AND NOT HOME_PARENT STREQUAL "")
        list(APPEND home_option "QUORVEL_SESSION_HOME_PARENT=${HOME_PARENT}")
    endif()
endif()
set(program "${PROGRAM}")
if(DEFINED WRAPPER AND NOT WRAPPER STREQUAL "")
    set(program bash "${WRAPPER}" "${PROGRAM}")
endif()

set(compositor_option)
if(COMPOSITOR)
    if(NOT DISPLAY_KIND STREQUAL "xvfb")
        message(FATAL_ERROR "a compositor needs the \"xvfb\" display")
    endif()
    set(compositor_option QUORVEL_SESSION_COMPOSITOR=1)
endif()

if(DISPLAY_KIND STREQUAL "xvfb")
    set(command ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=XDG_RUNTIME_DIR
        QUORVEL_SESSION_TMPDIR=1 ${home_option} ${compositor_option} QUORVEL_SESSION_BUS_ISOLATED=1 QT_QPA_PLATFORM=xcb "QUORVEL_OPENBOX_CONFIG=${OPENBOX_CONFIG}" bash "${SESSION_SCRIPT}" ${program} ${arguments})
elseif(DISPLAY_KIND STREQUAL "offscreen")
    # Drawn offscreen, but with a session of its own (an X server for what asks the display directly, a session
    # bus, a runtime folder), as every switch gets, so that switches run side by side.
    set(command ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=XDG_RUNTIME_DIR
        QUORVEL_SESSION_TMPDIR=1 ${home_option} QUORVEL_SESSION_BUS_ISOLATED=1 "QT_QPA_PLATFORM=offscreen:configfile=${SCREEN_CONFIG}" bash "${SESSION_SCRIPT}" ${program} ${arguments})
else()
    message(FATAL_ERROR "unknown DISPLAY_KIND '${DISPLAY_KIND}'")
endif()

string(TIMESTAMP started "%s")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(TIMESTAMP ended "%s")
math(EXPR seconds "${ended} - ${started}")
message("${output}")
if(NOT errors STREQUAL "")
    message("--- standard error ---\n${errors}")
endif()
message("--- ${ARGUMENTS}: exit status ${status} after ${seconds} s ---")

set(failed FALSE)
if(NOT status STREQUAL "${EXPECTED_STATUS}")
    message(SEND_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}")
    set(failed TRUE)
endif()
if(DEFINED SUMMARY AND NOT SUMMARY STREQUAL "")
    if(NOT "\n${output}" MATCHES "\n${SUMMARY}\n")
        message(SEND_ERROR "no output line matches '${SUMMARY}'")
        set(failed TRUE)
    endif()
endif()
if(DEFINED GOLDEN AND NOT GOLDEN STREQUAL "")
    file(READ "${GOLDEN}" expected)
    if(NOT output STREQUAL expected)
        message(SEND_ERROR "standard output differs from ${GOLDEN}")
        set(failed TRUE)
    endif()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/SelfCheckSkips.cmake")
quorvel_refused_skip_lines("${output}\n${errors}" "${SKIP_ALLOW_LIST}" "${COMPOSITOR}" "${PROGRAM}" refused)
if(NOT refused STREQUAL "")
    message(SEND_ERROR "${refused}")
    set(failed TRUE)
endif()

if(failed)
    message(FATAL_ERROR "self-check ${ARGUMENTS} failed")
endif()
