#!/bin/sh
# Installs the Debian packages the build and the tests need, skipping those
# already installed. Uses sudo when not run as root.
set -eu
PACKAGES="make cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev \
seabios xvfb xdotool x11-apps openbox imagemagick clang libclang-rt-14-dev python3 time"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
