"""docs/assets.md: every model, picture and sound the generator makes, by tag
or name, for anyone writing a state, screen, particle or sound file."""
import models
import sounds
import textures

HEADER = """# Art and sound assets

Made by `tools/artgen/artgen.py` (run `python3 tools/artgen/artgen.py` from the
repository root after changing it; `tools/artgen/check.sh reproduce` checks that
the committed files are what it makes). `docs/contact_sheet.png` shows every
model and picture with its tag. Written by the generator: do not edit.

Style: flat, low-poly, light pictures tinted by the materials; team 0 (Angels,
Cloud Kids) blue with a cloud and halo, team 1 (Demons, Fire Friends) red with a
flame and horns; gold marks anything to pick up or win; one dark ink outlines.
"""


def write(path):
    lines = [HEADER, "## Models (`Config/Graphics/Models`)", "", "| tag | file | what |", "|---|---|---|"]
    what = {0: "unit block, 1 x 1 x 1", 2: "ground slab 2 x 1 x 2 (scaled by the level)",
            3: "bomb, 0.6 across (created at scale 2)", 4: "flag: pole and cloth, 0.6 x 1 (created at scale 3)"}
    for tag, name, _ in models.STATIC:
        lines.append("| %d | %s | %s |" % (tag, name, what[tag]))
    for tag, name, team in models.PLAYERS:
        lines.append("| %d | %s | skinned player of team %d, 0.8 x 1.8 x 0.8, bones %s |" %
                     (tag, name, team, ", ".join(b for b, _, _ in models.BONES)))
    lines.append("| 6 | (BOX) | sky box, faces textures 9-14 |")
    lines.append("| 20 | quad.x | screen quad of the menus and HUD (gfxLoadingAssets.ini, not generated) |")
    lines += ["", "Player animation sets, by index:", ""]
    for index, (name, period, looped, _) in enumerate(models.ANIMATIONS):
        lines.append("- %d %s: %.2f s, %s" % (index, name, period, "looped" if looped else "played once"))
    lines += ["", "## Textures (`Config/Graphics/Textures`)", "", "| tag | file | size | asset file |",
              "|---|---|---|---|"]
    for tag, name, painter, size, where in textures.TEXTURES:
        lines.append("| %d | %s | %d | %s |" % (tag, name, size, "gfxLoadingAssets.ini" if where == "loading"
                                                 else "gfxGameAssets.ini"))
    lines += ["", "## Sounds (`Sounds`, named in `Config/Audio/effects.ini`)", "",
              "| effect | file | type | positional |", "|---|---|---|---|"]
    for name, file_name, loop, positional, kind, level, preload in sounds.table_rows():
        lines.append("| %s | %s | %s | %d |" % (name, file_name, kind, positional))
    lines += ["", "Announcer lines (espeak-ng):", ""]
    for name, file_name, words, voice, speed, pitch in sounds.VOICES:
        lines.append('- %s: "%s" (%s)' % (name, words, voice))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
