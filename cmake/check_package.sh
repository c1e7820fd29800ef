#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package that build_package.sh left in OUT_DIR: where its files land, what it
# depends on, that its version is the project's and its changelog's, and what lintian says of it
# with --pedantic. Any tag above info (an error or a warning) fails, and so does either hardening
# tag whatever its level: the flags come from dpkg-buildflags, and a build that drops them must
# not pass.
#   check_package.sh OUT_DIR PROJECT_VERSION CHANGELOG
# Exits 77 (skipped) when dpkg-deb or lintian is missing, or when no package was built.
set -euo pipefail
out=$1 project_version=$2 changelog=$3

for tool in dpkg-deb:dpkg lintian:lintian dpkg-parsechangelog:dpkg-dev; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool##*:})"
        exit 77
    fi
done
shopt -s nullglob
debs=("$out"/tellurin_*.deb)
changes=("$out"/tellurin_*.changes)
shopt -u nullglob
if [ ${#debs[@]} -eq 0 ]; then
    echo "SKIPPED: no package in $out (package_build did not build one)"
    exit 77
fi
deb=${debs[0]}
echo "package: $deb"

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/tellurin ./usr/share/tellurin/tellurin.hlp \
    ./usr/share/doc/tellurin/copyright ./usr/share/doc/tellurin/changelog.Debian.gz \
    ./usr/share/man/man1/tellurin.1.gz ./usr/share/applications/tellurin.desktop \
    ./usr/share/metainfo/io.github.tellurin.tellurin.metainfo.xml \
    ./usr/share/icons/hicolor/32x32/apps/tellurin.png \
    ./usr/share/icons/hicolor/scalable/apps/tellurin.svg; do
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
section=$(dpkg-deb -f "$deb" Section)
[ "$section" = math ] || fail "Section is '$section', not math"

# The changelog's upstream version is the project's: a version bump needs its entry.
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$(dpkg-parsechangelog -l "$changelog" -SVersion)" ] ||
    fail "package version $version is not the changelog's"
[ "${version%-*}" = "$project_version" ] ||
    fail "package version $version is not of the project's version $project_version"

# Every file carries the latest changelog entry's date at the latest.
epoch=$(dpkg-parsechangelog -l "$changelog" -STimestamp)
late=$(dpkg-deb --fsys-tarfile "$deb" | tar -t --full-time -vf - |
    awk -v limit="$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" '$4 " " $5 > limit { print $6 }')
[ -z "$late" ] || fail "dated after the changelog entry: $late"

# lintian judges the binary package and the .changes that names it. Its note about running as
# root is noise here.
report=$(lintian --pedantic --display-info --tag-display-limit 0 "${changes[@]:-$deb}" 2>&1 |
    grep -v 'running with root privileges' || true)
[ -z "$report" ] || echo "$report"
bad=$(grep -E '^[EW]: ' <<<"$report" || true)
[ -z "$bad" ] || fail "lintian reports tags above info"
hardening=$(grep -E 'hardening-no-(fortify-functions|bindnow)' <<<"$report" || true)
[ -z "$hardening" ] || fail "lintian: $hardening"

[ "$failed" -eq 0 ] && echo "package checked: $deb"
exit "$failed"
