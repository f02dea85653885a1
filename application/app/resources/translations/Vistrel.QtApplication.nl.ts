<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>QObject</name>
    <message>
        <source>Untitled</source>
        <translation>Naamloos</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Schermafbeelding opslaan</translation>
    </message>
    <message>
        <source>Save Panorama</source>
        <translation>Panorama opslaan</translation>
    </message>
    <message>
        <source>Save Standalone</source>
        <translation>Zelfstandige versie opslaan</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>VUR laden</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Wereld bijwerken</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Afbeeldingen exporteren...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Uitvoermap kiezen</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Bezig met vastleggen...</translation>
    </message>
</context>
<context>
    <name>Vistrel::App::Console</name>
    <message>
        <source>Log messages to console</source>
        <translation>Berichten in de console loggen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wissen</translation>
    </message>
</context>
</TS>
