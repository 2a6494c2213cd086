#!/usr/bin/env python3
"""Makes the game's art and sound: meshes, textures, interface pictures,
particle sprites, sound effects, voice lines and music, and the contact sheet.

Every output is a pure function of this code and a few fixed seeds, so a rerun
rewrites the committed files byte for byte (checked by tools/artgen/check.sh).

    python3 tools/artgen/artgen.py                 # everything, into the repository
    python3 tools/artgen/artgen.py --out DIR       # into DIR (same layout)
    python3 tools/artgen/artgen.py --only textures # textures, models, sounds, sheet

Needs python3 (standard library only), espeak-ng (voice lines) and oggenc
(vorbis-tools, music): see scripts/deps.sh.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.dirname(os.path.dirname(HERE))

TEXTURE_DIR = os.path.join("Config", "Graphics", "Textures")
MODEL_DIR = os.path.join("Config", "Graphics", "Models")
SOUND_DIR = "Sounds"
SHEET = os.path.join("docs", "contact_sheet.png")  # with docs/assets.md


def make_textures(out):
    import textures
    folder = os.path.join(out, TEXTURE_DIR)
    os.makedirs(folder, exist_ok=True)
    for tag, name, painter, size, _ in textures.TEXTURES:
        painter(size).write_png(os.path.join(folder, name))


def make_models(out):
    import models
    folder = os.path.join(out, MODEL_DIR)
    os.makedirs(folder, exist_ok=True)
    for name, text in models.all_models():
        with open(os.path.join(folder, name), "w", newline="\n") as f:
            f.write(text)


def make_sounds(out):
    import sounds
    folder = os.path.join(out, SOUND_DIR)
    os.makedirs(folder, exist_ok=True)
    sounds.write_all(folder, os.path.join(out, "Config", "Audio"))


def make_sheet(out):
    import listing
    import sheet
    os.makedirs(os.path.join(out, "docs"), exist_ok=True)
    sheet.write(os.path.join(out, SHEET), os.path.join(out, TEXTURE_DIR))
    listing.write(os.path.join(out, "docs", "assets.md"))


STEPS = {"textures": make_textures, "models": make_models, "sounds": make_sounds, "sheet": make_sheet}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=ROOT, help="folder to write into (the repository root by default)")
    parser.add_argument("--only", action="append", choices=sorted(STEPS), help="run only these steps")
    args = parser.parse_args()
    for name in ["textures", "models", "sounds", "sheet"]:
        if args.only and name not in args.only:
            continue
        STEPS[name](os.path.abspath(args.out))


if __name__ == "__main__":
    main()
