#!/usr/bin/env python3
"""Usage: add-translations.py TABLE.json
Adds translated texts to the application's translation files.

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

Options:
  -h, --help  show this text and end
  --version   show the version and end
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


NAME = "add-translations.py"


def version():
    project = (pathlib.Path(__file__).resolve().parent.parent / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(Vistrel VERSION ([\d.]+)", project)
    return (found.group(1) if found else "0") + ".0"


def refuse(what):
    print(f"{NAME}: {what} (see {NAME} --help)", file=sys.stderr)
    sys.exit(2)


def read_table(path):
    """The table's entries; ends with one line naming what is wrong with it."""
    try:
        entries = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, ValueError) as error:
        sys.exit(f"{NAME}: cannot read the table {path}: {error}")
    if not isinstance(entries, list) or not all(
        isinstance(entry, dict) and isinstance(entry.get("context"), str) and isinstance(entry.get("source"), str)
        for entry in entries
    ):
        sys.exit(f"{NAME}: {path} is not a list of entries with a context and a source")
    return entries


def main():
    arguments = sys.argv[1:]
    if arguments[:1] in (["-h"], ["--help"]):
        print(__doc__, end="")
        return
    if arguments[:1] == ["--version"]:
        print(f"{NAME} {version()}")
        return
    if arguments[:1] == ["--"]:
        arguments = arguments[1:]
    elif arguments and arguments[0].startswith("-") and arguments[0] != "-":
        refuse(f"unknown option '{arguments[0]}'")
    if len(arguments) != 1:
        refuse(f"takes one argument, {len(arguments)} given")
    entries = read_table(arguments[0])
    files = sorted(FOLDER.glob("Vistrel.QtApplication.*.ts"))
    languages = {file: file.name[len("Vistrel.QtApplication."):-len(".ts")] for file in files}
    # Every translation is checked before any file changes: a table that lacks one changes none.
    for entry in entries:
        for language in languages.values():
            if not isinstance(entry.get(language), str) or not entry[language]:
                sys.exit(f"{entry['context']}: \"{entry['source']}\" has no translation for {language}")
    for file, language in languages.items():
        content = file.read_text(encoding="utf-8")
        for entry in entries:
            content = add(content, entry["context"], entry["source"], entry[language])
        file.write_text(content, encoding="utf-8")
    print(f"{len(entries)} texts in {len(files)} files")


if __name__ == "__main__":
    main()
