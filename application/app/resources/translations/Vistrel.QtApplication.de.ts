<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Screenshot speichern</translation>
    </message>
    <message>
        <source>Save Panorama</source>
        <translation>Panorama speichern</translation>
    </message>
    <message>
        <source>Save Standalone</source>
        <translation>Eigenständige Version speichern</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>VUR laden</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Welt aktualisieren</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Bilder werden exportiert...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Aufnahme läuft...</translation>
    </message>
</context>
<context>
    <name>Vistrel::App::Console</name>
    <message>
        <source>Log messages to console</source>
        <translation>Meldungen in der Konsole protokollieren</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
</TS>
