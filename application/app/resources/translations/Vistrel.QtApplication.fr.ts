<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>QObject</name>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Enregistrer la capture d'écran</translation>
    </message>
    <message>
        <source>Save Panorama</source>
        <translation>Enregistrer le panorama</translation>
    </message>
    <message>
        <source>Save Standalone</source>
        <translation>Enregistrer la version autonome</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>Charger VUR</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Mettre à jour le monde</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Exportation des images...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Choisir le dossier de sortie</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Capture en cours...</translation>
    </message>
</context>
<context>
    <name>Vistrel::App::Console</name>
    <message>
        <source>Log messages to console</source>
        <translation>Journaliser les messages dans la console</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
</context>
</TS>
