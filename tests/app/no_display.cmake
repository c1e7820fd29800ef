# SPDX-License-Identifier: GPL-3.0-or-later
# Started where no X server answers, the program says so in one line and exits with status 1,
# instead of the toolkit aborting it.
#   cmake -DAPP=<tellurin> -P no_display.cmake
# Each case: the environment settings, separated by "|".
set(cases
    "--unset=DISPLAY"
    "DISPLAY=:4242"
    "DISPLAY="
    "QT_QPA_PLATFORM=xcb|DISPLAY=:4242")
foreach(case IN LISTS cases)
    set(shown "${case}")
    string(REPLACE "|" ";" settings "${case}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                --unset=QT_QPA_PLATFORM ${settings} ${APP}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 20)
    if(NOT status EQUAL 1)
        message(FATAL_ERROR "${shown}: exit status ${status}, not 1\n${err}")
    endif()
    if(NOT err MATCHES "^tellurin: no display found; start it under a virtual one: xvfb-run -a ")
        message(FATAL_ERROR "${shown}: unexpected message: ${err}")
    endif()
    string(REGEX MATCHALL "\n" lines "${err}")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${shown}: ${count} lines on stderr, not 1: ${err}")
    endif()
endforeach()
# Another window system is the toolkit's to open: the off-screen one starts without a display
# (and is ended by the time limit, which counts as a start).
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY QT_QPA_PLATFORM=offscreen ${APP}
    RESULT_VARIABLE status
    ERROR_VARIABLE err
    TIMEOUT 3)
if(err MATCHES "no display found")
    message(FATAL_ERROR "offscreen: refused as if it needed a display: ${err}")
endif()
