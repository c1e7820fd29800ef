# SPDX-License-Identifier: GPL-3.0-or-later
# A scale factor that leaves no window to show is refused in one line, with exit status 1,
# instead of a program that never shows a window and never ends.
#   cmake -DAPP=<tellurin> -P scale_factor.cmake
set(refused "0" "0.0" "-1" "-0.5" " 0 " "1e-9" "nan" "inf" "-inf")
foreach(factor IN LISTS refused)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "QT_SCALE_FACTOR=${factor}" QT_QPA_PLATFORM=offscreen
                ${APP}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 20)
    if(NOT status EQUAL 1)
        message(FATAL_ERROR "QT_SCALE_FACTOR='${factor}': exit status ${status}, not 1\n${err}")
    endif()
    if(NOT err STREQUAL "tellurin: QT_SCALE_FACTOR=${factor} is no scale factor; give one above 0 (1 is the screen's own) or unset it\n")
        message(FATAL_ERROR "QT_SCALE_FACTOR='${factor}': unexpected message: ${err}")
    endif()
endforeach()
# Real factors, and texts the toolkit itself ignores, start the window (ended by the time limit,
# which counts as a start); so does the command line, which draws nothing.
foreach(factor "1" "1.5" "0.5" "abc" "")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "QT_SCALE_FACTOR=${factor}" QT_QPA_PLATFORM=offscreen
                ${APP}
        RESULT_VARIABLE status
        ERROR_VARIABLE err
        TIMEOUT 3)
    if(err MATCHES "no scale factor")
        message(FATAL_ERROR "QT_SCALE_FACTOR='${factor}': refused: ${err}")
    endif()
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_SCALE_FACTOR=0 ${APP} value 2 1 10 5 8
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    TIMEOUT 20)
if(NOT status EQUAL 0 OR NOT out STREQUAL "33\n")
    message(FATAL_ERROR "the command line under QT_SCALE_FACTOR=0: status ${status}, ${out}")
endif()
