#!/bin/sh
# The manual page as installed: it renders without a warning, its NAME line
# reads as a whatis entry, it describes every option that --help lists and
# no other, every environment variable the program reads, and the version
# the program reports.
set -eu
. "$(dirname "$0")/common.sh"
make_temp
page="$GLORPAK_BUILD_DIR/packaging/glorpak.6.gz"
program="$GLORPAK_BUILD_DIR/glorpak"
export LC_ALL=C.UTF-8

# Rendering: groff with every warning, and man as a reader's man would run it.
zcat "$page" >"$TMP/glorpak.6"
groff -man -wall -ww -z "$TMP/glorpak.6" 2>"$TMP/groff.log" || fail "groff failed"
[ ! -s "$TMP/groff.log" ] || fail "groff warns: $(cat "$TMP/groff.log")"
if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$page" >/dev/null 2>"$TMP/man.log" || fail "man -l failed"
    [ ! -s "$TMP/man.log" ] || fail "man --warnings: $(cat "$TMP/man.log")"
fi
if command -v lexgrog >/dev/null; then
    lexgrog "$page" >"$TMP/whatis" 2>&1 || fail "lexgrog cannot read the NAME section: $(cat "$TMP/whatis")"
    grep -q 'glorpak - ' "$TMP/whatis" || fail "the whatis entry is not 'glorpak - ...': $(cat "$TMP/whatis")"
fi

# The text as a reader sees it, without bold or underlining.
groff -man -Tascii -P-cbou "$TMP/glorpak.6" >"$TMP/page.txt" 2>/dev/null
section() { # the lines of one section of the page: from its heading to the next
    awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name) ; next } inside' "$TMP/page.txt"
}

# Options: every line of --help that starts with an option is a tag of the
# OPTIONS section, with its value written the same way ("--scale N"), and
# every tag of the section is an option --help lists.
"$program" --help >"$TMP/help.txt"
grep -E '^  --?[a-z]' "$TMP/help.txt" | sed -E 's/^  //; s/ {2,}.*$//' | sort >"$TMP/help-options"
[ -s "$TMP/help-options" ] || fail "--help lists no options"
section OPTIONS | grep -E '^       -' | sed -E 's/^ +//; s/ {2,}.*$//; s/^-h, //' | sort >"$TMP/page-options"
diff -u "$TMP/help-options" "$TMP/page-options" >"$TMP/options.diff" ||
    fail "the OPTIONS section and --help disagree (- only in --help, + only in the page):
$(cat "$TMP/options.diff")"
if section OPTIONS | grep -q '^       -h, --help'; then
    "$program" -h 2>&1 | cmp -s - "$TMP/help.txt" || fail "the page says -h is --help, but it is not"
fi
if grep -q '^  NUMBER ' "$TMP/help.txt"; then
    section SYNOPSIS | grep -q '\[NUMBER\]' || fail "the synopsis does not show NUMBER"
fi

# Environment: every variable the program's sources read (tests, fuzzers,
# benchmarks and the build's own tools aside) is a tag of the ENVIRONMENT section.
section ENVIRONMENT | grep -E '^       [A-Z]' | sed -E 's/^ +//; s/ {2,}.*$//' | sort -u >"$TMP/page-env"
(cd "$GLORPAK_SOURCE_DIR" && grep -rhoE 'getenv\("[A-Za-z_0-9]+"\)' \
    --include='*.cpp' --include='*.h' --exclude-dir=tests --exclude-dir=fuzz --exclude-dir=bench --exclude-dir=tools \
    --exclude-dir='build*' --exclude-dir=.git . | sed -E 's/getenv\("(.*)"\)/\1/' | sort -u) >"$TMP/read-env"
[ -s "$TMP/read-env" ] || fail "found no getenv in the sources"
missing_env=$(comm -23 "$TMP/read-env" "$TMP/page-env")
[ -z "$missing_env" ] || fail "the ENVIRONMENT section does not describe: $missing_env"

# The version in the page's footer is the program's.
version=$("$program" --version)
tail -n 3 "$TMP/page.txt" | grep -q "^$version " || fail "the page's footer does not name '$version'"

finish
