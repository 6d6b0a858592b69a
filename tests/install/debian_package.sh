#!/bin/sh
# The Debian package, packed by CPack from this build (make package builds it
# with the distribution's hardening flags): lintian has no error and no
# warning; the control fields are right; its Depends are exactly the packages
# of the libraries the program links to; the program is stripped and
# hardened; unpacked with dpkg-deb -x, the program plays headless; installed
# into a private dpkg root and purged, it leaves nothing behind but the
# player's own store.
set -eu
. "$(dirname "$0")/common.sh"
make_temp
export LC_ALL=C.UTF-8

# Packed under the umask many distributions give their users (002), which must not
# leak into the package's modes.
if ! (umask 002 && cpack -G DEB --config "$GLORPAK_BUILD_DIR/CPackConfig.cmake" -B "$TMP/pkg") >"$TMP/cpack.log" 2>&1; then
    cat "$TMP/cpack.log" >&2
    fail "cpack -G DEB failed"
    finish
fi
set -- "$TMP/pkg/"glorpak_"$GLORPAK_VERSION"-*_"$(dpkg --print-architecture)".deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    fail "expected one package glorpak_$GLORPAK_VERSION-*_$(dpkg --print-architecture).deb, found: $(ls "$TMP/pkg")"
    finish
fi
deb=$1
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- lintian -------------------------------------------------------------------------------
# Overrides must match what they override, so that none outlives its reason (lintian
# reports an unused one as information, shown only with --display-info).
lintian --info --display-info --pedantic --fail-on none "$deb" >"$TMP/lintian.log" 2>&1 || fail "lintian could not run"
grep -v '^running with root privileges' "$TMP/lintian.log" || true
if grep -E '^(E|W): ' "$TMP/lintian.log" >/dev/null; then
    fail "lintian reports errors or warnings"
fi
if grep -E 'unused-override|mismatched-override' "$TMP/lintian.log" >/dev/null; then
    fail "a lintian override no longer matches anything"
fi
# Each override has its reason: the comment line just above it.
awk '/^#/ { reason = 1; next } /^[^ \t]/ && !reason { print FILENAME ":" NR ": " $0 } { reason = 0 }' \
    "$GLORPAK_SOURCE_DIR/packaging/lintian-overrides" >"$TMP/no-reason"
[ ! -s "$TMP/no-reason" ] || fail "lintian overrides without a reason on the line above: $(cat "$TMP/no-reason")"

# --- Control fields ------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = glorpak ] || fail "Package is '$(field Package)'"
case "$(field Version)" in
    "$GLORPAK_VERSION"-[0-9]*) ;;
    *) fail "Version '$(field Version)' is not $GLORPAK_VERSION with a Debian revision" ;;
esac
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)', not optional"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -ge 5 ] || fail "the Description has no real long description"

# Only the control file and the checksums: no maintainer scripts, no conffiles.
dpkg-deb -e "$deb" "$TMP/control"
extra=$(ls "$TMP/control" | grep -v -x -e control -e md5sums || true)
[ -z "$extra" ] || fail "unexpected control members: $extra"

# --- Contents ------------------------------------------------------------------------------
unpacked="$TMP/unpacked"
dpkg-deb -x "$deb" "$unpacked"
(cd "$unpacked" && md5sum --quiet -c "$TMP/control/md5sums") >"$TMP/md5.log" 2>&1 ||
    fail "md5sums do not match the contents: $(cat "$TMP/md5.log")"
outside=$(cd "$unpacked" && find . ! -type d | grep -v -e '^\./usr/games/glorpak$' -e '^\./usr/share/' || true)
[ -z "$outside" ] || fail "files outside /usr/games/glorpak and /usr/share: $outside"
program="$unpacked/usr/games/glorpak"
for f in "usr/share/applications/$GLORPAK_APP_ID.desktop" "usr/share/metainfo/$GLORPAK_APP_ID.metainfo.xml" \
    "usr/share/icons/hicolor/256x256/apps/$GLORPAK_APP_ID.png" usr/share/man/man6/glorpak.6.gz \
    usr/share/doc/glorpak/copyright usr/share/doc/glorpak/changelog.Debian.gz; do
    [ -f "$unpacked/$f" ] || fail "the package has no /$f"
done
grep -qx "Exec=/usr/games/glorpak" "$unpacked/usr/share/applications/$GLORPAK_APP_ID.desktop" ||
    fail "the menu entry does not start /usr/games/glorpak"

# Stripped, and hardened as Debian builds programs: position independent,
# read-only relocations bound at start-up, fortified functions.
file -b "$program" | grep -q ', stripped' || fail "the program is not stripped: $(file -b "$program")"
readelf -S "$program" | grep -q ' \.comment ' && fail "the program keeps its .comment section"
readelf -h "$program" | grep -q 'Type: *DYN' || fail "the program is not position independent"
readelf -l "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations (relro)"
readelf -d "$program" | grep -q 'BIND_NOW\|FLAGS_1.*NOW' || fail "the program's relocations are not bound at start-up"
readelf --dyn-syms -W "$program" | grep -q '__[a-z]*_chk' || fail "the program calls no fortified function"

# --- Depends: exactly the packages of the libraries the program links to ------------------
# The libraries the program names (NEEDED), found where the loader finds them
# (ldd), and the package each one comes from.
readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort >"$TMP/needed"
ldd "$program" >"$TMP/ldd" || fail "ldd cannot read the program"
: >"$TMP/needed-packages"
while read -r soname; do
    path=$(awk -v so="$soname" '$1 == so && $2 == "=>" { print $3 }' "$TMP/ldd")
    if [ -z "$path" ] || [ "$path" = "not" ]; then
        fail "the loader does not find $soname"
        continue
    fi
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null || true)
    [ -n "$owner" ] || { fail "no package owns $path"; continue; }
    echo "${owner%%:*}" | sed 's/,.*//' >>"$TMP/needed-packages"
done <"$TMP/needed"
sort -u "$TMP/needed-packages" -o "$TMP/needed-packages"
field Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//; s/:.*//' | grep -v '^$' | sort -u >"$TMP/depends"
diff -u "$TMP/needed-packages" "$TMP/depends" >"$TMP/depends.diff" ||
    fail "Depends ($(field Depends)) differ from the packages of the libraries the program needs (- needed, + listed):
$(cat "$TMP/depends.diff")"
# Every version the package asks for is met where it was built and tested.
field Depends | tr ',' '\n' | sed -E 's/^ +//' | while read -r name op version; do
    [ -n "${op:-}" ] || continue
    op=${op#(}
    version=${version%)}
    installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null | head -n1)
    case "$op" in
        ">=") dpkg --compare-versions "$installed" ge "$version" ;;
        "=") dpkg --compare-versions "$installed" eq "$version" ;;
        *) true ;;
    esac || echo "$name $installed does not meet $op $version"
done >"$TMP/versions"
[ ! -s "$TMP/versions" ] || fail "$(cat "$TMP/versions")"

# --- The unpacked program plays, and cannot write to its tree ------------------------------
protect_tree "$unpacked"
snapshot_tree "$unpacked" >"$TMP/before"
check_version "$program"
play_a_game "$program" "$TMP/player"
snapshot_tree "$unpacked" >"$TMP/after"
cmp -s "$TMP/before" "$TMP/after" || fail "running the game changed the unpacked package"

# --- Installed and purged with dpkg in a private root --------------------------------------
droot="$TMP/root"
mkdir -p "$droot/var/lib/dpkg/info" "$droot/var/lib/dpkg/updates"
: >"$droot/var/lib/dpkg/status"
force="--force-depends"
[ "$(id -u)" -eq 0 ] || force="$force,not-root"
if dpkg --root="$droot" $force -i "$deb" >"$TMP/dpkg-install.log" 2>&1; then
    play_a_game "$droot/usr/games/glorpak" "$TMP/player2"
    if dpkg --root="$droot" $force --purge glorpak >"$TMP/dpkg-purge.log" 2>&1; then
        left=$(cd "$droot" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' \
            ! -path './var/lib/dpkg/*')
        [ -z "$left" ] || fail "purging the package left: $left"
        [ -s "$TMP/player2/home/.local/share/glorpak/glorpak.sav" ] || fail "the player's store is gone"
    else
        fail "dpkg --purge failed: $(cat "$TMP/dpkg-purge.log")"
    fi
else
    fail "dpkg -i into a private root failed: $(cat "$TMP/dpkg-install.log")"
fi

finish
