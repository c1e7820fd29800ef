#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs a build tree into a .deb as `cpack -G DEB` does, checks where its files land and what it
# depends on, and runs lintian over it: any error fails, warnings are shown.
#   check_package.sh CPACK BUILD_DIR CONFIG WORK_DIR CHANGELOG
# Exits 77 (skipped) when dpkg-deb or lintian is missing.
set -euo pipefail
cpack=$1 build=$2 config=$3 work=$4 changelog=$5

for tool in dpkg-deb:dpkg lintian:lintian; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool##*:})"
        exit 77
    fi
done

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" ${config:+-C "$config"} -B "$work" \
    >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
debs=("$work"/tellurin_*.deb)
deb=${debs[0]}
echo "package: $deb"

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/tellurin ./usr/share/tellurin/tellurin.hlp \
    ./usr/share/doc/tellurin/copyright ./usr/share/doc/tellurin/changelog.gz; do
    grep -qxF "$file" <<<"$contents" || fail "not in the package: $file"
done
# Only programs belong in /usr/bin.
extra=$(grep '^\./usr/bin/.' <<<"$contents" | grep -vxF ./usr/bin/tellurin || true)
[ -z "$extra" ] || fail "not a program, but in /usr/bin: $extra"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
    grep -qE "(^|, )$pkg( |,|$)" <<<"$depends" || fail "Depends lacks $pkg"
done

# A version bump needs its changelog entry.
version=$(dpkg-deb -f "$deb" Version)
entry=$(head -n1 "$changelog")
[[ $entry == "tellurin ($version) "* ]] || fail "changelog starts with '$entry', not version $version"

# Tags are printed one a line; the exit status says whether any was an error. Its note about
# running as root is noise here.
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors (status $status)"

[ "$failed" -eq 0 ] && echo "package checked: $deb"
exit "$failed"
