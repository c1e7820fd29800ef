# SPDX-License-Identifier: GPL-3.0-or-later
# Release settings and the Debian package (`cpack -G DEB` in a Release build directory).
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

set(CPACK_PACKAGE_NAME tellurin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tellurin developers")
set(CPACK_PACKAGE_CONTACT "The Tellurin developers <tellurin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator of a share's theoretic value")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tellurin.github.io/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description; CPack puts the summary above it and indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tellurin estimates the theoretic value of a share from five figures: annual
earnings and dividends per share, the annual growth rate, a term in years and
a target yield. Earnings and dividends grow over the term; the end value is
the last year's earnings capitalised at the target yield, and it and every
year's dividend are discounted back to today. A year-by-year table shows the
workings.")
# The window's faces are metric-compatible with Liberation Sans; without it the nearest sans
# serif stands in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
# Qt's platform plugins: on Debian 12 xcb comes with libqt6gui6, the others with qt6-qpa-plugins,
# which libqt6gui6 only recommends; asking for it keeps Qt's set whole without recommends too.
set(_platform_plugins "qt6-qpa-plugins (>= 6.4)")
find_program(TELLURIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TELLURIN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # CPack adds what dpkg-shlibdeps finds to this list.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${_platform_plugins})
else()
    # Without dpkg-dev the libraries are named by hand (Debian 12's Qt 6.4 packages; the xcb
    # platform plugin ships in libqt6gui6).
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the .deb lists its libraries")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4)"
        "libqt6core6 (>= 6.4), libxcb1, libfontconfig1, libstdc++6 (>= 12), libgcc-s1"
        "libc6 (>= 2.34)" ${_platform_plugins})
    list(JOIN CPACK_DEBIAN_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()

# What Debian asks of every package beside the program: the licence in the machine-readable
# copyright format and a changelog, compressed as its policy wants (gzip -9, no time stamp).
set(_debian ${CMAKE_SOURCE_DIR}/resources/debian)
set(_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
find_program(TELLURIN_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${_changelog}
                   COMMAND ${TELLURIN_GZIP} -9nc ${_debian}/changelog > ${_changelog}
                   DEPENDS ${_debian}/changelog VERBATIM)
add_custom_target(tellurin_changelog ALL DEPENDS ${_changelog})
install(FILES ${_debian}/copyright ${_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual page, compressed the same way.
set(_manpage ${CMAKE_BINARY_DIR}/tellurin.1.gz)
add_custom_command(OUTPUT ${_manpage}
                   COMMAND ${TELLURIN_GZIP} -9nc ${CMAKE_SOURCE_DIR}/docs/tellurin.1 > ${_manpage}
                   DEPENDS ${CMAKE_SOURCE_DIR}/docs/tellurin.1 VERBATIM)
add_custom_target(tellurin_manpage ALL DEPENDS ${_manpage})
install(FILES ${_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(CPack)

# Packs this build as CPack would and runs lintian over the package; an instrumented build is
# no package anyone installs. Packing installs the tree, as the desktop check does: one at a time.
if(BUILD_TESTING AND NOT TELLURIN_SANITIZE)
    add_test(NAME package_lintian
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_CPACK_COMMAND}
                     ${CMAKE_BINARY_DIR} $<CONFIG> ${CMAKE_BINARY_DIR}/package-check
                     ${_debian}/changelog)
    set_tests_properties(package_lintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                                                    RESOURCE_LOCK install_tree)
endif()
