#!/bin/sh
# tools/setup.sh run must install every library that configuring and building
# the program needs: everything this build (configured as make package
# configures it, without tests or benchmarks) found must come from a Debian
# package of the run set.
set -eu
. "$(dirname "$0")/common.sh"
make_temp
cache="$GLORPAK_BUILD_DIR/CMakeCache.txt"
grep -q '^GLORPAK_TESTS:BOOL=OFF' "$cache" || {
    echo "this build has its tests on; run in make package's build" >&2
    exit 1
}

"$GLORPAK_SOURCE_DIR/tools/setup.sh" --list run | sort -u >"$TMP/sets"
[ -s "$TMP/sets" ] || fail "tools/setup.sh --list run lists nothing"

# What the build found: packages found by their CMake configuration files
# (NAME_DIR), pkg-config modules (PREFIX_MODULE_NAME) and the libraries
# pkg-config named (pkgcfg_lib_...).
{
    sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=\(\/.*\)$/\1/p' "$cache"
    for module in $(sed -n 's/^[A-Za-z0-9_]*_MODULE_NAME:INTERNAL=\(.*\)$/\1/p' "$cache" | sort -u); do
        echo "$(pkg-config --variable=pcfiledir "$module")/$module.pc"
    done
    sed -n 's/^pkgcfg_lib_[A-Za-z0-9_]*:FILEPATH=\(\/.*\)$/\1/p' "$cache"
} | sort -u >"$TMP/found"
[ -s "$TMP/found" ] || fail "found nothing the build uses in $cache"

while read -r path; do
    [ -e "$path" ] || continue
    owners=$(dpkg -S "$path" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
    if [ -z "$owners" ]; then
        fail "no Debian package owns $path, which the build uses"
        continue
    fi
    if ! echo "$owners" | grep -qxF -f "$TMP/sets"; then
        fail "$path comes from $(echo $owners), which tools/setup.sh run does not install"
    fi
done <"$TMP/found"
echo "checked: $(tr '\n' ' ' <"$TMP/found")"

finish
