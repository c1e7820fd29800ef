#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package a second time and compares it byte for byte with the first build.
# The second build runs in another folder, under another umask, from sources whose files all
# carry a later date, as a second machine would build them: only the changelog's date may reach
# the package.
#   check_reproducible.sh SOURCE_DIR FIRST_OUT_DIR SECOND_OUT_DIR
# Exits 77 (skipped) when the first build left no package or a tool is missing.
set -euo pipefail
src=$1 first=$2 second=$3
here="$(cd "$(dirname "$0")" && pwd)"

shopt -s nullglob
built=("$first"/*.deb)
shopt -u nullglob
if [ ${#built[@]} -eq 0 ]; then
    echo "SKIPPED: no package in $first (package_build did not build one)"
    exit 77
fi

# A fresh copy of the sources with new file dates, built at another place under another umask.
later="$second/a/longer/path"
(umask 0077 && PACKAGE_TOUCH='+1 day' "$here/build_package.sh" "$src" "$later")

failed=0
for deb in "${built[@]}"; do
    name=$(basename "$deb")
    again="$later/$name"
    if [ ! -f "$again" ]; then
        echo "FAILED: the second build made no $name"
        failed=1
    elif cmp -s "$deb" "$again"; then
        echo "same bytes: $name ($(stat -c %s "$deb") bytes, sha256 $(sha256sum <"$deb" | cut -c1-64))"
    else
        echo "FAILED: $name differs between the two builds"
        diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") | head -n 20 || true
        cmp -s <(dpkg-deb --ctrl-tarfile "$deb") <(dpkg-deb --ctrl-tarfile "$again") ||
            echo "  the control members differ"
        cmp -s <(dpkg-deb --fsys-tarfile "$deb") <(dpkg-deb --fsys-tarfile "$again") ||
            echo "  the file trees differ"
        failed=1
    fi
done
exit "$failed"
