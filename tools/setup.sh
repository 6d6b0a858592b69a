#!/bin/sh
# Installs the Debian packages that a task needs, skipping those already
# installed. Uses sudo when not run as root.
#
#   tools/setup.sh [run]    building and playing (make run): the default
#   tools/setup.sh package  that, and building the Debian package (make package)
#   tools/setup.sh web      that of run, and building the browser's page (make web)
#   tools/setup.sh test     all of the above, and everything the tests use (make test);
#                           node and npm only if the machine has none, and the
#                           browser tests' npm packages (npm ci) when missing
#   tools/setup.sh --list SET   prints the packages of a set, installs nothing
#
# Each set adds to the one before it; a new tool of the tests goes in TEST only,
# so that someone who only plays never installs it. (seabios is not here: it is
# needed only to regenerate the committed fonts, see tools/gen_fonts.py.)
set -eu

# The compiler and build tools, and the libraries the program is built with
# (nlohmann-json and toml++ are used header only: the package does not depend
# on them).
RUN="make cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev libtomlplusplus-dev"

# dpkg-shlibdeps and dpkg-buildflags (dpkg-dev), and file, which CPack uses to
# find the programs to strip and to read the dependencies of.
PACKAGE="dpkg-dev file"

# The browser's build (emscripten, whose Debian package brings node's acorn)
# and make web-serve's server (python3).
WEB="emscripten python3"

# The test programs and benchmarks; the window tests (a virtual X server, a
# window manager, key presses, screen grabs); the fuzzers (clang, libFuzzer);
# the style checks (clang-format, clang-tidy);
# the scripts (python3, time); libraries only tests use; the checks of the
# installed files and the package (validators, lintian, the manual page
# renderer); the browser tests' Chromium (driven by playwright-core from npm,
# never its own browser download). A library the program itself comes to
# need moves up to RUN (a test of make package's build checks that RUN has
# all it uses).
TEST="libgtest-dev libbenchmark-dev \
xvfb xdotool x11-apps openbox imagemagick \
clang libclang-rt-14-dev \
clang-format clang-tidy \
python3 time \
libcli11-dev \
chromium \
desktop-file-utils appstream lintian groff-base man-db"

list=no
if [ "${1:-}" = "--list" ]; then
    list=yes
    shift
fi
case "${1:-run}" in
    run) PACKAGES="$RUN" ;;
    package) PACKAGES="$RUN $PACKAGE" ;;
    web) PACKAGES="$RUN $WEB" ;;
    test) PACKAGES="$RUN $PACKAGE $WEB $TEST" ;;
    *)
        echo "usage: tools/setup.sh [--list] [run|package|web|test]" >&2
        exit 2
        ;;
esac

if [ "$list" = yes ]; then
    echo $PACKAGES | tr ' ' '\n'
    exit 0
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
# The browser tests run node and npm; Debian's packages of them only where the
# machine has none (a node installed otherwise would conflict with them).
if [ "${1:-run}" = test ]; then
    command -v node >/dev/null 2>&1 || missing="$missing nodejs"
    command -v npm >/dev/null 2>&1 || missing="$missing npm"
fi
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
fi
# The browser tests' packages, at the versions package-lock.json pins.
if [ "${1:-run}" = test ]; then
    cd "$(dirname "$0")/.."
    [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund
fi
exit 0
