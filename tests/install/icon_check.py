#!/usr/bin/env python3
"""Checks the installed icons against the game itself.

    icon_check.py HICOLOR_FOLDER APP_ID GAME_SCREENSHOT...

The figure of the smallest icon, transparent pixels as the black screen
behind it, must appear pixel for pixel in one of the screenshots of a game
(the invaders show their other frame half the time); every
larger icon must be that figure enlarged by the largest whole number that
fits its size, each pixel a uniform square, centred, and transparent around
it. Prints one line per fault; exit code 1 when there is any.
"""

import subprocess
import sys

SIZES = [16, 32, 48, 64, 128, 256]


def pixels(path, fmt, size=None):
    """The image as a list of rows of pixel tuples, via ImageMagick."""
    geometry = subprocess.run(["identify", "-format", "%w %h", path],
                              capture_output=True, check=True, text=True).stdout.split()
    width, height = int(geometry[0]), int(geometry[1])
    if size is not None and (width, height) != (size, size):
        raise ValueError(f"{path} is {width}x{height}, not {size}x{size}")
    data = subprocess.run(["convert", path, "-depth", "8", f"{fmt}:-"],
                          capture_output=True, check=True).stdout
    n = len(fmt)
    return [[tuple(data[(y * width + x) * n:(y * width + x + 1) * n]) for x in range(width)]
            for y in range(height)]


def lit_box(image):
    lit = [(x, y) for y, row in enumerate(image) for x, p in enumerate(row) if p[3] != 0]
    if not lit:
        return None
    xs = [x for x, _ in lit]
    ys = [y for _, y in lit]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def main():
    folder, app_id = sys.argv[1:3]
    screenshots = sys.argv[3:]
    faults = []
    icons = {}
    for size in SIZES:
        path = f"{folder}/{size}x{size}/apps/{app_id}.png"
        try:
            icons[size] = pixels(path, "rgba", size)
        except (ValueError, subprocess.CalledProcessError) as e:
            faults.append(f"{path}: {e}")
    if faults:
        print("\n".join(faults))
        return 1

    for size, image in icons.items():
        if any(p[3] not in (0, 255) for row in image for p in row):
            faults.append(f"{size}x{size}: partly transparent pixels (the figure is not smoothed)")

    small = icons[SIZES[0]]
    box = lit_box(small)
    if box is None:
        print(f"{SIZES[0]}x{SIZES[0]}: the icon is empty")
        return 1
    bx, by, w, h = box
    figure = [[small[by + y][bx + x] for x in range(w)] for y in range(h)]

    for size, image in icons.items():
        scale = min(size // w, size // h)
        left, top = (size - w * scale) // 2, (size - h * scale) // 2
        for y in range(size):
            for x in range(size):
                inside = left <= x < left + w * scale and top <= y < top + h * scale
                want = figure[(y - top) // scale][(x - left) // scale] if inside else None
                got = image[y][x]
                if want is None or want[3] == 0:
                    ok = got[3] == 0
                else:
                    ok = got == want
                if not ok:
                    faults.append(f"{size}x{size}: pixel ({x}, {y}) is {got}, expected "
                                  f"{'transparent' if want is None or want[3] == 0 else want} "
                                  f"(the {w}x{h} figure times {scale} at ({left}, {top}))")
                    break
            else:
                continue
            break

    # The figure as the game draws it: its transparent pixels are the black screen.
    drawn = [[(p[0], p[1], p[2]) if p[3] else (0, 0, 0) for p in row] for row in figure]
    def shows_figure(screen):
        return any(
            all(screen[oy + y][ox:ox + w] == drawn[y] for y in range(h))
            for oy in range(len(screen) - h + 1) for ox in range(len(screen[0]) - w + 1))

    if not any(shows_figure(pixels(s, "rgb")) for s in screenshots):
        faults.append(f"the icon's {w}x{h} figure does not appear in the game's screenshots "
                      f"{' '.join(screenshots)}")

    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
