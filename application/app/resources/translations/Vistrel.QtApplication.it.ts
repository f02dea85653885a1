<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>QObject</name>
    <message>
        <source>Untitled</source>
        <translation>Senza titolo</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Salva screenshot</translation>
    </message>
    <message>
        <source>Save Panorama</source>
        <translation>Salva panorama</translation>
    </message>
    <message>
        <source>Save Standalone</source>
        <translation>Salva versione autonoma</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>Carica VUR</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Aggiorna mondo</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Esportazione immagini...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Seleziona cartella di destinazione</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Acquisizione in corso...</translation>
    </message>
</context>
<context>
    <name>Vistrel::App::Console</name>
    <message>
        <source>Log messages to console</source>
        <translation>Registra i messaggi nella console</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
</context>
</TS>
