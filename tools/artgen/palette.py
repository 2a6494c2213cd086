"""The colours every picture, model and preview of the game is painted with:
team 0 (the Angels, Cloud Kids) blue, team 1 (the Demons, Fire Friends) red,
warm stone, fresh grass, gold for anything to pick or win, and one dark ink
for outlines."""
from canvas import hex_colour

INK = hex_colour("2b2540")
WHITE = (1.0, 1.0, 1.0, 1.0)
CLEAR = (0.0, 0.0, 0.0, 0.0)

STONE = hex_colour("d8d1c2")
STONE_DARK = hex_colour("9c9385")
STONE_DEEP = hex_colour("6d665e")
GRASS = hex_colour("78b85a")
GRASS_DARK = hex_colour("4f8a3f")
SOIL = hex_colour("8a6a48")
WOOD = hex_colour("b88452")
WOOD_DARK = hex_colour("7a5231")
METAL = hex_colour("a8b2bd")
METAL_DARK = hex_colour("5e6773")
GOLD = hex_colour("f6c945")
GOLD_DARK = hex_colour("c48f1d")

ANGEL = hex_colour("4c86f0")
ANGEL_LIGHT = hex_colour("a8c8ff")
ANGEL_DARK = hex_colour("23479a")
DEMON = hex_colour("e2483a")
DEMON_LIGHT = hex_colour("ffa48a")
DEMON_DARK = hex_colour("8a1d1d")

SKY_ZENITH = hex_colour("4f8fe0")
SKY_HORIZON = hex_colour("d4ecff")
SKY_GROUND = hex_colour("8fae86")

PANEL = hex_colour("2f2b4a", 0.88)
PANEL_EDGE = hex_colour("f4efe2")

TEAM = {0: (ANGEL, ANGEL_LIGHT, ANGEL_DARK), 1: (DEMON, DEMON_LIGHT, DEMON_DARK)}
