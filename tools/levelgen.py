#!/usr/bin/env python3
"""Turns a level's text map into its spawn bitmap (24-bit uncompressed BMP).

Every character of the map is one cell; the legend says what the character
stands for as three numbers, each 0..255:

    top      blue byte: height of the block column (0 = no blocks)
    palette  green byte: list of the block palette, and the blocks' team
             (1 = team 0, anything else = team 1)
    special  red byte: special place (spawn point, flag, capture point, ...)

Text map format (lines starting with ';' are comments, blank lines are
skipped outside the map):

    [legend]
    .  0 0 0
    #  3 2 0
    A  0 0 151
    [map]
    ########
    #..A...#
    ########

The first map row is the top row of the image (cell row 0, the far -z edge of
the level); the first column is cell column 0 (the -x edge). All map rows must
have the same length. Every map row is taken literally, so '#' and ';' may be
used as map characters there; only a row starting with '[' would be read as a
section header.

Usage:
    levelgen.py MAP.txt [MAP.txt ...]          writes MAP.bmp beside each map
    levelgen.py --check MAP.txt [MAP.txt ...]  exits 1 when a bitmap is stale
    levelgen.py -o OUT.bmp MAP.txt             writes one map to OUT.bmp
"""

import argparse
import os
import struct
import sys

MAX_SIDE = 4096


class MapError(Exception):
    pass


def parse_map(text, name="<map>"):
    """Returns (legend, rows): legend maps a character to (top, palette, special)."""
    legend = {}
    rows = []
    section = None
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.rstrip("\r\n")
        stripped = line.strip()
        if section != "map" or stripped.startswith("["):
            if not stripped or stripped.startswith(";"):
                continue
            if stripped.startswith("[") and stripped.endswith("]"):
                section = stripped[1:-1].strip().lower()
                if section not in ("legend", "map"):
                    raise MapError(f"{name}:{number}: unknown section [{section}]")
                continue
        if section == "legend":
            parts = stripped.split()
            if len(parts) != 4 or len(parts[0]) != 1:
                raise MapError(f"{name}:{number}: legend line must be 'C top palette special'")
            try:
                values = tuple(int(p) for p in parts[1:])
            except ValueError:
                raise MapError(f"{name}:{number}: legend values must be integers")
            if any(v < 0 or v > 255 for v in values):
                raise MapError(f"{name}:{number}: legend values must be 0..255")
            if parts[0] in legend:
                raise MapError(f"{name}:{number}: character '{parts[0]}' defined twice")
            legend[parts[0]] = values
        elif section == "map":
            if not line:
                continue
            rows.append(line)
        else:
            raise MapError(f"{name}:{number}: text outside [legend] and [map]")
    if not rows:
        raise MapError(f"{name}: the map has no rows")
    width = len(rows[0])
    for index, row in enumerate(rows):
        if len(row) != width:
            raise MapError(f"{name}: map row {index} has {len(row)} cells, row 0 has {width}")
        for column, char in enumerate(row):
            if char not in legend:
                raise MapError(f"{name}: map row {index} column {column}: "
                               f"character '{char}' is not in the legend")
    if width > MAX_SIDE or len(rows) > MAX_SIDE:
        raise MapError(f"{name}: the map is larger than {MAX_SIDE} cells on a side")
    return legend, rows


def encode_bmp(legend, rows):
    """A bottom-up 24-bit BMP whose pixel (x, y) holds the legend's bytes of rows[y][x]."""
    width = len(rows[0])
    height = len(rows)
    stride = (width * 3 + 3) // 4 * 4
    pixel_offset = 14 + 40
    image_size = stride * height
    file_header = struct.pack("<2sIHHI", b"BM", pixel_offset + image_size, 0, 0, pixel_offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size,
                              2835, 2835, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for char in row:
            top, palette, special = legend[char]
            line += bytes((top, palette, special))
        line += bytes(stride - len(line))
        pixels += line
    return file_header + info_header + bytes(pixels)


def bmp_path_for(map_path):
    return os.path.splitext(map_path)[0] + ".bmp"


def main(argv):
    parser = argparse.ArgumentParser(description="Text map to level spawn bitmap.")
    parser.add_argument("maps", nargs="+", help="text map files")
    parser.add_argument("--check", action="store_true",
                        help="compare with the existing bitmaps instead of writing them")
    parser.add_argument("-o", "--output", help="output file (one map only)")
    args = parser.parse_args(argv)
    if args.output and len(args.maps) != 1:
        parser.error("-o takes exactly one map")

    failed = False
    for map_path in args.maps:
        out_path = args.output or bmp_path_for(map_path)
        try:
            with open(map_path, encoding="utf-8") as source:
                legend, rows = parse_map(source.read(), map_path)
        except (OSError, MapError) as error:
            print(f"levelgen: {error}", file=sys.stderr)
            failed = True
            continue
        data = encode_bmp(legend, rows)
        if args.check:
            try:
                with open(out_path, "rb") as existing:
                    current = existing.read()
            except OSError:
                current = None
            if current != data:
                print(f"levelgen: {out_path} is not up to date with {map_path}", file=sys.stderr)
                failed = True
            continue
        try:
            with open(out_path, "wb") as target:
                target.write(data)
        except OSError as error:
            print(f"levelgen: {error}", file=sys.stderr)
            failed = True
            continue
        print(f"levelgen: {map_path} -> {out_path} ({len(rows[0])} x {len(rows)})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
