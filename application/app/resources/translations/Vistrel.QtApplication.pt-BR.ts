<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ImportedTexturePath</name>
    <message>
        <source>Imported Texture Path</source>
        <translation>Caminho das texturas importadas</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Home Mode</source>
        <translation>Modo inicial</translation>
    </message>
    <message>
        <source>Collaborative Annotation</source>
        <translation>Anotações colaborativas</translation>
    </message>
    <message>
        <source>BIM Mode</source>
        <translation>Modo BIM</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gerenciamento de vistas</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Editor de vídeo</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Captura de tela</translation>
    </message>
    <message>
        <source>Create a rendering of the current Vistrel view.</source>
        <translation>Criar uma renderização da vista atual do Vistrel.</translation>
    </message>
    <message>
        <source>Batch Rendering</source>
        <translation>Renderização em lote</translation>
    </message>
    <message>
        <source>Create a Batch Rendering of multiple images, mono or stereo panoramas in a row.</source>
        <translation>Criar em sequência uma renderização em lote de várias imagens e panoramas mono ou estéreo.</translation>
    </message>
    <message>
        <source>Mono Panorama</source>
        <translation>Panorama mono</translation>
    </message>
    <message>
        <source>Create a 360° image of your current position.</source>
        <translation>Criar uma imagem 360° da sua posição atual.</translation>
    </message>
    <message>
        <source>Stereo Panorama</source>
        <translation>Panorama estéreo</translation>
    </message>
    <message>
        <source>Create a 360° stereo image for Google Cardboard.</source>
        <translation>Criar uma imagem estéreo 360° para o Google Cardboard.</translation>
    </message>
    <message>
        <source>Exe Standalone</source>
        <translation>Versão autônoma exe</translation>
    </message>
    <message>
        <source>Export the current project as an executable standalone. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Exportar o projeto atual como versão autônoma executável. Assim você pode compartilhá-lo, mesmo com quem não tem o Vistrel nem o seu software CAD.</translation>
    </message>
    <message>
        <source>Web Standalone</source>
        <translation>Versão autônoma web</translation>
    </message>
    <message>
        <source>Export the current project to the web. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Exportar o projeto atual para a web. Assim você pode compartilhá-lo, mesmo com quem não tem o Vistrel nem o seu software CAD.</translation>
    </message>
    <message>
        <source>Minimap</source>
        <translation>Minimapa</translation>
    </message>
    <message>
        <source>Toggle the interactive minimap</source>
        <translation>Mostrar ou ocultar o minimapa interativo</translation>
    </message>
    <message>
        <source>Safe Frame</source>
        <translation>Quadro de segurança</translation>
    </message>
    <message>
        <source>Limit the visible area to the projected rendering result</source>
        <translation>Limitar a área visível ao resultado da renderização projetada</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Seleciona a projeção (desativado para VR, vistas sincronizadas e o editor de vídeo: apenas perspectiva).</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspectiva</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Dois pontos</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Ortográfica</translation>
    </message>
    <message>
        <source>Fly Mode</source>
        <translation>Modo voo</translation>
    </message>
    <message>
        <source>Walk Mode</source>
        <translation>Modo caminhada</translation>
    </message>
    <message>
        <source>Navigation Mode</source>
        <translation>Modo de navegação</translation>
    </message>
    <message>
        <source>Choose whether to walk or fly through your scene.</source>
        <translation>Escolha se quer caminhar ou voar pela sua cena.</translation>
    </message>
    <message>
        <source>VR Headset</source>
        <translation>Headset VR</translation>
    </message>
    <message>
        <source>Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed Reality Headsets.</source>
        <translation>Ative seu headset de realidade virtual (VR). O Vistrel é compatível com HTC Vive, Oculus Rift e headsets Windows Mixed Reality.</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Configurações visuais</translation>
    </message>
    <message>
        <source>Open the Vistrel Visual Settings window</source>
        <translation>Abrir a janela Configurações visuais do Vistrel</translation>
    </message>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Configurações de janela do Vistrel</translation>
    </message>
    <message>
        <source>Open the Vistrel Window Settings</source>
        <translation>Abrir as configurações de janela do Vistrel</translation>
    </message>
    <message>
        <source>Help Panel</source>
        <translation>Painel de ajuda</translation>
    </message>
    <message>
        <source>Toggle a sidebar containing contextual help information </source>
        <translation>Mostrar ou ocultar uma barra lateral com ajuda contextual </translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>Vistrel</source>
        <translation>Vistrel</translation>
    </message>
</context>
<context>
    <name>PlaceholderPanel</name>
    <message>
        <source>This panel is not part of this version of Vistrel yet.</source>
        <translation>Este painel ainda não faz parte desta versão do Vistrel.</translation>
    </message>
</context>
<context>
    <name>QFrame</name>
    <message>
        <source>Loading…</source>
        <translation>Carregando…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An error occurred while trying to send your feedback. Make sure your internet connection is working and your proxy server is configured correctly in the General Settings window. If the problem persist please contact </source>
        <translation>Ocorreu um erro ao enviar seu feedback. Verifique sua conexão com a internet e a configuração do proxy na janela Configurações gerais. Se o problema persistir, entre em contato com </translation>
    </message>
    <message>
        <source> directly.</source>
        <translation> diretamente.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Move Light</source>
        <translation>Mover luz</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Sem título]</translation>
    </message>
    <message>
        <source>Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may not be able to properly access and display the standalone once it&apos;s uploaded.

Do you want to continue the upload?</source>
        <translation>O tamanho do envio ({0} MB) ultrapassa o recomendado de {1} MB. Alguns usuários talvez não consigam abrir e exibir corretamente a versão autônoma depois de enviada.

Deseja continuar o envio?</translation>
    </message>
    <message>
        <source>The uploaded web standalone was not deleted.</source>
        <translation>A versão autônoma web enviada não foi excluída.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sem título</translation>
    </message>
    <message>
        <source>Login failed please check your username and password</source>
        <translation>Falha ao entrar: verifique seu nome de usuário e sua senha</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoje</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Ontem</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 dias</translation>
    </message>
    <message>
        <source>NO PANORAMA&lt;br&gt;SELECTED</source>
        <translation>NENHUM PANORAMA&lt;br&gt;SELECIONADO</translation>
    </message>
    <message>
        <source>No Panorama Selected&lt;br&gt;Use CTRL and/or SHIFT to select more than one panorama</source>
        <translation>Nenhum panorama selecionado&lt;br&gt;Use CTRL e/ou SHIFT para selecionar mais de um panorama</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>Selected Panoramas:</source>
        <translation>Panoramas selecionados:</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Enviando…</translation>
    </message>
    <message>
        <source>Deleting from cloud...</source>
        <translation>Excluindo da nuvem...</translation>
    </message>
    <message>
        <source>Delete panorama?</source>
        <translation>Excluir o panorama?</translation>
    </message>
    <message>
        <source>Delete panoramas?</source>
        <translation>Excluir os panoramas?</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Imagem JPEG</translation>
    </message>
    <message>
        <source>Save panorama as file...</source>
        <translation>Salvar o panorama como arquivo...</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Excluir o panorama ...</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Copiar o endereço do link</translation>
    </message>
    <message>
        <source>Copy QR code</source>
        <translation>Copiar o código QR</translation>
    </message>
    <message>
        <source>Save QR code as file...</source>
        <translation>Salvar o código QR como arquivo...</translation>
    </message>
    <message>
        <source>Save QR code</source>
        <translation>Salvar o código QR</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Remover o panorama da nuvem …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Exceção</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmação</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>O panorama foi salvo como {}. A janela “Gerenciar envios” o lista.</translation>
    </message>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>A captura de tela foi salva como {}.</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>“{}” na sua pasta Imagens ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>“{}” na pasta {}</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Salvo como %1</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progresso</translation>
    </message>
</context>
<context>
    <name>StandaloneItem</name>
    <message>
        <source>Uploaded</source>
        <translation>Enviado</translation>
    </message>
</context>
<context>
    <name>UserAccountsLoginWindow</name>
    <message>
        <source>User Account (Login)</source>
        <translation>Conta de usuário (entrar)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nome de usuário</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message>
        <source>Not registered? Ask your administrator to add an account in the Customer Center.</source>
        <translation>Não tem cadastro? Peça ao seu administrador para criar uma conta no Centro do cliente.</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>cinza</translation>
    </message>
    <message>
        <source>here</source>
        <translation>aqui</translation>
    </message>
    <message>
        <source>link</source>
        <translation>link</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Entrar</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>Untitled</source>
        <translation>Sem título</translation>
    </message>
</context>
<context>
    <name>Vistrel::Api</name>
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
        <translation>Salvar versão autônoma</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>Carregar VUR</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Atualizar mundo</translation>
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
<context>
    <name>Vistrel::Commands</name>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>A captura de tela foi salva como {}.</translation>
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
        <source>Save Screenshot</source>
        <translation>Salvar captura de tela</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Capturando...</translation>
    </message>
    <message>
        <source>the first view</source>
        <translation>a primeira vista</translation>
    </message>
    <message>
        <source>Batch rendering stopped at &quot;{}&quot;: {}</source>
        <translation>A renderização em lote parou em “{}”: {}</translation>
    </message>
</context>
<context>
    <name>Vistrel::File</name>
    <message>
        <source>invalid
Texture</source>
        <translation>textura
inválida</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui</name>
    <message>
        <source>[Untitled]</source>
        <translation>[Sem título]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::About</name>
    <message>
        <source>Vistrel for SketchUp</source>
        <translation>Vistrel para SketchUp</translation>
    </message>
    <message>
        <source>Vistrel™</source>
        <translation>Vistrel™</translation>
    </message>
    <message>
        <source>Vistrel version</source>
        <translation>Versão do Vistrel</translation>
    </message>
    <message>
        <source>Renderer version</source>
        <translation>Versão do renderizador</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Data de compilação</translation>
    </message>
    <message>
        <source>License acknowledgement</source>
        <translation>Reconhecimento de licenças</translation>
    </message>
    <message>
        <source>Check for new version</source>
        <translation>Procurar nova versão</translation>
    </message>
    <message>
        <source>Visit download area</source>
        <translation>Visitar a área de downloads</translation>
    </message>
    <message>
        <source>User Account (Login)</source>
        <translation>Conta de usuário (entrar)</translation>
    </message>
    <message>
        <source>User Account (Logout)</source>
        <translation>Conta de usuário (sair)</translation>
    </message>
    <message>
        <source>Send Personalized Usage Data</source>
        <translation>Enviar dados de uso personalizados</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Contrato de licença do usuário final</translation>
    </message>
    <message>
        <source>For more information please read our {0}</source>
        <translation>Para mais informações, leia nosso {0}</translation>
    </message>
    <message>
        <source>Vistrel License</source>
        <translation>Licença do Vistrel</translation>
    </message>
    <message>
        <source>About Vistrel</source>
        <translation>Sobre o Vistrel</translation>
    </message>
    <message>
        <source>This build sends no usage data.</source>
        <translation>Esta versão não envia dados de uso.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::BatchRendering</name>
    <message>
        <source>Batch Rendering</source>
        <translation>Renderização em lote</translation>
    </message>
    <message>
        <source>Render Images</source>
        <translation>Renderizar imagens</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Select all in project</source>
        <translation>Selecionar tudo no projeto</translation>
    </message>
    <message>
        <source>Select favorites in project</source>
        <translation>Selecionar favoritos no projeto</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::Feedback::Feedback</name>
    <message>
        <source>1. I started Vistrel with…</source>
        <translation>1. Iniciei o Vistrel com…</translation>
    </message>
    <message>
        <source>2. …</source>
        <translation>2. …</translation>
    </message>
    <message>
        <source>3. …</source>
        <translation>3. …</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Assunto</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>por ex.</translation>
    </message>
    <message>
        <source>e.g. render image</source>
        <translation>por ex. renderizar imagem</translation>
    </message>
    <message>
        <source>Sending Feedback…</source>
        <translation>Enviando feedback…</translation>
    </message>
    <message>
        <source>Your feedback cannot be sent from this installation: it has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What you wrote stays in this form; you can also send it to </source>
        <translation>Seu feedback não pode ser enviado desta instalação: ela não tem endereço para os serviços web do fabricante (a configuração VISTREL_HOST_PRODUCTION_API indica um host provisório). O que você escreveu fica neste formulário; você também pode enviá-lo para </translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::FirstTips</name>
    <message>
        <source>Welcome to Vistrel {0}</source>
        <translation>Bem-vindo ao Vistrel {0}</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::GeneralSettingsView</name>
    <message>
        <source>General Settings</source>
        <translation>Configurações gerais</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Renderização</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rede</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Hardware Features</source>
        <translation>Recursos de hardware</translation>
    </message>
    <message>
        <source>Auto Resolution</source>
        <translation>Resolução automática</translation>
    </message>
    <message>
        <source>Auto Upsampling</source>
        <translation>Aumento de escala automático</translation>
    </message>
    <message>
        <source>Grass/Carpet Rendering</source>
        <translation>Renderização de grama e carpete</translation>
    </message>
    <message>
        <source>Restmode</source>
        <translation>Modo de repouso</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Desempenho</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Endereço</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>Proxy can be configured in:</source>
        <translation>O proxy é configurado em:</translation>
    </message>
    <message>
        <source>the system&apos;s network settings (or the http_proxy and https_proxy variables)</source>
        <translation>as configurações de rede do sistema (ou as variáveis http_proxy e https_proxy)</translation>
    </message>
    <message>
        <source>Any available Proxy configuration will be activated upon Application Startup.</source>
        <translation>Qualquer configuração de proxy disponível será ativada ao iniciar o aplicativo.</translation>
    </message>
    <message>
        <source>Get notified whenever a new preview version is released</source>
        <translation>Receber um aviso a cada nova versão de prévia</translation>
    </message>
    <message>
        <source>Show First Steps or Latest Changes Window</source>
        <translation>Mostrar a janela Primeiros passos ou Novidades</translation>
    </message>
    <message>
        <source>Suppress Critical Graphics Driver Warnings</source>
        <translation>Suprimir avisos críticos do driver gráfico</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the native window resolution will be used. This has no effect on VR or rendered export.</source>
        <translation>Reduz a resolução quando necessário para uma navegação e taxa de quadros fluidas. Desativado, usa a resolução da janela. Sem efeito na VR e nas exportações renderizadas.</translation>
    </message>
    <message>
        <source>Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. Disable in case of quality degradation.</source>
        <translation>O aumento de escala é ativado automaticamente se a placa de vídeo ficar sem memória durante a captura. Desative-o se a qualidade piorar.</translation>
    </message>
    <message>
        <source>Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or carpet keywords or are specified as grass/carpet in the Vistrel material editor.</source>
        <translation>Renderiza folhas de grama e fibras de carpete geométricas nos materiais que contêm as palavras-chave de grama ou carpete ou que estão definidos assim no editor de materiais do Vistrel.</translation>
    </message>
    <message>
        <source>Pauses animations and improves quality when movement stops.</source>
        <translation>Pausa as animações e melhora a qualidade quando o movimento para.</translation>
    </message>
    <message>
        <source>Language changes will be applied after restart.</source>
        <translation>As mudanças de idioma serão aplicadas após reiniciar.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ImportedTexturePath</name>
    <message>
        <source>All textures imported via the Material Library or via the Material Package (*.matpkg) will be stored within the folder.</source>
        <translation>Todas as texturas importadas pela biblioteca de materiais ou por um pacote de materiais (*.matpkg) são salvas nesta pasta.</translation>
    </message>
    <message>
        <source>Changes to this setting will have no effect on previously imported materials.</source>
        <translation>Alterações nesta configuração não afetam materiais já importados.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsTextureView</name>
    <message>
        <source>Texture file</source>
        <translation>Arquivo de textura</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Usar albedo</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Explicit size</source>
        <translation>Tamanho explícito</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Sem prévia</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsView</name>
    <message>
        <source>Export Material Package</source>
        <translation>Exportar pacote de materiais</translation>
    </message>
    <message>
        <source>Import Material Package</source>
        <translation>Importar pacote de materiais</translation>
    </message>
    <message>
        <source>Material Package</source>
        <translation>Pacote de materiais</translation>
    </message>
    <message>
        <source>Batch import *.matpkg...</source>
        <translation>Importar *.matpkg em lote...</translation>
    </message>
    <message>
        <source>Vistrel Material Editor - {0}</source>
        <translation>Editor de materiais do Vistrel – {0}</translation>
    </message>
    <message>
        <source>A material named “{0}” already exists. Do you want to replace it?</source>
        <translation>Já existe um material chamado “{0}”. Deseja substituí-lo?</translation>
    </message>
    <message>
        <source>Replace Existing Material?</source>
        <translation>Substituir o material existente?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Manter ambos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Arquivos de imagem</translation>
    </message>
    <message>
        <source>Video Texture Files</source>
        <translation>Arquivos de textura de vídeo</translation>
    </message>
    <message>
        <source>All Supported Files</source>
        <translation>Todos os arquivos compatíveis</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>General purpose material.</source>
        <translation>Material de uso geral.</translation>
    </message>
    <message>
        <source>Carpet fibres with the color of the surface</source>
        <translation>Fibras de carpete da cor da superfície</translation>
    </message>
    <message>
        <source>Adds a glossy clear top coat layer to the material, which can be used to simulate car paint.</source>
        <translation>Adiciona ao material uma camada de verniz transparente brilhante, por exemplo para pintura automotiva.</translation>
    </message>
    <message>
        <source>Simulates materials like leaves/curtains where the direct light scatters through a single surface.</source>
        <translation>Simula materiais como folhas ou cortinas, cuja única superfície é atravessada pela luz direta.</translation>
    </message>
    <message>
        <source>Grass blades with the color of the surface.</source>
        <translation>Folhas de grama da cor da superfície.</translation>
    </message>
    <message>
        <source>Surface emits light based on material parameters.</source>
        <translation>A superfície emite luz conforme os parâmetros do material.</translation>
    </message>
    <message>
        <source>Transparent water surface.</source>
        <translation>Superfície de água transparente.</translation>
    </message>
    <message>
        <source>Coal</source>
        <translation>Carvão</translation>
    </message>
    <message>
        <source>Green grass</source>
        <translation>Grama verde</translation>
    </message>
    <message>
        <source>Desert sand</source>
        <translation>Areia do deserto</translation>
    </message>
    <message>
        <source>New concrete</source>
        <translation>Concreto novo</translation>
    </message>
    <message>
        <source>Fresh snow</source>
        <translation>Neve fresca</translation>
    </message>
    <message>
        <source>Defines pertubations of the surface normals.</source>
        <translation>Define as perturbações das normais da superfície.</translation>
    </message>
    <message>
        <source>Allows rendering of complex surface reliefs via parallax-based depth impressions, but cannot be used with transmittant transparency.</source>
        <translation>Permite renderizar relevos de superfície complexos com profundidade por paralaxe, mas não pode ser usado com transparência transmissiva.</translation>
    </message>
    <message>
        <source>Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette.</source>
        <translation>Aplica uma máscara a uma superfície opaca, para obter uma silhueta em preto e branco baseada em imagem.</translation>
    </message>
    <message>
        <source>Allows full control over light transmittance parameters for (semi)-transparent materials.</source>
        <translation>Permite controle total da transmissão de luz dos materiais (semi)transparentes.</translation>
    </message>
    <message>
        <source>LCD monitor</source>
        <translation>Monitor LCD</translation>
    </message>
    <message>
        <source>Cloudy sky</source>
        <translation>Céu nublado</translation>
    </message>
    <message>
        <source>Fluorescent lamp</source>
        <translation>Lâmpada fluorescente</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Transmissão</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Deslocamento</translation>
    </message>
    <message>
        <source>Bump</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>The selected image contains an alpha channel. Do you want to use it?</source>
        <translation>A imagem escolhida contém um canal alfa. Deseja usá-lo?</translation>
    </message>
    <message>
        <source>The file &quot;{0}&quot; cannot be used as a texture: it is not an image that can be read.</source>
        <translation>O arquivo “{0}” não pode ser usado como textura: não é uma imagem legível.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ObjectsView</name>
    <message>
        <source>Vistrel Lights</source>
        <translation>Luzes do Vistrel</translation>
    </message>
    <message>
        <source>Spot</source>
        <translation>Spot</translation>
    </message>
    <message>
        <source>Add a spotlight to the model.</source>
        <translation>Adicionar ao modelo um spot.</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Retângulo</translation>
    </message>
    <message>
        <source>Add a rectangular area light to the model.</source>
        <translation>Adicionar ao modelo uma luz de área retangular.</translation>
    </message>
    <message>
        <source>Select object</source>
        <translation>Selecionar objeto</translation>
    </message>
    <message>
        <source>Select a light, sound source or linked model to edit its properties.</source>
        <translation>Selecione uma luz, uma fonte de som ou um modelo vinculado para editar suas propriedades.</translation>
    </message>
    <message>
        <source>Luminous Power</source>
        <translation>Fluxo luminoso</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Comprimento</translation>
    </message>
    <message>
        <source>Luminous Intensity</source>
        <translation>Intensidade luminosa</translation>
    </message>
    <message>
        <source>Beam Angle</source>
        <translation>Ângulo do feixe</translation>
    </message>
    <message>
        <source>Load IES Profile</source>
        <translation>Carregar perfil IES</translation>
    </message>
    <message>
        <source>IES Profile</source>
        <translation>Perfil IES</translation>
    </message>
    <message>
        <source>IES Profiles</source>
        <translation>Perfis IES</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::PathField</name>
    <message>
        <source>[None]</source>
        <translation>[Nenhum]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RendererSettingsView</name>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Configurações de janela do Vistrel</translation>
    </message>
    <message>
        <source>Mouse Settings</source>
        <translation>Configurações do mouse</translation>
    </message>
    <message>
        <source>Mouse Speed</source>
        <translation>Velocidade do mouse</translation>
    </message>
    <message>
        <source>Adjusts the speed of the mouse movement.</source>
        <translation>Ajusta a velocidade do movimento do mouse.</translation>
    </message>
    <message>
        <source>Mouse Smoothing</source>
        <translation>Suavização do mouse</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of mouse-controlled camera rotation.</source>
        <translation>Ajusta a suavização da rotação da câmera com o mouse.</translation>
    </message>
    <message>
        <source>Invert Mouse X-Axis</source>
        <translation>Inverter o eixo X do mouse</translation>
    </message>
    <message>
        <source>Inverts left/right movement when you look around with the mouse.</source>
        <translation>Inverte o movimento esquerda-direita ao olhar em volta com o mouse.</translation>
    </message>
    <message>
        <source>Invert Mouse Y-Axis</source>
        <translation>Inverter o eixo Y do mouse</translation>
    </message>
    <message>
        <source>Inverts up/down movement when you look around with the mouse.</source>
        <translation>Inverte o movimento cima-baixo ao olhar em volta com o mouse.</translation>
    </message>
    <message>
        <source>Invert Gamepad Y-Axis</source>
        <translation>Inverter o eixo Y do gamepad</translation>
    </message>
    <message>
        <source>Inverts up/down when you look around with the gamepad.</source>
        <translation>Inverte cima e baixo ao olhar em volta com o gamepad.</translation>
    </message>
    <message>
        <source>Invert SpaceMouse</source>
        <translation>Inverter SpaceMouse</translation>
    </message>
    <message>
        <source>Movement Speed</source>
        <translation>Velocidade de movimento</translation>
    </message>
    <message>
        <source>Adjusts the movement speed of the camera.</source>
        <translation>Ajusta a velocidade de movimento da câmera.</translation>
    </message>
    <message>
        <source>Movement Smoothing</source>
        <translation>Suavização do movimento</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of camera movement (translation) during Fly mode.</source>
        <translation>Ajusta a suavização do movimento (translação) da câmera no modo voo.</translation>
    </message>
    <message>
        <source>Height Reference</source>
        <translation>Referência de altura</translation>
    </message>
    <message>
        <source>Spectator Height</source>
        <translation>Altura do observador</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s height. The average US woman is 1.63m tall. The average US man is 1.76m tall.</source>
        <translation>Altera a altura dos olhos do observador virtual. A mulher americana média tem 1,63 m, o homem americano médio 1,76 m.</translation>
    </message>
    <message>
        <source>Spectator Width</source>
        <translation>Largura do observador</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s width. Reduce the value if you need to walk though tight spots.</source>
        <translation>Altera a largura do observador virtual. Reduza o valor para passar por lugares estreitos.</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>Screenshot Hotkey</source>
        <translation>Tecla de captura de tela</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Nenhum]</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Choose a hotkey which triggers a rendering of an image when you press it. Combinations like CTRL + ALT + S are possible. To disable the hotkey, press Clear.</source>
        <translation>Escolha uma tecla que renderiza uma imagem ao ser pressionada. Combinações como CTRL + ALT + S são possíveis. Para desativar a tecla, pressione Limpar.</translation>
    </message>
    <message>
        <source>Register Hotkey Without Modifier</source>
        <translation>Registrar tecla sem modificador</translation>
    </message>
    <message>
        <source>You did not choose a modifier key.

Modifier Keys include: Ctrl, Alt, Shift etc. and combinations thereof. Not using a modifier key might prevent you from using your keyboard in a normal way.

It&apos;s recommended to choose a hot key with a modifier, e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can&apos;t be selected without modifier characters.

Do you want to proceed anyway?</source>
        <translation>Você não escolheu uma tecla modificadora.

Teclas modificadoras são Ctrl, Alt, Shift etc. e suas combinações. Sem uma delas, talvez você não consiga usar o teclado normalmente.

Recomenda-se uma tecla com modificador, por ex. SHIFT + F11. Teclas especiais como ENTER ou ESC não podem ser escolhidas sem modificador.

Deseja continuar mesmo assim?</translation>
    </message>
    <message>
        <source>[Press a key]</source>
        <translation>[Pressione uma tecla]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ViewManagementView</name>
    <message>
        <source>Favorites</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Criar vista</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>Editar vista</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gerenciamento de vistas</translation>
    </message>
    <message>
        <source>No favorites available</source>
        <translation>Nenhum favorito</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>No views available</source>
        <translation>Nenhuma vista</translation>
    </message>
    <message>
        <source>CAD View Name</source>
        <translation>Nome da vista CAD</translation>
    </message>
    <message>
        <source>Linked Visual Preset</source>
        <translation>Predefinição visual vinculada</translation>
    </message>
    <message>
        <source>No Preset is linked. The view will track the current Visual Settings.</source>
        <translation>Nenhuma predefinição vinculada. A vista acompanha as configurações visuais atuais.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Criar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Digite um nome</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>O nome já existe</translation>
    </message>
    <message>
        <source>Unsaved View Changes</source>
        <translation>Alterações da vista não salvas</translation>
    </message>
    <message>
        <source>There are unsaved changes to the current view.
Do you want to save them?</source>
        <translation>A vista atual tem alterações não salvas.
Deseja salvá-las?</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsItem</name>
    <message>
        <source>Custom Preset</source>
        <translation>Predefinição personalizada</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensagem</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Digite um nome</translation>
    </message>
    <message>
        <source>Preset name already exists</source>
        <translation>O nome da predefinição já existe</translation>
    </message>
    <message>
        <source>Press ENTER to confirm</source>
        <translation>Pressione ENTER para confirmar</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsView</name>
    <message>
        <source>All compatible skybox formats</source>
        <translation>Todos os formatos de skybox compatíveis</translation>
    </message>
    <message>
        <source>HDR Cross format</source>
        <translation>Formato cruz HDR</translation>
    </message>
    <message>
        <source>Image in Long/Lat format</source>
        <translation>Imagem no formato longitude/latitude</translation>
    </message>
    <message>
        <source>Disables texture rendering. Makes your visualization look like its made out of paper.</source>
        <translation>Desativa as texturas. Sua visualização parecerá feita de papel.</translation>
    </message>
    <message>
        <source>Makes the rendering look like polystyrol. The sunlight scatters through thin geometry.</source>
        <translation>Dá à renderização a aparência de isopor. A luz do sol atravessa a geometria fina.</translation>
    </message>
    <message>
        <source>Displays how much light is hitting each surface as a heatmap.</source>
        <translation>Mostra como mapa de calor quanta luz atinge cada superfície.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.</source>
        <translation>Escolha a resolução de imagem e vídeo em pixels. A resolução máxima de captura é 8192x8192.</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Imagem JPEG</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Save as file...</source>
        <translation>Salvar como arquivo...</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Restaurar padrão</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Visual Settings Preset</source>
        <translation>Predefinição visual</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Salvar como</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>All Supported Formats</source>
        <translation>Todos os formatos compatíveis</translation>
    </message>
    <message>
        <source>Legacy Settings</source>
        <translation>Configurações antigas</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Loading skybox from file</source>
        <translation>Carregando skybox de arquivo</translation>
    </message>
    <message>
        <source>Vistrel was unable to load this file.
Make sure you use an image file with the aspect ratio either 4:3, 3:4 or 2:1.</source>
        <translation>O Vistrel não conseguiu carregar este arquivo.
Use uma imagem com proporção 4:3, 3:4 ou 2:1.</translation>
    </message>
    <message>
        <source>Go to knowledge base</source>
        <translation>Ir para a base de conhecimento</translation>
    </message>
    <message>
        <source>Vistrel was unable to load skybox file {0}.
Perhaps the installation&apos;s resources are missing.</source>
        <translation>O Vistrel não conseguiu carregar o arquivo de skybox {0}.
Talvez faltem arquivos da instalação.</translation>
    </message>
    <message>
        <source>Aspect Ratio: {0:F2}</source>
        <translation>Proporção: {0:F2}</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Predefinição personalizada</translation>
    </message>
</context>
<context>
    <name>Vistrel::SearchBox</name>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands</name>
    <message>
        <source>An error occurred during the upload, please try again later.</source>
        <translation>Ocorreu um erro durante o envio. Tente novamente mais tarde.</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>O panorama foi salvo como {}. A janela “Gerenciar envios” o lista.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::CapturePanoramaCommand::Executor</name>
    <message>
        <source>Panoramas</source>
        <translation>Panoramas</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::StandaloneWebExportCommand::Executor</name>
    <message>
        <source>Web Standalone</source>
        <translation>Versão autônoma web</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Enviando…</translation>
    </message>
</context>
<context>
    <name>Vistrel::UserAccountsLoginWindow</name>
    <message>
        <source>Forgot your password? Reset it {0}.</source>
        <translation>Esqueceu sua senha? Redefina-a {0}.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Value</name>
    <message>
        <source>Reset to Default</source>
        <translation>Restaurar padrões</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Definir valor</translation>
    </message>
</context>
<context>
    <name>VisualSettingsView</name>
    <message>
        <source>Desert</source>
        <translation>Deserto</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Floresta</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Montanhas</translation>
    </message>
    <message>
        <source>Construction Site</source>
        <translation>Canteiro de obras</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Cidade</translation>
    </message>
    <message>
        <source>Urban</source>
        <translation>Urbano</translation>
    </message>
    <message>
        <source>White Cubes</source>
        <translation>Cubos brancos</translation>
    </message>
    <message>
        <source>White Ground</source>
        <translation>Chão branco</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Qualidade de renderização</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Rascunho</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Média</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ultra</translation>
    </message>
    <message>
        <source>Adjusts the complexity of light calculations and various other techniques. Results in a higher quality image but may impact performance.</source>
        <translation>Ajusta a complexidade do cálculo da luz e de outras técnicas. Gera uma imagem de maior qualidade, mas pode afetar o desempenho.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagem</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Atmosfera</translation>
    </message>
    <message>
        <source>The preset to be used for the horizon plate (if any) or a custom skybox.</source>
        <translation>A predefinição usada para a placa do horizonte (se houver) ou um skybox personalizado.</translation>
    </message>
    <message>
        <source>Load Skybox from File</source>
        <translation>Carregar skybox de arquivo</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Céu</translation>
    </message>
    <message>
        <source>Default Folder</source>
        <translation>Pasta padrão</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Selecionar pasta de saída</translation>
    </message>
    <message>
        <source>Rendered images will be saved to this folder by default. If you do not choose a folder, they will be saved to your Pictures folder.</source>
        <translation>As imagens renderizadas são salvas por padrão nesta pasta. Sem pasta escolhida, elas vão para a sua pasta Imagens.</translation>
    </message>
    <message>
        <source>A higher compression quality increases the file size but reduces compression artifacts in the video. The export time is unaffected by this setting.</source>
        <translation>Uma qualidade de compressão maior aumenta o tamanho do arquivo, mas reduz os artefatos de compressão do vídeo. O tempo de exportação não depende desta configuração.</translation>
    </message>
    <message>
        <source>The “Lossless” option will export your video as a series of images. To export a video file, please select “Maximum” or lower.</source>
        <translation>A opção “Sem perdas” exporta seu vídeo como uma série de imagens. Para um arquivo de vídeo, escolha “Máxima” ou inferior.</translation>
    </message>
    <message>
        <source>Frames per Second. Takes proportionally longer to render, higher values yield a smoother video.</source>
        <translation>Quadros por segundo. A renderização leva proporcionalmente mais tempo; valores mais altos dão um vídeo mais fluido.</translation>
    </message>
    <message>
        <source>The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: 8000x16000 px;</source>
        <translation>A resolução do panorama: Baixa: 2000x4000 px; Normal: 4000x8000 px; Alta: 8000x16000 px;</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Configurações visuais</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Create Preset</source>
        <translation>Criar predefinição</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Predefinição personalizada</translation>
    </message>
    <message>
        <source>A higher value means more clouds.</source>
        <translation>Um valor mais alto significa mais nuvens.</translation>
    </message>
    <message>
        <source>Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and orthographic projection).</source>
        <translation>Ajusta o campo de visão horizontal. Pode ser usado como zoom (desativado em RV e na projeção ortográfica).</translation>
    </message>
    <message>
        <source>Adjusts the moon and star brightness to increase their visibility and the amount of light in night scenes.</source>
        <translation>Ajusta o brilho da lua e das estrelas para aumentar sua visibilidade e a luz em cenas noturnas.</translation>
    </message>
    <message>
        <source>Allows to control the intensity of colors in the image.</source>
        <translation>Permite controlar a intensidade das cores na imagem.</translation>
    </message>
    <message>
        <source>Ambient Brightness</source>
        <translation>Brilho ambiente</translation>
    </message>
    <message>
        <source>Applies the viewport aspect ratio to render exports.</source>
        <translation>Aplica a proporção da janela de visualização às exportações renderizadas.</translation>
    </message>
    <message>
        <source>Artificial Light Brightness</source>
        <translation>Brilho da luz artificial</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Contraste automático</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>Exposição automática</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Foco automático</translation>
    </message>
    <message>
        <source>Automatic Naming</source>
        <translation>Nomeação automática</translation>
    </message>
    <message>
        <source>Automatic Scale</source>
        <translation>Escala automática</translation>
    </message>
    <message>
        <source>Automatically sets the exposure brightness.</source>
        <translation>Define automaticamente o brilho da exposição.</translation>
    </message>
    <message>
        <source>Automatically sets the focal point to the object at the center of the view (disabled in orthographic projection).</source>
        <translation>Define automaticamente o ponto focal no objeto no centro da vista (desativado na projeção ortográfica).</translation>
    </message>
    <message>
        <source>Bloom</source>
        <translation>Brilho difuso</translation>
    </message>
    <message>
        <source>BluRay</source>
        <translation>Blu-ray</translation>
    </message>
    <message>
        <source>Brightest Point as Sun Direction</source>
        <translation>Ponto mais brilhante como direção do sol</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Câmera</translation>
    </message>
    <message>
        <source>Can be useful for brightening indoor lighting at daylight. Compensates for multi-bounce lighting by adding atmospheric brightness instead.</source>
        <translation>Pode clarear a iluminação interna à luz do dia. Compensa a luz de múltiplos rebatimentos adicionando brilho atmosférico.</translation>
    </message>
    <message>
        <source>Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects is not influenced.</source>
        <translation>Altera o brilho de todas as fontes de luz artificial. O brilho do sol e dos objetos emissivos não é afetado.</translation>
    </message>
    <message>
        <source>Chromatic Aberration</source>
        <translation>Aberração cromática</translation>
    </message>
    <message>
        <source>Cirrus Amount</source>
        <translation>Quantidade de cirros</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpo</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Nuvens</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Temperatura de cor</translation>
    </message>
    <message>
        <source>Compression Quality</source>
        <translation>Qualidade de compressão</translation>
    </message>
    <message>
        <source>Contrails</source>
        <translation>Rastros de condensação</translation>
    </message>
    <message>
        <source>Controls the amount of airplane contrails visible in the sky.</source>
        <translation>Controla a quantidade de rastros de aviões visíveis no céu.</translation>
    </message>
    <message>
        <source>Controls the amount of high-altitude cirrus clouds.</source>
        <translation>Controla a quantidade de cirros de grande altitude.</translation>
    </message>
    <message>
        <source>Controls the cloud variety in space and shape.</source>
        <translation>Controla a variedade das nuvens no espaço e na forma.</translation>
    </message>
    <message>
        <source>Controls the sharpness of the shadows caused by both sun and moon.</source>
        <translation>Controla a nitidez das sombras do sol e da lua.</translation>
    </message>
    <message>
        <source>Controls the visibility of fog and therefore the sun rays scattering through it (disabled in VR).</source>
        <translation>Controla a visibilidade da névoa e, portanto, dos raios de sol que se espalham por ela (desativado em RV).</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>Correções</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densidade</translation>
    </message>
    <message>
        <source>Depth Range</source>
        <translation>Faixa de profundidade</translation>
    </message>
    <message>
        <source>Depth of Field</source>
        <translation>Profundidade de campo</translation>
    </message>
    <message>
        <source>Determines how much light is transmitted through geometry.</source>
        <translation>Determina quanta luz atravessa a geometria.</translation>
    </message>
    <message>
        <source>Determines the amount of outshining for bright objects and lights (disabled in VR).</source>
        <translation>Determina o quanto objetos claros e luzes irradiam brilho (desativado em RV).</translation>
    </message>
    <message>
        <source>Determines the intensity and number of light reflections on the lens (disabled in VR).</source>
        <translation>Determina a intensidade e o número de reflexos de luz na lente (desativado em RV).</translation>
    </message>
    <message>
        <source>Determines the thickness of the outlines.</source>
        <translation>Determina a espessura dos contornos.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Ângulo de direção</translation>
    </message>
    <message>
        <source>Direction from where the wind originates.</source>
        <translation>Direção de onde vem o vento.</translation>
    </message>
    <message>
        <source>Displays a white background without changing the scene&apos;s lighting or reflections.</source>
        <translation>Exibe um fundo branco sem alterar a iluminação ou os reflexos da cena.</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Efeitos</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Enables automatic adjustment of the image histogram for an optimal contrast range.</source>
        <translation>Ajusta automaticamente o histograma da imagem para uma faixa de contraste ideal.</translation>
    </message>
    <message>
        <source>Export Object-ID, Material-ID, Depth Channel and Alpha Channel</source>
        <translation>Exportar ID do objeto, ID do material, canal de profundidade e canal alfa</translation>
    </message>
    <message>
        <source>Exports separate images for easy composition. The background (sky) in the rendered layers is always black.</source>
        <translation>Exporta imagens separadas para facilitar a composição. O fundo (céu) nas camadas renderizadas é sempre preto.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposição</translation>
    </message>
    <message>
        <source>Field of View</source>
        <translation>Campo de visão</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Formato de arquivo</translation>
    </message>
    <message>
        <source>Focal Point</source>
        <translation>Ponto focal</translation>
    </message>
    <message>
        <source>Fog</source>
        <translation>Névoa</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Quadros por segundo</translation>
    </message>
    <message>
        <source>Full HD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Horizonte</translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation>Iluminação</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>JPEG Image (*.jpg)</source>
        <translation>Imagem JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Lens Flare</source>
        <translation>Reflexo de lente</translation>
    </message>
    <message>
        <source>Light View</source>
        <translation>Vista de luz</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sem perdas</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baixa</translation>
    </message>
    <message>
        <source>Lux</source>
        <translation>Lux</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Máximo</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Mínimo</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modo</translation>
    </message>
    <message>
        <source>Moon Size</source>
        <translation>Tamanho da lua</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Desfoque de movimento</translation>
    </message>
    <message>
        <source>Night Sky Brightness</source>
        <translation>Brilho do céu noturno</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normalize the average brightness to the value set below.</source>
        <translation>Normalizar o brilho médio para o valor definido abaixo.</translation>
    </message>
    <message>
        <source>OpenEXR (*.exr)</source>
        <translation>Imagem OpenEXR (*.exr)</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Ortográfica</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Contornos</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspectiva</translation>
    </message>
    <message>
        <source>Polystyrol</source>
        <translation>Isopor</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Imagem PNG (*.png)</translation>
    </message>
    <message>
        <source>Project-wide wind intensity affecting the water, vegetation and clouds.</source>
        <translation>Intensidade do vento em todo o projeto, afetando a água, a vegetação e as nuvens.</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projeção</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Scales the visibility of bright image regions to partially increase or decrease the image contrast.</source>
        <translation>Escala a visibilidade das regiões claras da imagem para aumentar ou diminuir parcialmente o contraste.</translation>
    </message>
    <message>
        <source>Scales the visibility of dark image regions to partially increase or decrease the image contrast.</source>
        <translation>Escala a visibilidade das regiões escuras da imagem para aumentar ou diminuir parcialmente o contraste.</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Seleciona o modo de projeção (desativado em RV, vistas sincronizadas e no editor de vídeo, apenas perspectiva).</translation>
    </message>
    <message>
        <source>Sets the Color temperature in Kelvin.</source>
        <translation>Define a temperatura de cor em kelvin.</translation>
    </message>
    <message>
        <source>Sets the desired brightness. If Auto Exposure is enabled, this is the target image brightness.</source>
        <translation>Define o brilho desejado. Com a exposição automática ativada, é o brilho alvo da imagem.</translation>
    </message>
    <message>
        <source>Shadow Sharpness</source>
        <translation>Nitidez das sombras</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Simulates a color shift caused by optical dispersion. Slightly decreases image sharpness.</source>
        <translation>Simula um deslocamento de cor causado pela dispersão óptica. Reduz levemente a nitidez da imagem.</translation>
    </message>
    <message>
        <source>Simulates a keyhole effect filter. This results in a darkening towards the image corners.</source>
        <translation>Simula um filtro de efeito buraco de fechadura. Os cantos da imagem escurecem.</translation>
    </message>
    <message>
        <source>Simulates blur caused by the length of time the camera shutter is open, multiplied by motion (disabled in VR).</source>
        <translation>Simula o desfoque causado pelo tempo de abertura do obturador, multiplicado pelo movimento (desativado em RV).</translation>
    </message>
    <message>
        <source>Skybox</source>
        <translation>Caixa de céu</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origem</translation>
    </message>
    <message>
        <source>Specifies the rotation of the horizon background.</source>
        <translation>Especifica a rotação do fundo do horizonte.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Sun Brightness</source>
        <translation>Brilho do sol</translation>
    </message>
    <message>
        <source>Targa File (*.tga)</source>
        <translation>Arquivo Targa (*.tga)</translation>
    </message>
    <message>
        <source>The amount of blurriness for objects located at the near and far side of the focal point (disabled in VR and orthographic projection).</source>
        <translation>O desfoque dos objetos antes e depois do ponto focal (desativado em RV e na projeção ortográfica).</translation>
    </message>
    <message>
        <source>The average brightness value of the skybox.</source>
        <translation>O brilho médio da caixa de céu.</translation>
    </message>
    <message>
        <source>The distance at which objects appear sharp (disabled in orthographic projection).</source>
        <translation>A distância na qual os objetos aparecem nítidos (desativado na projeção ortográfica).</translation>
    </message>
    <message>
        <source>The height at which the fog dissipates.</source>
        <translation>A altura na qual a névoa se dissipa.</translation>
    </message>
    <message>
        <source>The latitude cloud offset.</source>
        <translation>O deslocamento das nuvens em latitude.</translation>
    </message>
    <message>
        <source>The longitude cloud offset.</source>
        <translation>O deslocamento das nuvens em longitude.</translation>
    </message>
    <message>
        <source>The maximum Light View intensity (red).</source>
        <translation>A intensidade máxima da vista de luz (vermelho).</translation>
    </message>
    <message>
        <source>The maximum distance from the camera that is encoded as black in the depth image.</source>
        <translation>A distância máxima da câmera codificada como preto na imagem de profundidade.</translation>
    </message>
    <message>
        <source>The minimum Light View intensity (blue).</source>
        <translation>A intensidade mínima da vista de luz (azul).</translation>
    </message>
    <message>
        <source>The size of the moon in the sky. 100% equals the real moon size.</source>
        <translation>O tamanho da lua no céu. 100% equivale ao tamanho real da lua.</translation>
    </message>
    <message>
        <source>This value regulates the brightness of the sun and affects the contrast of the sun shadows.</source>
        <translation>Este valor regula o brilho do sol e afeta o contraste das sombras do sol.</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmissão</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Dois pontos</translation>
    </message>
    <message>
        <source>Ultra HD</source>
        <translation>Ultra HD</translation>
    </message>
    <message>
        <source>Use Viewport Aspect Ratio</source>
        <translation>Usar a proporção da janela de visualização</translation>
    </message>
    <message>
        <source>Variety</source>
        <translation>Variedade</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Vinheta</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light source in Vistrel with the sun direction in your skybox.</source>
        <translation>Quando ativo, o sol fica no ponto mais brilhante da caixa de céu. Assim, a luz do sol no Vistrel se alinha à direção do sol na sua caixa de céu.</translation>
    </message>
    <message>
        <source>When enabled, the default folder is used when rendering images; file name includes a timestamp.</source>
        <translation>Quando ativado, as imagens renderizadas vão para a pasta padrão; o nome do arquivo inclui data e hora.</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Fundo branco</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Branco</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Vento</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Janela</translation>
    </message>
    <message>
        <source>lx</source>
        <translation>lx</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Screenshot</source>
        <translation>Salvar captura de tela</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Panorama</source>
        <translation>Salvar panorama</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Standalone</source>
        <translation>Salvar versão independente</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Load VUR</source>
        <translation>Carregar VUR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Update World</source>
        <translation>Atualizar mundo</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Exporting Images...</source>
        <translation>Exportando imagens...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Select output directory</source>
        <translation>Selecionar pasta de saída</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Capturing...</source>
        <translation>Capturando...</translation>
    </message>
</context>
<context>
    <name>UploadManagementView</name>
    <message>
        <source>Uploads need the maker&apos;s web services, and this installation has no address for them (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host): nothing can be uploaded or listed from the cloud. Set the services&apos; address and start Vistrel again.</source>
        <translation>Os envios precisam dos serviços web do fabricante, e esta instalação não tem endereço para eles (a configuração VISTREL_HOST_PRODUCTION_API indica um host provisório): nada pode ser enviado para a nuvem nem listado a partir dela. Defina o endereço dos serviços e inicie o Vistrel novamente.</translation>
    </message>
    <message>
        <source>Manage Uploads</source>
        <translation>Gerenciar envios</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Prévia</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Agrupar por</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projeto</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>View panorama in browser</source>
        <translation>Ver panorama no navegador</translation>
    </message>
    <message>
        <source>Upload panorama to cloud</source>
        <translation>Enviar panorama para a nuvem</translation>
    </message>
    <message>
        <source>Fly to panorama position</source>
        <translation>Voar até a posição do panorama</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Remover panorama da nuvem …</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Excluir panorama ...</translation>
    </message>
    <message>
        <source>Do more ...</source>
        <translation>Mais ...</translation>
    </message>
    <message>
        <source>Panoramas</source>
        <translation>Panoramas</translation>
    </message>
    <message>
        <source>Web Standalones</source>
        <translation>Versões autônomas web</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RenderViewMenu</name>
    <message>
        <source>Standard Views</source>
        <translation>Vistas padrão</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Frente</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Fundos</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Topo</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Redefinir o sol</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Caminhar / Voar</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Captura de tela</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Thank you for your Feedback</source>
        <translation>Obrigado pelo seu feedback</translation>
    </message>
    <message>
        <source>Your feedback was successfully submitted. The Customer Service team will take care of your request and get back to you.</source>
        <translation>Seu feedback foi enviado. Nossa equipe de atendimento cuidará da sua solicitação e responderá a você.</translation>
    </message>
    <message>
        <source>Feel free to close this window</source>
        <translation>Você pode fechar esta janela</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Base de conhecimento</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Perguntas frequentes</translation>
    </message>
    <message>
        <source>Include Logfiles</source>
        <translation>Incluir arquivos de log</translation>
    </message>
    <message>
        <source>Describe your issue</source>
        <translation>Descreva seu problema</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
</context>
<context>
    <name>FirstTips</name>
    <message>
        <source>How To Get Started</source>
        <translation>Como começar</translation>
    </message>
    <message>
        <source>First Steps</source>
        <translation>Primeiros passos</translation>
    </message>
    <message>
        <source>Open the Vistrel toolbar</source>
        <translation>Abrir a barra de ferramentas do Vistrel</translation>
    </message>
    <message>
        <source>Right click the tool area and open the Vistrel toolbar.</source>
        <translation>Clique com o botão direito na área de ferramentas e abra a barra de ferramentas do Vistrel.</translation>
    </message>
    <message>
        <source>Start Vistrel</source>
        <translation>Iniciar o Vistrel</translation>
    </message>
    <message>
        <source>Click the Start button to open the Vistrel Render Window.</source>
        <translation>Clique em Iniciar para abrir a janela de renderização do Vistrel.</translation>
    </message>
    <message>
        <source>Starting point</source>
        <translation>Ponto de partida</translation>
    </message>
    <message>
        <source>In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed.</source>
        <translation>Na janela de renderização você começa no modo inicial. A barra de ferramentas pode ser recolhida.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navegação</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mover</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Caminhar / Voar</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Girar</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Órbita</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Hora do dia</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Não mostrar novamente</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>In the host&apos;s window, the Vistrel toolbar lies below the menu bar; its commands are also in the Extensions menu, under Vistrel.</source>
        <translation>Na janela do host, a barra de ferramentas do Vistrel fica abaixo da barra de menus; seus comandos também estão no menu Extensões, em Vistrel.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Espaço&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainViewHelp</name>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Home Mode</source>
        <translation>Modo inicial</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gerenciamento de vistas</translation>
    </message>
    <message>
        <source>Mode Specific Controls</source>
        <translation>Controles do modo</translation>
    </message>
    <message>
        <source>Previous / Next Favorite View</source>
        <translation>Vista favorita anterior / próxima</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Criar vista</translation>
    </message>
    <message>
        <source>Use the &quot;Create View&quot; button to create a view that captures Vistrel&apos;s current camera position and orientation.</source>
        <translation>Use o botão “Criar vista” para criar uma vista que guarda a posição e a orientação atuais da câmera do Vistrel.</translation>
    </message>
    <message>
        <source>Favorite Views</source>
        <translation>Vistas favoritas</translation>
    </message>
    <message>
        <source>Favorite views can be selected all at once in the Batch Rendering dialog. They can also be switched between in Exe Standalones.</source>
        <translation>As vistas favoritas podem ser selecionadas todas de uma vez na janela Renderização em lote. Nos executáveis independentes também é possível alternar entre elas.</translation>
    </message>
    <message>
        <source>Link Presets</source>
        <translation>Vincular predefinições</translation>
    </message>
    <message>
        <source>Each view can be linked to a Preset from the Visual Settings window. This makes it easy to reproduce a rendered image at a later date.</source>
        <translation>Cada vista pode ser vinculada a uma predefinição da janela Configurações visuais. Assim é fácil reproduzir depois uma imagem renderizada.</translation>
    </message>
    <message>
        <source>Walk-through</source>
        <translation>Passeio</translation>
    </message>
    <message>
        <source>Collapse the toolbar with the arrow icon to present your project without distracting elements.</source>
        <translation>Recolha a barra de ferramentas com o ícone de seta para apresentar seu projeto sem elementos que distraiam.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controles</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Básico</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mover</translation>
    </message>
    <message>
        <source>Fly Up / Down</source>
        <translation>Voar para cima / baixo</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Caminhar / Voar</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Espaço&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Girar</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbitar</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Deslocar</translation>
    </message>
    <message>
        <source>Teleport</source>
        <translation>Teletransportar</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Hora do dia</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avançado</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fechar janela</translation>
    </message>
    <message>
        <source>&lt;b&gt;Esc&lt;/b&gt;</source>
        <translation>&lt;b&gt;Esc&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Move Fast</source>
        <translation>Mover rápido</translation>
    </message>
    <message>
        <source>Move Faster</source>
        <translation>Mover mais rápido</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ctrl&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ctrl&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Standard Views</source>
        <translation>Vistas padrão</translation>
    </message>
    <message>
        <source>Solar Angle</source>
        <translation>Ângulo solar</translation>
    </message>
    <message>
        <source>Solar Rotation</source>
        <translation>Rotação solar</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Redefinir o sol</translation>
    </message>
    <message>
        <source>&lt;b&gt;Home&lt;/b&gt;</source>
        <translation>&lt;b&gt;Home&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>Menu de contexto</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barra de ferramentas</translation>
    </message>
    <message>
        <source>Application Modes</source>
        <translation>Modos do aplicativo</translation>
    </message>
    <message>
        <source>Changing the mode will open up a side panel providing contextual functionality.</source>
        <translation>Mudar o modo abre um painel lateral com funções contextuais.</translation>
    </message>
    <message>
        <source>Toggles</source>
        <translation>Alternadores</translation>
    </message>
    <message>
        <source>The toggle buttons are context sensitive. Some of them will be disabled in certain application modes.</source>
        <translation>Os botões alternadores dependem do contexto. Alguns ficam desativados em certos modos do aplicativo.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>The settings allow you to change the preferences for the renderer window or for its currently displayed image.</source>
        <translation>As configurações permitem alterar as preferências da janela de renderização ou da imagem exibida.</translation>
    </message>
    <message>
        <source>Get Help</source>
        <translation>Obter ajuda</translation>
    </message>
    <message>
        <source>Side Panel</source>
        <translation>Painel lateral</translation>
    </message>
    <message>
        <source>You can always enable the help by clicking on the upper right corner of the toolbar or with the {0} key.</source>
        <translation>Você sempre pode ativar a ajuda clicando no canto superior direito da barra de ferramentas ou com a tecla {0}.</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Base de conhecimento</translation>
    </message>
    <message>
        <source>Visit our {0} to learn more about Vistrel functions.</source>
        <translation>Visite nossa {0} para saber mais sobre as funções do Vistrel.</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Comunidade</translation>
    </message>
    <message>
        <source>Visit our {0} to get more information or to take advantage of the shared knowledge of power users.</source>
        <translation>Visite nossa {0} para obter mais informações ou aproveitar o conhecimento de usuários experientes.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espaço</translation>
    </message>
</context>
<context>
    <name>MaterialsView</name>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>Vistrel Material Editor</source>
        <translation>Editor de materiais do Vistrel</translation>
    </message>
    <message>
        <source>Select a material to edit it.</source>
        <translation>Selecione um material para editá-lo.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Self-Illumination</source>
        <translation>Autoiluminação</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Luminância</translation>
    </message>
    <message>
        <source>cd/m²</source>
        <translation>cd/m²</translation>
    </message>
    <message>
        <source>The color of the emitted light. Try to select a color similair to the material&apos;s albedo color.</source>
        <translation>A cor da luz emitida. Tente escolher uma cor parecida com a cor de albedo do material.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Carpet Settings</source>
        <translation>Configurações do carpete</translation>
    </message>
    <message>
        <source>Controls the maximum height of the carpet fibers, the density increases with the height.</source>
        <translation>Controla a altura máxima das fibras do carpete; a densidade aumenta com a altura.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Controls the variation of the carpet fibres regarding height and size.</source>
        <translation>Controla a variação das fibras do carpete em altura e tamanho.</translation>
    </message>
    <message>
        <source>Height Variation</source>
        <translation>Variação de altura</translation>
    </message>
    <message>
        <source>Grass Settings</source>
        <translation>Configurações da grama</translation>
    </message>
    <message>
        <source>Controls the maximum height of the grass blades, the density increases with the height.</source>
        <translation>Controla a altura máxima das folhas de grama; a densidade aumenta com a altura.</translation>
    </message>
    <message>
        <source>Controls the variation of the grass blades regarding height and size.</source>
        <translation>Controla a variação das folhas de grama em altura e tamanho.</translation>
    </message>
    <message>
        <source>Albedo</source>
        <translation>Albedo (cor base)</translation>
    </message>
    <message>
        <source>Allows for image-based albedo color values.</source>
        <translation>Permite valores de cor de albedo baseados em imagem.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textura</translation>
    </message>
    <message>
        <source>According to physically based rendering, the albedo is a measure of the diffuse reflectance and can be interpreted as the object&apos;s color. Reference average sRGB (brightness) values are:</source>
        <translation>Na renderização baseada em física, o albedo mede a refletância difusa e pode ser entendido como a cor do objeto. Valores médios sRGB (brilho) de referência:</translation>
    </message>
    <message>
        <source>The tint color works as a per-channel multiplier for the albedo texture.</source>
        <translation>A cor de tonalidade atua como multiplicador por canal da textura de albedo.</translation>
    </message>
    <message>
        <source>Tint Color</source>
        <translation>Cor de tonalidade</translation>
    </message>
    <message>
        <source>Allows blending between the albdeo texture and color.</source>
        <translation>Permite mesclar a textura e a cor de albedo.</translation>
    </message>
    <message>
        <source>Image Fade</source>
        <translation>Esmaecimento da imagem</translation>
    </message>
    <message>
        <source>Height Map</source>
        <translation>Mapa de altura</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>Mapa de relevo</translation>
    </message>
    <message>
        <source>Normal map</source>
        <translation>Mapa de normais</translation>
    </message>
    <message>
        <source>Displacement map</source>
        <translation>Mapa de deslocamento</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Usar albedo</translation>
    </message>
    <message>
        <source>Controls texture-based modifications of the surface orientation, giving the illusion of height variation.</source>
        <translation>Controla modificações da orientação da superfície baseadas em textura, dando a ilusão de variação de altura.</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Quantidade</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>Reflections</source>
        <translation>Reflexos</translation>
    </message>
    <message>
        <source>Allows specifying roughness values across the surface by providing a grayscale texture where high values (white) indicate a high roughness.</source>
        <translation>Permite definir a rugosidade na superfície com uma textura em tons de cinza, em que valores altos (branco) indicam alta rugosidade.</translation>
    </message>
    <message>
        <source>Defines the amount of microscopic surface structure that affects the sharpness of reflections.</source>
        <translation>Define a quantidade de estrutura microscópica da superfície que afeta a nitidez dos reflexos.</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rugosidade</translation>
    </message>
    <message>
        <source>Controls the material&apos;s Fresnel properties. At 100% the material is metallic, at 0% it is non-metallic. All other values do not occur in reality.</source>
        <translation>Controla as propriedades de Fresnel do material. Em 100% o material é metálico, em 0% não metálico. Os demais valores não ocorrem na realidade.</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>Metálico</translation>
    </message>
    <message>
        <source>Controls the Fresnel intensity at 0° incident angle for non-metals. Most real surfaces have a value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at 30%.</source>
        <translation>Controla a intensidade de Fresnel a 0° de incidência para não metais. A maioria das superfícies reais fica perto de 50%. A cerâmica fica em 70%, os valores mais baixos, para líquidos opacos (leite) e teflon, em 30%.</translation>
    </message>
    <message>
        <source>Specular</source>
        <translation>Especular</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Cutout-Transparency</source>
        <translation>Transparência de recorte</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Transmitância</translation>
    </message>
    <message>
        <source>Sets how opaque each part of the surface is, from the texture.</source>
        <translation>Permite definir valores de opacidade variáveis na superfície.</translation>
    </message>
    <message>
        <source>Blurs the background based on the material roughness.</source>
        <translation>Desfoca o fundo de acordo com a rugosidade do material.</translation>
    </message>
    <message>
        <source>Frosted Glass</source>
        <translation>Vidro fosco</translation>
    </message>
    <message>
        <source>Controls the amount of light that is absorbed when traveling through the material. Reflections are not affected. Window glass should be roughly 9%.</source>
        <translation>Controla quanta luz é absorvida ao atravessar o material. Os reflexos não são afetados. O vidro de janela deve ficar em cerca de 9%.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Defines how much a light ray is being bent towards the surface normal when entering the material.</source>
        <translation>Define o quanto um raio de luz se desvia em direção à normal da superfície ao entrar no material.</translation>
    </message>
    <message>
        <source>Refractive Index</source>
        <translation>Índice de refração</translation>
    </message>
    <message>
        <source>Filters the light behind the glass, but does not affect the shadow color.</source>
        <translation>Filtra a luz atrás do vidro, mas não altera a cor da sombra.</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Água</translation>
    </message>
    <message>
        <source>Describes dirt particles or water turbidity, white translates as clear water.</source>
        <translation>Descreve partículas de sujeira ou turbidez da água; o branco equivale a água limpa.</translation>
    </message>
    <message>
        <source>Water Color</source>
        <translation>Cor da água</translation>
    </message>
    <message>
        <source>Wind Settings</source>
        <translation>Configurações de vento</translation>
    </message>
    <message>
        <source>Overrides the global wind settings, located in &apos;Visual Settings&apos;.</source>
        <translation>Substitui as configurações globais de vento de “Configurações visuais”.</translation>
    </message>
    <message>
        <source>Override Global Wind Settings</source>
        <translation>Substituir as configurações globais de vento</translation>
    </message>
    <message>
        <source>Defines the speed of the water movement.</source>
        <translation>Define a velocidade do movimento da água.</translation>
    </message>
    <message>
        <source>Defines the direction on the horizontal plane.</source>
        <translation>Define a direção no plano horizontal.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Ângulo de direção</translation>
    </message>
    <message>
        <source>Wave Settings</source>
        <translation>Configurações de ondas</translation>
    </message>
    <message>
        <source>The height of the waves.</source>
        <translation>A altura das ondas.</translation>
    </message>
    <message>
        <source>The scale/tiling of the waves.</source>
        <translation>A escala ou repetição das ondas.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Detail Settings</source>
        <translation>Configurações de detalhes</translation>
    </message>
    <message>
        <source>Defines the  brightness of the sun light&apos;s caustics on the ground surface.</source>
        <translation>Define o brilho das cáusticas da luz do sol no fundo.</translation>
    </message>
    <message>
        <source>Caustics Intensity</source>
        <translation>Intensidade das cáusticas</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Lote</translation>
    </message>
    <message>
        <source>Imported Texture Path...</source>
        <translation>Caminho das texturas importadas...</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materiais</translation>
    </message>
</context>
<context>
    <name>MaterialsTextureView</name>
    <message>
        <source>Image</source>
        <translation>Imagem</translation>
    </message>
    <message>
        <source>Allows brightness reduction of the texture.</source>
        <translation>Permite reduzir o brilho da textura.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Inverts the texture&apos;s color</source>
        <translation>Inverte a cor da textura</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Invertida</translation>
    </message>
    <message>
        <source>Controls the scaling and orientation. When inactive, the original texture transformation provided by the CAD will be used.</source>
        <translation>Controla a escala e a orientação. Quando inativo, usa-se a transformação de textura original fornecida pelo CAD.</translation>
    </message>
    <message>
        <source>Explicit Texture Transformation</source>
        <translation>Transformação de textura explícita</translation>
    </message>
    <message>
        <source>Width of the texture.</source>
        <translation>Largura da textura.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height of the texture.</source>
        <translation>Altura da textura.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Angle of rotation applied to the texture.</source>
        <translation>Ângulo de rotação aplicado à textura.</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotação</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Cancel assets download</source>
        <translation>Cancelar o download dos recursos</translation>
    </message>
    <message>
        <source>Refreshing Assets ...</source>
        <translation>Atualizando recursos ...</translation>
    </message>
    <message>
        <source>The asset library cannot load its assets: this installation has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). Set the services&apos; address and start Vistrel again.</source>
        <translation>A biblioteca de recursos não pode carregar seus recursos: esta instalação não tem endereço para os serviços web do fabricante (a configuração VISTREL_HOST_PRODUCTION_API indica um host provisório). Defina o endereço dos serviços e inicie o Vistrel novamente.</translation>
    </message>
    <message>
        <source>The asset library could not load its assets: %1. Check the connection to the maker&apos;s web services and open the asset library again.</source>
        <translation>A biblioteca de recursos não conseguiu carregar seus recursos: %1. Verifique a conexão com os serviços web do fabricante e abra a biblioteca novamente.</translation>
    </message>
    <message>
        <source>Assets downloaded before stay usable with &quot;Offline Asset Library&quot;.</source>
        <translation>Os recursos baixados antes continuam utilizáveis com “Biblioteca de recursos offline”.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Biblioteca de recursos offline</translation>
    </message>
    <message>
        <source>To use offline assets, please select a directory where the downloaded Vistrel assets should be located.</source>
        <translation>Para usar recursos offline, selecione uma pasta onde os recursos do Vistrel baixados devem ficar.</translation>
    </message>
    <message>
        <source>Do you want to download the latest version of all Vistrel Assets, now? Assets pre-existing in the desination folder will be updated. This could take a while.</source>
        <translation>Deseja baixar agora a versão mais recente de todos os recursos do Vistrel? Os recursos já existentes na pasta de destino serão atualizados. Isso pode levar algum tempo.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Baixar</translation>
    </message>
    <message>
        <source>Use Existing</source>
        <translation>Usar os existentes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Asset Storage Location</source>
        <translation>Local dos recursos</translation>
    </message>
    <message>
        <source>Downloading Assets…</source>
        <translation>Baixando recursos…</translation>
    </message>
</context>
<context>
    <name>AssetView</name>
    <message>
        <source>Vistrel Asset Library</source>
        <translation>Biblioteca de recursos do Vistrel</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Biblioteca de recursos offline</translation>
    </message>
</context>
<context>
    <name>VistrelCore</name>
    <message>
        <source>%1 is still running. Stop it and close the window, or keep it going?</source>
        <translation>%1 ainda está em andamento. Pará-lo e fechar a janela, ou deixá-lo continuar?</translation>
    </message>
    <message>
        <source>Close Vistrel</source>
        <translation>Fechar o Vistrel</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Parar e fechar</translation>
    </message>
    <message>
        <source>Keep Going</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>Vistrel::Panorama</name>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>“{}” na sua pasta Imagens ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>“{}” na pasta {}</translation>
    </message>
</context>
</TS>
