# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix, checks that every file a desktop expects is where it
# looks for it, and validates the launcher entry and the AppStream data with the freedesktop tools.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DCONFIG=... -DBINDIR=bin -DDATADIR=share \
#         [-DCHANGELOG=debian/changelog -DVERSION=4.1] -P check_install.cmake
foreach(_var BUILD_DIR STAGE BINDIR DATADIR)
    if(NOT DEFINED ${_var})
        message(FATAL_ERROR "${_var} not given")
    endif()
endforeach()

file(REMOVE_RECURSE "${STAGE}")
set(_config)
if(CONFIG)
    set(_config --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}" ${_config}
                RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${_rc})")
endif()

set(_id io.github.tellurin.tellurin)
set(_desktop "${STAGE}/${DATADIR}/applications/tellurin.desktop")
set(_metainfo "${STAGE}/${DATADIR}/metainfo/${_id}.metainfo.xml")
set(_png "${STAGE}/${DATADIR}/icons/hicolor/32x32/apps/tellurin.png")
foreach(_file "${BINDIR}/tellurin" "${DATADIR}/tellurin/tellurin.hlp"
        "${DATADIR}/doc/tellurin/copyright"
        "${DATADIR}/applications/tellurin.desktop"
        "${DATADIR}/icons/hicolor/32x32/apps/tellurin.png"
        "${DATADIR}/icons/hicolor/scalable/apps/tellurin.svg"
        "${DATADIR}/metainfo/${_id}.metainfo.xml")
    if(NOT EXISTS "${STAGE}/${_file}")
        message(FATAL_ERROR "not installed: ${_file}")
    endif()
endforeach()

# The entry must start the installed program by name and show the themed icon.
file(READ "${_desktop}" _entry)
set(_entry "\n${_entry}")
if(NOT _entry MATCHES "\nExec=tellurin\n" OR NOT _entry MATCHES "\nIcon=tellurin\n"
   OR NOT _entry MATCHES "\nCategories=Office;Finance;\n")
    message(FATAL_ERROR "tellurin.desktop lacks Exec=tellurin, Icon=tellurin or its categories")
endif()
file(READ "${_metainfo}" _xml)
if(NOT _xml MATCHES "<launchable type=\"desktop-id\">tellurin.desktop</launchable>")
    message(FATAL_ERROR "the metainfo does not name tellurin.desktop as its launchable")
endif()
if(NOT _xml MATCHES "<project_license>GPL-3.0-or-later</project_license>")
    message(FATAL_ERROR "the metainfo does not give the licence as GPL-3.0-or-later")
endif()

# The release is the package's: the project's version, dated as the latest changelog entry.
if(DEFINED CHANGELOG AND DEFINED VERSION)
    file(STRINGS "${CHANGELOG}" _trailer REGEX "^ -- " LIMIT_COUNT 1)
    set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    if(NOT _trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "no date in the changelog's trailer line: ${_trailer}")
    endif()
    set(_day ${CMAKE_MATCH_1})
    set(_year ${CMAKE_MATCH_3})
    list(FIND _months ${CMAKE_MATCH_2} _month)
    math(EXPR _month "${_month} + 1")
    foreach(_part _day _month)
        if(${${_part}} LESS 10)
            set(${_part} "0${${_part}}")
        endif()
    endforeach()
    set(_release "<release version=\"${VERSION}\" date=\"${_year}-${_month}-${_day}\">")
    string(FIND "${_xml}" "<release " _first)
    string(FIND "${_xml}" "${_release}" _at)
    if(_at EQUAL -1 OR NOT _at EQUAL _first)
        message(FATAL_ERROR "the metainfo's first release is not ${_release} (the changelog's)")
    endif()
endif()

# A PNG's IHDR holds width and height at bytes 16 to 23; the theme folder promises 32 x 32.
file(READ "${_png}" _head LIMIT 24 HEX)
string(SUBSTRING "${_head}" 0 16 _magic)
string(SUBSTRING "${_head}" 32 16 _size)
if(NOT _magic STREQUAL "89504e470d0a1a0a" OR NOT _size STREQUAL "0000002000000020")
    message(FATAL_ERROR "tellurin.png is not a 32 x 32 PNG (header ${_head})")
endif()

set(_missing)
find_program(_dfv desktop-file-validate)
if(_dfv)
    execute_process(COMMAND "${_dfv}" "${_desktop}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                    ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0 OR _out MATCHES "error:|warning:")
        message(FATAL_ERROR "desktop-file-validate:\n${_out}")
    endif()
    message(STATUS "desktop-file-validate: tellurin.desktop is valid")
else()
    list(APPEND _missing "desktop-file-validate (Debian: desktop-file-utils)")
endif()
find_program(_asc appstreamcli)
if(_asc)
    # Pedantic hints count too: a software centre shows what the file says, as it says it.
    execute_process(COMMAND "${_asc}" validate --no-net --pedantic --explain "${_metainfo}"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0 OR _out MATCHES "(^|\n)[EWIP]: ")
        message(FATAL_ERROR "appstreamcli validate --pedantic:\n${_out}")
    endif()
    message(STATUS "appstreamcli validate --pedantic: ${_id}.metainfo.xml is valid")
else()
    list(APPEND _missing "appstreamcli (Debian: appstream)")
endif()
file(REMOVE_RECURSE "${STAGE}")
if(_missing)
    list(JOIN _missing ", " _missing)
    message("SKIPPED: installed files are in place, but not validated: missing ${_missing}")
endif()
