#!/bin/sh
# Installs the built game as a distribution would (prefix /usr, staged with
# DESTDIR) and into a prefix of its own, then checks what is where, validates
# the menu entry and the AppStream metadata, checks the icons against the
# game's own picture, and plays the installed program headless as a player
# who cannot write to the install tree.
set -eu
. "$(dirname "$0")/common.sh"
make_temp
id=$GLORPAK_APP_ID

# --- Staged install for /usr ---------------------------------------------------------------
# A strict umask on purpose: what is installed must be readable by everyone whatever it is.
stage="$TMP/stage"
mkdir -m 755 "$stage"
if ! (umask 077 && DESTDIR="$stage" cmake --install "$GLORPAK_BUILD_DIR" --prefix /usr) >"$TMP/install.log" 2>&1; then
    cat "$TMP/install.log" >&2
    fail "cmake --install with DESTDIR failed"
    finish
fi
root="$stage/usr"

# Exactly these files, and nothing outside the prefix.
{
    echo "games/glorpak"
    echo "share/applications/$id.desktop"
    echo "share/metainfo/$id.metainfo.xml"
    for size in 16 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/$id.png"; done
    echo "share/man/man6/glorpak.6.gz"
    echo "share/doc/glorpak/README.md"
    echo "share/doc/glorpak/copyright"
    echo "share/doc/glorpak/changelog.Debian.gz"
    (cd "$GLORPAK_SOURCE_DIR/docs" && find . -type f | sed 's|^\./|share/doc/glorpak/docs/|')
    # (only into /usr, where a package installs)
    [ -e "$GLORPAK_SOURCE_DIR/packaging/lintian-overrides" ] && echo "share/lintian/overrides/glorpak"
} | sed 's|^games/|'"$GLORPAK_INSTALL_GAMESDIR"'/|' | sort >"$TMP/expected"
(cd "$stage" && find . ! -type d | sed 's|^\./||' | sort) >"$TMP/installed"
sed 's|^|usr/|' "$TMP/expected" | diff -u - "$TMP/installed" >"$TMP/layout.diff" ||
    fail "the installed files differ from the expected layout (- expected, + installed):
$(cat "$TMP/layout.diff")"

# Modes: the program 755, every other file 644, every folder 755.
bad_modes=$(cd "$stage" && find . \( -type d ! -perm 755 \) -o \( -type f ! -path "./usr/games/glorpak" ! -perm 644 \) -o \( -path "./usr/games/glorpak" ! -perm 755 \))
[ -z "$bad_modes" ] || fail "files or folders with unexpected modes: $bad_modes"

# Compressed as Debian wants: gzip -9 without a name or a time stamp.
for gz in "$root/share/man/man6/glorpak.6.gz" "$root/share/doc/glorpak/changelog.Debian.gz"; do
    gzip -t "$gz" || fail "$gz is not a valid gzip file"
    # Header bytes: flags (4th) without FNAME (8), time stamp (5th-8th) zero, XFL (9th) 2 = best.
    header=$(od -An -tu1 -N9 "$gz" | tr -s ' ' | sed 's/^ //')
    flags=$(echo "$header" | cut -d' ' -f4)
    stamp=$(echo "$header" | cut -d' ' -f5-8)
    xfl=$(echo "$header" | cut -d' ' -f9)
    [ $((flags & 8)) -eq 0 ] && [ "$stamp" = "0 0 0 0" ] && [ "$xfl" = 2 ] ||
        fail "$gz carries a name or a time stamp, or is not compressed at -9 (header $header)"
done

# The menu entry: valid, starting this install's program, with an icon that exists.
desktop="$root/share/applications/$id.desktop"
desktop-file-validate "$desktop" >"$TMP/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$TMP/desktop.log")"
[ ! -s "$TMP/desktop.log" ] || fail "desktop-file-validate has remarks: $(cat "$TMP/desktop.log")"
grep -qx "Exec=/usr/$GLORPAK_INSTALL_GAMESDIR/glorpak" "$desktop" || fail "$desktop does not start /usr/$GLORPAK_INSTALL_GAMESDIR/glorpak"
grep -qx "Icon=$id" "$desktop" || fail "$desktop does not name the icon $id"
grep -qx "Categories=Game;ArcadeGame;" "$desktop" || fail "$desktop is not in Game;ArcadeGame;"

# The AppStream metadata: valid offline, naming this version, the menu entry and the program.
metainfo="$root/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --explain "$metainfo" >"$TMP/appstream.log" 2>&1 ||
    fail "appstreamcli validate --no-net: $(cat "$TMP/appstream.log")"
grep -q "<release version=\"$GLORPAK_VERSION\" date=\"[0-9-]*\">" "$metainfo" ||
    fail "$metainfo has no release $GLORPAK_VERSION"
[ "$(grep -c '<release ' "$metainfo")" -ge 1 ] &&
    [ "$(grep -m1 '<release ' "$metainfo" | sed 's/.*version="\([^"]*\)".*/\1/')" = "$GLORPAK_VERSION" ] ||
    fail "the newest release of $metainfo is not $GLORPAK_VERSION"
grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo does not have the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "$metainfo does not launch $id.desktop"
grep -q "<binary>glorpak</binary>" "$metainfo" || fail "$metainfo does not provide the program"

# The installed program, run by a player who cannot write to the tree.
protect_tree "$stage"
snapshot_tree "$stage" >"$TMP/before"
check_version "$root/$GLORPAK_INSTALL_GAMESDIR/glorpak"
play_a_game "$root/$GLORPAK_INSTALL_GAMESDIR/glorpak" "$TMP/player"
snapshot_tree "$stage" >"$TMP/after"
cmp -s "$TMP/before" "$TMP/after" || fail "running the game changed the install tree:
$(diff "$TMP/before" "$TMP/after")"

# The icons: the game's own figure, scaled by whole numbers.
if [ "$PLAYED_OK" = 1 ]; then
    python3 "$TESTS_DIR/icon_check.py" "$root/share/icons/hicolor" "$id" "$TMP/player/out/"game-*.png \
        >"$TMP/icons.log" 2>&1 || fail "icons: $(cat "$TMP/icons.log")"
fi

# --- Any other prefix, without DESTDIR -----------------------------------------------------
prefix="$TMP/opt/glorpak"
if cmake --install "$GLORPAK_BUILD_DIR" --prefix "$prefix" >"$TMP/install2.log" 2>&1; then
    outside=$(cd "$TMP" && find . ! -type d | grep -v -e '^\./opt/glorpak/' -e '^\./stage/' -e '^\./player/' \
        -e '^\./[a-z0-9.-]*$' || true)
    [ -z "$outside" ] || fail "an install into $prefix wrote outside it: $outside"
    (cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$TMP/installed2"
    grep -v '^share/lintian/' "$TMP/expected" | diff -u - "$TMP/installed2" >"$TMP/layout2.diff" ||
        fail "the files installed into $prefix differ from the expected layout (- expected, + installed):
$(cat "$TMP/layout2.diff")"
    grep -qx "Exec=$prefix/$GLORPAK_INSTALL_GAMESDIR/glorpak" "$prefix/share/applications/$id.desktop" ||
        fail "the menu entry of the $prefix install does not start $prefix/$GLORPAK_INSTALL_GAMESDIR/glorpak"
    check_version "$prefix/$GLORPAK_INSTALL_GAMESDIR/glorpak"
else
    cat "$TMP/install2.log" >&2
    fail "cmake --install --prefix $prefix failed"
fi

finish
