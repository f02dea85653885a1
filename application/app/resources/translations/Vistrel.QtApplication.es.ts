<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>QObject</name>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Guardar captura de pantalla</translation>
    </message>
    <message>
        <source>Save Panorama</source>
        <translation>Guardar panorama</translation>
    </message>
    <message>
        <source>Save Standalone</source>
        <translation>Guardar versión independiente</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>Cargar VUR</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Actualizar mundo</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Exportando imágenes...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Seleccionar carpeta de salida</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Capturando...</translation>
    </message>
</context>
<context>
    <name>Vistrel::App::Console</name>
    <message>
        <source>Log messages to console</source>
        <translation>Registrar mensajes en la consola</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
</context>
</TS>
