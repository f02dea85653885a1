<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>QObject</name>
    <message>
        <source>Untitled</source>
        <translation>Sem título</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Salvar captura de tela</translation>
    </message>
    <message>
        <source>Save Panorama</source>
        <translation>Salvar panorama</translation>
    </message>
    <message>
        <source>Save Standalone</source>
        <translation>Salvar versão independente</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>Carregar VUR</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Atualizar mundo</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Exportando imagens...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Selecionar pasta de saída</translation>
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
        <translation>Registrar mensagens no console</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
</context>
</TS>
