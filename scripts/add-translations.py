#!/usr/bin/env python3
"""Adds translated texts to the application's translation files.

Usage: scripts/add-translations.py TABLE.json

TABLE.json is a list of entries, one per text the sources hand to tr():
  [{"context": "Vistrel::Gui::RenderViewMenu", "source": "Front",
    "de": "Vorne", "es": "Delante", "fr": "Avant", "it": "Davanti", "nl": "Voorkant",
    "pl": "Przód", "pt-BR": "Frente"}, ...]
with a translation for every language that ships a file in
application/app/resources/translations ("Vistrel.QtApplication.<language>.ts"). The context
and the source are as lupdate finds them (the test Translations.EveryTextOfTheSourcesIsTranslated
names each missing one as "context: "source""). An entry whose text the file already holds in
that context has its translation replaced; the others are added at the end of their context
(a new context at the end of the file). The files keep their layout otherwise.
"""

import json
import pathlib
import re
import sys
from xml.sax.saxutils import escape

FOLDER = pathlib.Path(__file__).resolve().parent.parent / "application/app/resources/translations"


def xml_text(text):
    return escape(text, {'"': "&quot;", "'": "&apos;"})


def message(source, translation):
    return (
        "    <message>\n"
        f"        <source>{xml_text(source)}</source>\n"
        f"        <translation>{xml_text(translation)}</translation>\n"
        "    </message>\n"
    )


def add(content, context, source, translation):
    name = f"    <name>{xml_text(context)}</name>\n"
    start = content.find("<context>\n" + name)
    if start < 0:
        block = "<context>\n" + name + message(source, translation) + "</context>\n"
        end = content.rindex("</TS>")
        return content[:end] + block + content[end:]
    end = content.index("</context>", start)
    body = content[start:end]
    existing = re.search(
        r"        <source>" + re.escape(xml_text(source)) + r"</source>\n        <translation[^>]*>.*?</translation>\n",
        body,
        re.S,
    )
    if existing:
        replaced = (
            f"        <source>{xml_text(source)}</source>\n"
            f"        <translation>{xml_text(translation)}</translation>\n"
        )
        body = body[: existing.start()] + replaced + body[existing.end():]
        return content[:start] + body + content[end:]
    return content[:end] + message(source, translation) + content[end:]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    entries = json.loads(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"))
    files = sorted(FOLDER.glob("Vistrel.QtApplication.*.ts"))
    for file in files:
        language = file.name[len("Vistrel.QtApplication."):-len(".ts")]
        content = file.read_text(encoding="utf-8")
        for entry in entries:
            if not entry.get(language):
                sys.exit(f"{entry['context']}: \"{entry['source']}\" has no translation for {language}")
            content = add(content, entry["context"], entry["source"], entry[language])
        file.write_text(content, encoding="utf-8")
    print(f"{len(entries)} texts in {len(files)} files")


if __name__ == "__main__":
    main()
