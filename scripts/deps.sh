# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages named in "$@" that are missing (apt-get; sudo when not root).
install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Generates the glibc locales named in "$@" (e.g. de_DE.UTF-8) that are missing: the number
# tests check that no C library conversion follows the process locale, which needs one whose
# decimal point is not ".". Needs the locales package (TEST_PACKAGES).
generate_locales() {
    local missing=()
    for name in "$@"; do
        # locale -a spells de_DE.UTF-8 as de_DE.utf8.
        local listed="${name%%.*}.$(tr -d '-' <<<"${name#*.}" | tr '[:upper:]' '[:lower:]')"
        locale -a 2>/dev/null | grep -qxF "$listed" || missing+=("$name")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Generating locales: ${missing[*]}"
    for name in "${missing[@]}"; do
        # Uncomments "# de_DE.UTF-8 UTF-8" in /etc/locale.gen, or adds the line.
        if grep -qE "^# *${name//./\.} " /etc/locale.gen; then
            $sudo sed -i -E "s/^# *(${name//./\.} )/\1/" /etc/locale.gen
        elif ! grep -qE "^${name//./\.} " /etc/locale.gen; then
            echo "$name ${name#*.}" | $sudo tee -a /etc/locale.gen >/dev/null
        fi
    done
    $sudo locale-gen >/dev/null
}

BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev libgl-dev libfontconfig-dev libxcb1-dev libbenchmark-dev
    fonts-liberation2)

# What the end-to-end journeys need beside the build: a virtual display, real X input, the
# accessibility bus and its Python binding, screenshots.
E2E_PACKAGES=(xvfb xauth xdotool libxtst6 dbus at-spi2-core python3-pyatspi imagemagick x11-utils
    x11-xkb-utils openbox python3-xlib)

# What the test suites need beside the build: locales to generate the German locale from.
TEST_PACKAGES=(locales)
TEST_LOCALES=(de_DE.UTF-8)

# What the Debian package's build and its test need beside the build: dpkg-buildpackage and
# debhelper (debian/rules runs dh), pkgconf (named by debian/control), lintian to judge it.
PACKAGE_PACKAGES=(dpkg-dev debhelper pkgconf lintian)
