# SPDX-License-Identifier: GPL-3.0-or-later
# Release settings, the files Debian asks for beside the program, and the package tests.
include(GNUInstallDirs)

# Release means Debian's usual -O2 with NDEBUG; CMake's own default would be -O3. A value the
# user chose in the cache is left alone. Every directory reads this at generation time, so it
# holds for targets defined before this file was included too.
if(CMAKE_CXX_FLAGS_RELEASE STREQUAL "-O3 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG"
        CACHE STRING "Flags used by the CXX compiler during RELEASE builds." FORCE)
endif()

# No qDebug() output in a release build: for targets defined from here on, and for those that
# already exist (this file may be included after the subdirectories).
add_compile_definitions($<$<CONFIG:Release>:QT_NO_DEBUG_OUTPUT>)
function(tellurin_release_definitions dir)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t IN LISTS _targets)
        get_target_property(_type ${_t} TYPE)
        if(_type STREQUAL "EXECUTABLE" OR _type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
            target_compile_definitions(${_t} PRIVATE $<$<CONFIG:Release>:QT_NO_DEBUG_OUTPUT>)
        endif()
    endforeach()
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_d IN LISTS _subdirs)
        tellurin_release_definitions(${_d})
    endforeach()
endfunction()
tellurin_release_definitions(${CMAKE_SOURCE_DIR})

# The copyright file (Debian's machine-readable format) and the changelog, compressed as Debian's
# policy wants (gzip -9, no time stamp). The Debian package build installs its own from debian/.
option(TELLURIN_INSTALL_DOC_FILES "Install the copyright file and the changelog in share/doc" ON)
set(_debian ${CMAKE_SOURCE_DIR}/debian)
find_program(TELLURIN_GZIP gzip REQUIRED)
if(TELLURIN_INSTALL_DOC_FILES)
    set(_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
    add_custom_command(OUTPUT ${_changelog}
                       COMMAND ${TELLURIN_GZIP} -9nc ${_debian}/changelog > ${_changelog}
                       DEPENDS ${_debian}/changelog VERBATIM)
    add_custom_target(tellurin_changelog ALL DEPENDS ${_changelog})
    install(FILES ${_debian}/copyright ${_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# The manual page with the project's version in its header line, compressed the same way.
set(_page_source ${CMAKE_SOURCE_DIR}/docs/tellurin.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_page_source})
file(READ ${_page_source} _page)
string(REGEX REPLACE "^(\\.TH TELLURIN 1 \"[^\"]*\" \"tellurin)\"" "\\1 ${PROJECT_VERSION}\""
       _page "${_page}")
set(_written)
if(EXISTS ${CMAKE_BINARY_DIR}/tellurin.1)
    file(READ ${CMAKE_BINARY_DIR}/tellurin.1 _written)
endif()
if(NOT _written STREQUAL _page)
    file(WRITE ${CMAKE_BINARY_DIR}/tellurin.1 "${_page}")
endif()
set(_manpage ${CMAKE_BINARY_DIR}/tellurin.1.gz)
add_custom_command(OUTPUT ${_manpage}
                   COMMAND ${TELLURIN_GZIP} -9nc ${CMAKE_BINARY_DIR}/tellurin.1 > ${_manpage}
                   DEPENDS ${CMAKE_BINARY_DIR}/tellurin.1 VERBATIM)
add_custom_target(tellurin_manpage ALL DEPENDS ${_manpage})
install(FILES ${_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package is built from debian/ with dpkg-buildpackage (scripts/package). The test
# builds it from a copy of the sources, judges it with lintian, and builds it a second time in
# another folder to compare the bytes. An instrumented build is no package anyone installs.
if(BUILD_TESTING AND NOT TELLURIN_SANITIZE AND NOT TELLURIN_TSAN)
    set(_work ${CMAKE_BINARY_DIR}/package-check)
    add_test(NAME package_build
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/build_package.sh ${CMAKE_SOURCE_DIR} ${_work}/first)
    add_test(NAME package_lintian
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/check_package.sh ${_work}/first
                     ${PROJECT_VERSION} ${_debian}/changelog)
    add_test(NAME package_reproducible
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/check_reproducible.sh ${CMAKE_SOURCE_DIR}
                     ${_work}/first ${_work}/second)
    set_tests_properties(package_build PROPERTIES FIXTURES_SETUP package TIMEOUT 1200
                                                  SKIP_RETURN_CODE 77)
    set_tests_properties(package_lintian package_reproducible PROPERTIES
                         FIXTURES_REQUIRED package SKIP_RETURN_CODE 77 TIMEOUT 1200)
endif()
