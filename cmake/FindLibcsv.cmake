# SPDX-License-Identifier: GPL-3.0-or-later
# libcsv, the C streaming CSV parser (Debian: libcsv-dev). It ships no pkg-config file.
# Defines Libcsv::csv.
find_path(LIBCSV_INCLUDE_DIR csv.h)
find_library(LIBCSV_LIBRARY csv)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Libcsv REQUIRED_VARS LIBCSV_LIBRARY LIBCSV_INCLUDE_DIR)
if(Libcsv_FOUND AND NOT TARGET Libcsv::csv)
    add_library(Libcsv::csv UNKNOWN IMPORTED)
    set_target_properties(Libcsv::csv PROPERTIES IMPORTED_LOCATION ${LIBCSV_LIBRARY}
                          INTERFACE_INCLUDE_DIRECTORIES ${LIBCSV_INCLUDE_DIR})
endif()
mark_as_advanced(LIBCSV_INCLUDE_DIR LIBCSV_LIBRARY)
