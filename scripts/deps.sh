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

BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev libgl-dev libfontconfig-dev libxcb1-dev libbenchmark-dev
    fonts-liberation2)

# What the end-to-end journeys need beside the build: a virtual display, real X input, the
# accessibility bus and its Python binding, screenshots.
E2E_PACKAGES=(xvfb xauth xdotool libxtst6 dbus at-spi2-core python3-pyatspi imagemagick x11-utils
    x11-xkb-utils openbox)

# What the package test needs: dpkg-deb and dpkg-shlibdeps to build the .deb, lintian to judge it.
PACKAGE_PACKAGES=(dpkg-dev lintian)
