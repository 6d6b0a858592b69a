# Shared by the install tests (sourced). ctest passes GLORPAK_BUILD_DIR,
# GLORPAK_SOURCE_DIR, GLORPAK_APP_ID, GLORPAK_VERSION and GLORPAK_INSTALL_GAMESDIR.

: "${GLORPAK_BUILD_DIR:?}" "${GLORPAK_SOURCE_DIR:?}" "${GLORPAK_APP_ID:?}" "${GLORPAK_VERSION:?}"
: "${GLORPAK_INSTALL_GAMESDIR:?}"
TESTS_DIR="$GLORPAK_SOURCE_DIR/tests/install"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Ends the test: 0 when nothing failed.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# A temporary folder, removed at the end, that an unprivileged player can enter.
make_temp() {
    TMP=$(mktemp -d "${TMPDIR:-/tmp}/glorpak-install-test.XXXXXX")
    chmod 755 "$TMP"
    trap 'chmod -R u+w "$TMP" 2>/dev/null; rm -rf "$TMP"' EXIT
}

# The player runs as a user who cannot write to the install tree. Root may
# write anywhere, whatever the permissions say, so root hands the run to
# nobody; anyone else runs it as themselves with the tree made read-only.
PLAYER_UID=65534
PLAYER_GID=65534
as_player() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=$PLAYER_UID --regid=$PLAYER_GID --clear-groups -- "$@"
    else
        "$@"
    fi
}

# Makes a tree read-only (for a player who is not root) and owned by root.
protect_tree() {
    chmod -R a-w "$1"
}

# A listing of every file and folder of a tree with its mode, size and
# checksum, to tell whether anything in it changed.
snapshot_tree() {
    (cd "$1" && find . -printf '%p %m %s %y\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# Plays the program $1 headless: past the title screen into a one-player
# game, ends the game with ESC, and quits from the attract screen with ESC.
# Everything the run writes goes into the folder $2, which becomes the
# player's home and working folder. Sets PLAYED_OK=1 when the run did all that.
play_a_game() {
    program=$1
    work=$2
    PLAYED_OK=0
    mkdir -p "$work/home" "$work/out"
    cat >"$work/play.txt" <<'EOF'
at 0.5 tap space
at 10 tap 1
at 11.5 screenshot out/game-1.png
at 11.75 screenshot out/game-2.png
at 12 state out/game.json
at 12 screenshot out/game-3.png
at 13 tap esc
at 20 tap esc
at 59 state out/still-running.json
EOF
    if [ "$(id -u)" -eq 0 ]; then
        chown -R $PLAYER_UID:$PLAYER_GID "$work"
    fi
    status=0
    (cd "$work" && as_player env -u XDG_DATA_HOME HOME="$work/home" SDL_AUDIODRIVER=dummy \
        "$program" --headless --adapter vga --speed medium --script play.txt --until 60) \
        >"$work/stdout" 2>"$work/stderr" || status=$?
    if [ "$status" -ne 0 ]; then
        fail "$program ended with exit code $status:"
        cat "$work/stderr" >&2
        return
    fi
    if ! grep -q '"playerCount": 1,' "$work/out/game.json" 2>/dev/null ||
        ! grep -q '"demoMode": 0,' "$work/out/game.json"; then
        fail "$program: no one-player game was being played at 12 s"
        return
    fi
    if [ -e "$work/out/still-running.json" ]; then
        fail "$program: ESC on the attract screen did not end the program"
        return
    fi
    if [ ! -s "$work/home/.local/share/glorpak/glorpak.sav" ]; then
        fail "$program: the game over did not make the player's store"
        return
    fi
    PLAYED_OK=1
}

# Whether the program runs at all (the loader finds its libraries).
check_version() {
    program=$1
    got=$(as_player "$program" --version 2>&1) || true
    [ "$got" = "glorpak $GLORPAK_VERSION" ] ||
        fail "$program --version says '$got', not 'glorpak $GLORPAK_VERSION'"
}
