#!/bin/sh
# tools/setup.sh run must install everything that configuring and building
# the program needs. This build (configured as make package configures it,
# without tests or benchmarks) says what it used: the packages CMake found
# (NAME_DIR, pkg-config modules and the libraries they named), every header
# each object file included (ninja's dependency log: this is what sees a
# header-only library, which CMake may never be asked to find) and every
# library on a link line. Each such file must come from a Debian package of
# the run set, or from a package that the set's tools (the compiler and the
# build tools, not its libraries) bring along, such as libc6-dev.
#
# So that the check cannot pass by seeing nothing, each library package of the
# run set must own something the build used, and leaving it out of the set
# must make the check fail.
set -eu
. "$(dirname "$0")/common.sh"
make_temp
cache="$GLORPAK_BUILD_DIR/CMakeCache.txt"
grep -q '^GLORPAK_TESTS:BOOL=OFF' "$cache" || {
    echo "this build has its tests on; run in make package's build" >&2
    exit 1
}
grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache" || {
    echo "this build is not made with Ninja, whose dependency log the check reads" >&2
    exit 1
}

"$GLORPAK_SOURCE_DIR/tools/setup.sh" --list run | sort -u >"$TMP/run"
[ -s "$TMP/run" ] || fail "tools/setup.sh --list run lists nothing"
# The libraries of the set are its -dev packages; what its tools depend on,
# recursively, comes with them.
grep -- '-dev$' "$TMP/run" >"$TMP/run-libraries" || true
grep -v -- '-dev$' "$TMP/run" >"$TMP/run-tools" || true
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $(cat "$TMP/run-tools") 2>/dev/null | grep -v '^ ' | sed 's/:.*//' |
    sort -u >"$TMP/tools-bring"
[ -s "$TMP/tools-bring" ] || fail "apt-cache depends finds nothing for the run set's tools"

# --- What the build used -------------------------------------------------------------------
outside_tree() { # absolute paths that are not in the sources or the build
    grep '^/' | grep -v -F -e "$GLORPAK_SOURCE_DIR/" -e "$GLORPAK_BUILD_DIR/" || true
}
{
    sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=\(\/.*\)$/\1/p' "$cache"
    for module in $(sed -n 's/^[A-Za-z0-9_]*_MODULE_NAME:INTERNAL=\(.*\)$/\1/p' "$cache" | sort -u); do
        echo "$(pkg-config --variable=pcfiledir "$module")/$module.pc"
    done
    sed -n 's/^pkgcfg_lib_[A-Za-z0-9_]*:FILEPATH=\(\/.*\)$/\1/p' "$cache"
} | sort -u >"$TMP/found"
ninja -C "$GLORPAK_BUILD_DIR" -t deps >"$TMP/deps" || fail "ninja -t deps failed"
sed -n 's/^    \(\/.*\)$/\1/p' "$TMP/deps" | outside_tree | sort -u >"$TMP/headers"
[ -s "$TMP/headers" ] || fail "ninja's dependency log names no header outside the tree (was the build made?)"
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=\(.*\)$/\1/p' "$cache")
for word in $(sed -n 's/^  LINK_LIBRARIES = //p' "$GLORPAK_BUILD_DIR/build.ninja"); do
    case "$word" in
        -l*) "$compiler" -print-file-name="lib${word#-l}.so" ;;
        /*) echo "$word" ;;
    esac
done | outside_tree | sort -u >"$TMP/libraries"
sort -u "$TMP/found" "$TMP/headers" "$TMP/libraries" >"$TMP/used"

# Each used file and the packages that own it (a folder may have several):
# "path owner...". dpkg -S is asked once for all of them, and again for those
# it only knows by the name their symbolic links lead to.
owners_of() { # dpkg -S output -> "path owner..."
    awk -F': ' 'NF >= 2 && $1 !~ /^(diversion|local diversion) / {
        path = substr($0, length($1) + 3); n = split($1, names, ", ")
        line = path; for (i = 1; i <= n; i++) { sub(/:.*/, "", names[i]); line = line " " names[i] }
        print line }'
}
while read -r path; do [ -e "$path" ] && realpath -s "$path"; done <"$TMP/used" | sort -u >"$TMP/existing"
dpkg -S $(cat "$TMP/existing") 2>/dev/null | owners_of >"$TMP/owners" || true
cut -d' ' -f1 "$TMP/owners" | sort -u | comm -23 "$TMP/existing" - >"$TMP/unowned"
while read -r path; do
    owners=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | owners_of | cut -s -d' ' -f2-)
    if [ -n "$owners" ]; then
        echo "$path $owners" >>"$TMP/owners"
    else
        fail "no Debian package owns $path, which the build uses"
    fi
done <"$TMP/unowned"

# The used files that a set of packages (one name a line) does not provide.
not_provided() {
    sort -u "$1" "$TMP/tools-bring" >"$TMP/provided"
    awk 'NR == FNR { provided[$1] = 1; next }
        { for (i = 2; i <= NF; i++) if ($i in provided) next; print $1 " (from " substr($0, length($1) + 2) ")" }' \
        "$TMP/provided" "$TMP/owners"
}

not_provided "$TMP/run" >"$TMP/missing"
# One line per package: how many of its files, and the first of them.
[ ! -s "$TMP/missing" ] || fail "the build uses files that tools/setup.sh run does not install:
$(sed 's/^\(.*\) (from \(.*\))$/\2|\1/' "$TMP/missing" | sort | awk -F'|' '
    $1 != last { if (last != "") print "  " last ": " n " file(s), such as " first; last = $1; first = $2; n = 0 }
    { n++ } END { print "  " last ": " n " file(s), such as " first }')"

# The check sees each library of the set: without it, the set falls short.
while read -r library; do
    grep -vxF "$library" "$TMP/run" >"$TMP/run-without"
    not_provided "$TMP/run-without" | grep -q . ||
        fail "the build uses nothing from $library, which tools/setup.sh run installs (or the check misses it)"
done <"$TMP/run-libraries"

echo "checked $(wc -l <"$TMP/used") files the build used, from: $(cut -d' ' -f2- "$TMP/owners" | tr ' ' '\n' | grep . | sort -u | tr '\n' ' ')"

finish
