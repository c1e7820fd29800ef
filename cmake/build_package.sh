#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian binary package from a copy of the sources, as a maintainer would:
# dpkg-buildpackage -us -uc -b in OUT_DIR/tellurin-VERSION/. The .deb files, .buildinfo and
# .changes are left in OUT_DIR, the build's output in OUT_DIR/build.log.
#   build_package.sh SOURCE_DIR OUT_DIR
# The copy holds the files git tracks or would track (a tree without git: everything but build
# folders), so a build tree inside the sources never leaks in. PACKAGE_JOBS sets the build's
# parallelism (default: every core); PACKAGE_TOUCH, a date for touch -d, is given to every file
# of the copy (a second build from "other" sources). Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
src=$(cd "$1" && pwd) out=$2

for tool in dpkg-buildpackage:dpkg-dev dh:debhelper dpkg-parsechangelog:dpkg-dev; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool##*:})"
        exit 77
    fi
done

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)
tree="$out/tellurin-${version%-*}"
rm -rf "$out"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
        (cd "$src" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
        tar -C "$src" --null -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi

[ -z "${PACKAGE_TOUCH:-}" ] || find "$tree" -exec touch -h -d "$PACKAGE_TOUCH" {} +

echo "building the package in $tree"
options="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=${PACKAGE_JOBS:-$(nproc)}"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc -b) \
    >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log"
    echo "FAILED: dpkg-buildpackage (full output: $out/build.log)"
    exit 1
fi
ls "$out"/*.deb
