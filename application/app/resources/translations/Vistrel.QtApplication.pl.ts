<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>QObject</name>
    <message>
        <source>Untitled</source>
        <translation>Bez tytułu</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Zapisz zrzut ekranu</translation>
    </message>
    <message>
        <source>Save Panorama</source>
        <translation>Zapisz panoramę</translation>
    </message>
    <message>
        <source>Save Standalone</source>
        <translation>Zapisz wersję samodzielną</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>Wczytaj VUR</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Aktualizuj świat</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Eksportowanie obrazów...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Wybierz folder wyjściowy</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Przechwytywanie...</translation>
    </message>
</context>
<context>
    <name>Vistrel::App::Console</name>
    <message>
        <source>Log messages to console</source>
        <translation>Zapisuj komunikaty w konsoli</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wyczyść</translation>
    </message>
</context>
</TS>
