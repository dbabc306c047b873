#!/usr/bin/env python3
"""Writes the face the Windows program draws its label symbols with: the glyphs of the given code
points (and a blank) cut from an outline font, under a family name of the program's own, so that
no face the system has under the source's name is ever taken for it.

    symbol_font_subset.py SOURCE.ttf OUTPUT.ttf FAMILY CODEPOINT...   (code points in hex)
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main(argv):
    if len(argv) < 5:
        sys.stderr.write(__doc__)
        return 2
    source, output, family = argv[1], argv[2], argv[3]
    code_points = [int(text, 16) for text in argv[4:]] + [0x20]

    font = TTFont(source)
    missing = [c for c in code_points if c not in font.getBestCmap()]
    if missing:
        sys.stderr.write("%s has no glyph for %s\n" % (source, ", ".join("U+%04X" % c for c in missing)))
        return 1

    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.hinting = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)

    # Family, subfamily, full and PostScript names; the typographic family too where there is one.
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 3, 4, 6, 16, 17):
            names.removeNames(nameID=record.nameID)
    postscript = family.replace(" ", "")
    for name_id, text in ((1, family), (2, "Regular"), (3, postscript), (4, family),
                          (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font.save(output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
