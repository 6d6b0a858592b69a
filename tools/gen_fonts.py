#!/usr/bin/env python3
"""Write platform/font_data.cpp: the PC's 8x8 and 8x16 code page 437 fonts.

The glyph bitmaps are lifted from the VGA BIOS image that Debian's seabios
package ships, so the game draws its text with the very bitmaps a VGA card
shows, and no one has to type 6144 bytes by hand.

    tools/gen_fonts.py [VGABIOS_IMAGE] [-o OUTPUT]

Run it from the top of the repository (the default output path is relative).

This is a maintainer's step, not part of the build: platform/font_data.cpp is
committed, and neither building, playing nor the tests need seabios, so
tools/setup.sh does not install it. To regenerate the fonts:

    sudo apt-get install seabios python3
    tools/gen_fonts.py
    git diff platform/font_data.cpp    # expected empty for seabios 1.16.2-1
"""

import argparse
import subprocess
import sys
from pathlib import Path

DEFAULT_IMAGE = "/usr/share/seabios/vgabios-stdvga.bin"
DEFAULT_OUTPUT = "platform/font_data.cpp"
SOURCE_PACKAGE = "seabios"

# The offsets belong to this particular build of the image; a different size
# means a different build, whose tables may well sit somewhere else.
EXPECTED_SIZE = 39936
OFFSET_8X16 = 0x73C0
OFFSET_8X8 = 0x91C0
GLYPHS = 256


class BadImage(Exception):
    pass


def read_table(image, offset, height):
    end = offset + GLYPHS * height
    if end > len(image):
        raise BadImage(f"8x{height} table at {offset:#x} runs past the end of the image")
    table = image[offset:end]
    return [table[c * height:(c + 1) * height] for c in range(GLYPHS)]


def check_table(glyphs, height):
    """Cheap sanity checks that we are looking at a font and not at code."""
    name = f"8x{height}"
    for code in (0, 32):
        if any(glyphs[code]):
            raise BadImage(f"{name}: glyph {code} should be blank")
    if any(b != 0xFF for b in glyphs[219]):
        raise BadImage(f"{name}: glyph 219 should be a full block")
    # The half blocks: 223 is full rows from the top, 220 full rows to the
    # bottom, and together they fill the cell exactly. (The 8x16 font does
    # not split them 8/8 but 7/9, so do not insist on the middle.)
    upper, lower = glyphs[223], glyphs[220]
    if (any(b not in (0x00, 0xFF) for b in upper + lower)
            or any(u == l for u, l in zip(upper, lower))
            or upper[0] != 0xFF or lower[-1] != 0xFF
            or list(upper) != sorted(upper, reverse=True)):
        raise BadImage(f"{name}: glyphs 220 and 223 should be the lower and upper half blocks")
    # Every letter has some ink.
    for code in range(ord("A"), ord("Z") + 1):
        if not any(glyphs[code]):
            raise BadImage(f"{name}: letter {chr(code)} is blank")


def describe(code):
    # A backslash would be harmless inside the quotes, but keep comments plain.
    if 33 <= code <= 126 and chr(code) not in "\\'":
        return f"{code:3d} '{chr(code)}'"
    return f"{code:3d}"


def emit_table(out, cpp_type, name, glyphs):
    out.append(f"const std::array<{cpp_type}, 256> {name} = {{{{")
    for code, glyph in enumerate(glyphs):
        row_bytes = ", ".join(f"0x{b:02X}" for b in glyph)
        out.append(f"    {{{{{row_bytes}}}}},  // {describe(code)}")
    out.append("}};")


def package_version():
    """The installed seabios version, for the record; None off Debian."""
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", SOURCE_PACKAGE],
                                capture_output=True, text=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    return result.stdout.strip() or None


def generate(image_path):
    image = Path(image_path).read_bytes()
    if len(image) != EXPECTED_SIZE:
        raise BadImage(f"{image_path}: {len(image)} bytes, expected {EXPECTED_SIZE}; "
                       "the font offsets only hold for that build")
    font16 = read_table(image, OFFSET_8X16, 16)
    font8 = read_table(image, OFFSET_8X8, 8)
    check_table(font16, 16)
    check_table(font8, 8)

    version = package_version()
    package = f"Debian's {SOURCE_PACKAGE} package" + (f", version {version}" if version else "")
    out = [
        "// GENERATED FILE, DO NOT EDIT BY HAND: rerun tools/gen_fonts.py instead.",
        "//",
        "// The PC's code page 437 fonts (public domain), copied byte for byte from",
        f"// the VGA BIOS image {image_path} ({EXPECTED_SIZE} bytes)",
        f"// from {package}:",
        f"//   8x16 font: 256 glyphs x 16 bytes at byte offset 0x{OFFSET_8X16:04X}",
        f"//   8x8 font:  256 glyphs x 8 bytes at byte offset 0x{OFFSET_8X8:04X}",
        "",
        '#include "platform/font.h"',
        "",
        "namespace glorpak::font {",
        "",
    ]
    emit_table(out, "Glyph8x8", "kGlyphs8x8", font8)
    out.append("")
    emit_table(out, "Glyph8x16", "kGlyphs8x16", font16)
    out += ["", "}  // namespace glorpak::font", ""]
    return "\n".join(out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("image", nargs="?", default=DEFAULT_IMAGE,
                        help=f"VGA BIOS image (default {DEFAULT_IMAGE})")
    parser.add_argument("-o", "--output", default=DEFAULT_OUTPUT,
                        help=f"file to write (default {DEFAULT_OUTPUT})")
    args = parser.parse_args(argv)
    try:
        text = generate(args.image)
    except (OSError, BadImage) as e:
        print(f"gen_fonts.py: {e}", file=sys.stderr)
        return 1
    Path(args.output).write_text(text, encoding="ascii")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
