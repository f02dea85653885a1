#!/usr/bin/env python3
"""Seams in a mono panorama of 2R x R pixels: the mean brightness of each column over the sky
near the zenith (the upper sixteenth of the rows) and the ground straight down (the lower
sixteenth), the largest step between neighbouring columns at the slices' edges and elsewhere,
and the step across each edge's blend (the mean of the 32 columns before it over the 32 after),
beside the same measure at the middles of the slices.

Run: bench/panorama_seams.py PANORAMA.jpg [PIXEL_COPY_RATIO (0.15)]
Reads the picture through ImageMagick's `convert`.
"""

import math
import subprocess
import sys

# The columns a slice writes beyond its share on both sides (the panorama's own margin).
MARGIN = 20


def size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True, capture_output=True, text=True)
    width, height = out.stdout.split()
    return int(width), int(height)


def means(path, geometry, scale):
    """The mean of R, G and B (0 to 255) of each pixel of the picture's `geometry` scaled to `scale`."""
    raw = subprocess.run(["convert", path, "-crop", geometry, "+repage", "-scale", scale + "!", "-depth", "16",
                          "rgb:-"], check=True, capture_output=True).stdout
    values = [int.from_bytes(raw[i:i + 2], "little") for i in range(0, len(raw), 2)]
    return [sum(values[i:i + 3]) / 3.0 / 257.0 for i in range(0, len(values), 3)]


def column_figures(columns, edges, width):
    near = lambda x: min(min(abs(x - e), width - abs(x - e)) for e in edges) <= MARGIN + 2
    steps = [abs(columns[(x + 1) % width] - columns[x]) for x in range(width)]
    at_edges = max(s for x, s in enumerate(steps) if near(x))
    elsewhere = max((s for x, s in enumerate(steps) if not near(x)), default=0.0)

    def across(centre):
        before = [columns[(centre - MARGIN - 4 - i) % width] for i in range(32)]
        after = [columns[(centre + MARGIN + 4 + i) % width] for i in range(32)]
        return abs(sum(after) / 32.0 - sum(before) / 32.0)

    cuts = sorted(edges)
    middles = [((a + ((b - a) % width) // 2) % width) for a, b in zip(cuts, cuts[1:] + cuts[:1])]
    return at_edges, elsewhere, max(across(e) for e in edges), max(across(m) for m in middles)


def main():
    path = sys.argv[1]
    ratio = float(sys.argv[2]) if len(sys.argv) > 2 else 0.15
    width, height = size(path)
    per_pass = max(1, int(ratio * width))
    slices = math.ceil(1.0 / ratio) + 1
    edges = sorted({(k * per_pass) % width for k in range(slices + 1)})
    band = max(1, height // 16)
    print(f"{path}: {width} x {height}, {slices} slices a row of {per_pass} columns, edges at {edges}")
    for name, top in (("sky", 0), ("ground", height - band)):
        columns = means(path, f"{width}x{band}+0+{top}", f"{width}x1")
        at_edges, elsewhere, across, across_middles = column_figures(columns, edges, width)
        print(f"{name:6}: column mean {min(columns):.1f} to {max(columns):.1f}; largest step between columns "
              f"{at_edges:.2f} at the slices' edges, {elsewhere:.2f} elsewhere; across an edge's blend "
              f"{across:.2f}, across a slice's middle {across_middles:.2f}")

if __name__ == "__main__":
    main()
