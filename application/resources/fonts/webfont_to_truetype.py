"""Writes a web font (WOFF) as the TrueType file it wraps: python3 webfont_to_truetype.py IN OUT."""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
font.flavor = None
font.save(sys.argv[2])
