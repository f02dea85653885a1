<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>ImportedTexturePath</name>
    <message>
        <source>Imported Texture Path</source>
        <translation>Ruta de las texturas importadas</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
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
        <translation>Modo inicio</translation>
    </message>
    <message>
        <source>Collaborative Annotation</source>
        <translation>Anotaciones colaborativas</translation>
    </message>
    <message>
        <source>BIM Mode</source>
        <translation>Modo BIM</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestión de vistas</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Editor de vídeo</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Captura de pantalla</translation>
    </message>
    <message>
        <source>Create a rendering of the current Vistrel view.</source>
        <translation>Crear un renderizado de la vista actual de Vistrel.</translation>
    </message>
    <message>
        <source>Batch Rendering</source>
        <translation>Renderizado por lotes</translation>
    </message>
    <message>
        <source>Create a Batch Rendering of multiple images, mono or stereo panoramas in a row.</source>
        <translation>Crear un renderizado por lotes de varias imágenes y panoramas mono o estéreo seguidos.</translation>
    </message>
    <message>
        <source>Mono Panorama</source>
        <translation>Panorama mono</translation>
    </message>
    <message>
        <source>Create a 360° image of your current position.</source>
        <translation>Crear una imagen de 360° de su posición actual.</translation>
    </message>
    <message>
        <source>Stereo Panorama</source>
        <translation>Panorama estéreo</translation>
    </message>
    <message>
        <source>Create a 360° stereo image for Google Cardboard.</source>
        <translation>Crear una imagen estéreo de 360° para Google Cardboard.</translation>
    </message>
    <message>
        <source>Exe Standalone</source>
        <translation>Versión independiente exe</translation>
    </message>
    <message>
        <source>Export the current project as an executable standalone. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Exportar el proyecto actual como versión independiente ejecutable. Así puede compartirlo, incluso con quien no tenga Vistrel ni su software CAD.</translation>
    </message>
    <message>
        <source>Web Standalone</source>
        <translation>Versión independiente web</translation>
    </message>
    <message>
        <source>Export the current project to the web. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Exportar el proyecto actual a la web. Así puede compartirlo, incluso con quien no tenga Vistrel ni su software CAD.</translation>
    </message>
    <message>
        <source>Minimap</source>
        <translation>Minimapa</translation>
    </message>
    <message>
        <source>Toggle the interactive minimap</source>
        <translation>Mostrar u ocultar el minimapa interactivo</translation>
    </message>
    <message>
        <source>Safe Frame</source>
        <translation>Marco seguro</translation>
    </message>
    <message>
        <source>Limit the visible area to the projected rendering result</source>
        <translation>Limitar el área visible al resultado del renderizado proyectado</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Selecciona la proyección (desactivado para VR, vistas sincronizadas y el editor de vídeo: solo perspectiva).</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspectiva</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Dos puntos</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Ortográfica</translation>
    </message>
    <message>
        <source>Fly Mode</source>
        <translation>Modo vuelo</translation>
    </message>
    <message>
        <source>Walk Mode</source>
        <translation>Modo caminar</translation>
    </message>
    <message>
        <source>Navigation Mode</source>
        <translation>Modo de navegación</translation>
    </message>
    <message>
        <source>Choose whether to walk or fly through your scene.</source>
        <translation>Elija si quiere caminar o volar por su escena.</translation>
    </message>
    <message>
        <source>VR Headset</source>
        <translation>Casco VR</translation>
    </message>
    <message>
        <source>Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed Reality Headsets.</source>
        <translation>Active su casco de realidad virtual (VR). Vistrel es compatible con HTC Vive, Oculus Rift y los cascos Windows Mixed Reality.</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Ajustes visuales</translation>
    </message>
    <message>
        <source>Open the Vistrel Visual Settings window</source>
        <translation>Abrir la ventana Ajustes visuales de Vistrel</translation>
    </message>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Ajustes de ventana de Vistrel</translation>
    </message>
    <message>
        <source>Open the Vistrel Window Settings</source>
        <translation>Abrir los ajustes de ventana de Vistrel</translation>
    </message>
    <message>
        <source>Help Panel</source>
        <translation>Panel de ayuda</translation>
    </message>
    <message>
        <source>Toggle a sidebar containing contextual help information </source>
        <translation>Mostrar u ocultar una barra lateral con ayuda contextual </translation>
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
        <translation>Este panel aún no forma parte de esta versión de Vistrel.</translation>
    </message>
</context>
<context>
    <name>QFrame</name>
    <message>
        <source>Loading…</source>
        <translation>Cargando…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An error occurred while trying to send your feedback. Make sure your internet connection is working and your proxy server is configured correctly in the General Settings window. If the problem persist please contact </source>
        <translation>Se produjo un error al enviar sus comentarios. Compruebe su conexión a Internet y la configuración del proxy en la ventana Ajustes generales. Si el problema continúa, póngase en contacto con </translation>
    </message>
    <message>
        <source> directly.</source>
        <translation> directamente.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Move Light</source>
        <translation>Mover luz</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Sin título]</translation>
    </message>
    <message>
        <source>Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may not be able to properly access and display the standalone once it&apos;s uploaded.

Do you want to continue the upload?</source>
        <translation>Su subida ({0} MB) supera el tamaño recomendado de {1} MB. Puede que algunos usuarios no consigan abrir y mostrar bien la versión independiente una vez subida.

¿Desea continuar con la subida?</translation>
    </message>
    <message>
        <source>The uploaded web standalone was not deleted.</source>
        <translation>La versión independiente web subida no se eliminó.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
    <message>
        <source>Login failed please check your username and password</source>
        <translation>Error al iniciar sesión: compruebe su nombre de usuario y su contraseña</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Ayer</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 días</translation>
    </message>
    <message>
        <source>NO PANORAMA&lt;br&gt;SELECTED</source>
        <translation>NINGUNA PANORÁMICA&lt;br&gt;SELECCIONADA</translation>
    </message>
    <message>
        <source>No Panorama Selected&lt;br&gt;Use CTRL and/or SHIFT to select more than one panorama</source>
        <translation>Ninguna panorámica seleccionada&lt;br&gt;Use CTRL o MAYÚS para seleccionar más de una panorámica</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>píxeles</translation>
    </message>
    <message>
        <source>Selected Panoramas:</source>
        <translation>Panorámicas seleccionadas:</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorámica</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Subiendo…</translation>
    </message>
    <message>
        <source>Deleting from cloud...</source>
        <translation>Borrando de la nube...</translation>
    </message>
    <message>
        <source>Delete panorama?</source>
        <translation>¿Borrar la panorámica?</translation>
    </message>
    <message>
        <source>Delete panoramas?</source>
        <translation>¿Borrar las panorámicas?</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Imagen JPEG</translation>
    </message>
    <message>
        <source>Save panorama as file...</source>
        <translation>Guardar la panorámica como archivo...</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Borrar la panorámica ...</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Copiar la dirección del enlace</translation>
    </message>
    <message>
        <source>Copy QR code</source>
        <translation>Copiar el código QR</translation>
    </message>
    <message>
        <source>Save QR code as file...</source>
        <translation>Guardar el código QR como archivo...</translation>
    </message>
    <message>
        <source>Save QR code</source>
        <translation>Guardar el código QR</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Quitar la panorámica de la nube …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Excepción</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>El panorama se ha guardado como {}. La ventana «Gestionar subidas» lo muestra.</translation>
    </message>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>La captura de pantalla se ha guardado como {}.</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>«{}» en su carpeta Imágenes ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>«{}» en la carpeta {}</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Guardado como %1</translation>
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
        <translation>Progreso</translation>
    </message>
</context>
<context>
    <name>StandaloneItem</name>
    <message>
        <source>Uploaded</source>
        <translation>Subido</translation>
    </message>
</context>
<context>
    <name>UserAccountsLoginWindow</name>
    <message>
        <source>User Account (Login)</source>
        <translation>Cuenta de usuario (iniciar sesión)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nombre de usuario</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Not registered? Ask your administrator to add an account in the Customer Center.</source>
        <translation>¿No está registrado? Pida a su administrador que cree una cuenta en el Centro de clientes.</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>gris</translation>
    </message>
    <message>
        <source>here</source>
        <translation>aquí</translation>
    </message>
    <message>
        <source>link</source>
        <translation>enlace</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
</context>
<context>
    <name>Vistrel::Api</name>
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
<context>
    <name>Vistrel::Commands</name>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>La captura de pantalla se ha guardado como {}.</translation>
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
        <source>Save Screenshot</source>
        <translation>Guardar captura de pantalla</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Capturando...</translation>
    </message>
    <message>
        <source>the first view</source>
        <translation>la primera vista</translation>
    </message>
    <message>
        <source>Batch rendering stopped at &quot;{}&quot;: {}</source>
        <translation>El renderizado por lotes se detuvo en «{}»: {}</translation>
    </message>
</context>
<context>
    <name>Vistrel::File</name>
    <message>
        <source>invalid
Texture</source>
        <translation>textura
no válida</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui</name>
    <message>
        <source>[Untitled]</source>
        <translation>[Sin título]</translation>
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
        <translation>Versión de Vistrel</translation>
    </message>
    <message>
        <source>Renderer version</source>
        <translation>Versión del renderizador</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Fecha de compilación</translation>
    </message>
    <message>
        <source>License acknowledgement</source>
        <translation>Reconocimiento de licencias</translation>
    </message>
    <message>
        <source>Check for new version</source>
        <translation>Buscar una nueva versión</translation>
    </message>
    <message>
        <source>Visit download area</source>
        <translation>Visitar el área de descargas</translation>
    </message>
    <message>
        <source>User Account (Login)</source>
        <translation>Cuenta de usuario (iniciar sesión)</translation>
    </message>
    <message>
        <source>User Account (Logout)</source>
        <translation>Cuenta de usuario (cerrar sesión)</translation>
    </message>
    <message>
        <source>Send Personalized Usage Data</source>
        <translation>Enviar datos de uso personalizados</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Contrato de licencia de usuario final</translation>
    </message>
    <message>
        <source>For more information please read our {0}</source>
        <translation>Para más información, lea nuestro {0}</translation>
    </message>
    <message>
        <source>Vistrel License</source>
        <translation>Licencia de Vistrel</translation>
    </message>
    <message>
        <source>About Vistrel</source>
        <translation>Acerca de Vistrel</translation>
    </message>
    <message>
        <source>This build sends no usage data.</source>
        <translation>Esta versión no envía datos de uso.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::BatchRendering</name>
    <message>
        <source>Batch Rendering</source>
        <translation>Renderizado por lotes</translation>
    </message>
    <message>
        <source>Render Images</source>
        <translation>Renderizar imágenes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Select all in project</source>
        <translation>Seleccionar todo en el proyecto</translation>
    </message>
    <message>
        <source>Select favorites in project</source>
        <translation>Seleccionar favoritos en el proyecto</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::Feedback::Feedback</name>
    <message>
        <source>1. I started Vistrel with…</source>
        <translation>1. Inicié Vistrel con…</translation>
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
        <translation>Nombre</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Asunto</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>p. ej.</translation>
    </message>
    <message>
        <source>e.g. render image</source>
        <translation>p. ej. renderizar imagen</translation>
    </message>
    <message>
        <source>Sending Feedback…</source>
        <translation>Enviando comentarios…</translation>
    </message>
    <message>
        <source>Your feedback cannot be sent from this installation: it has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What you wrote stays in this form; you can also send it to </source>
        <translation>Sus comentarios no se pueden enviar desde esta instalación: no tiene dirección para los servicios web del fabricante (el ajuste VISTREL_HOST_PRODUCTION_API indica un host de marcador de posición). Lo que ha escrito se queda en este formulario; también puede enviarlo a </translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::FirstTips</name>
    <message>
        <source>Welcome to Vistrel {0}</source>
        <translation>Bienvenido a Vistrel {0}</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::GeneralSettingsView</name>
    <message>
        <source>General Settings</source>
        <translation>Ajustes generales</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Renderizado</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Hardware Features</source>
        <translation>Funciones de hardware</translation>
    </message>
    <message>
        <source>Auto Resolution</source>
        <translation>Resolución automática</translation>
    </message>
    <message>
        <source>Auto Upsampling</source>
        <translation>Escalado automático</translation>
    </message>
    <message>
        <source>Grass/Carpet Rendering</source>
        <translation>Renderizado de hierba y moqueta</translation>
    </message>
    <message>
        <source>Restmode</source>
        <translation>Modo reposo</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Rendimiento</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Proxy can be configured in:</source>
        <translation>El proxy se configura en:</translation>
    </message>
    <message>
        <source>the system&apos;s network settings (or the http_proxy and https_proxy variables)</source>
        <translation>la configuración de red del sistema (o las variables http_proxy y https_proxy)</translation>
    </message>
    <message>
        <source>Any available Proxy configuration will be activated upon Application Startup.</source>
        <translation>Cualquier configuración de proxy disponible se activará al iniciar la aplicación.</translation>
    </message>
    <message>
        <source>Get notified whenever a new preview version is released</source>
        <translation>Recibir un aviso con cada nueva versión preliminar</translation>
    </message>
    <message>
        <source>Show First Steps or Latest Changes Window</source>
        <translation>Mostrar la ventana Primeros pasos o Novedades</translation>
    </message>
    <message>
        <source>Suppress Critical Graphics Driver Warnings</source>
        <translation>Suprimir advertencias críticas del controlador gráfico</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the native window resolution will be used. This has no effect on VR or rendered export.</source>
        <translation>Reduce la resolución cuando hace falta para que la navegación y la frecuencia de imagen sean fluidas. Desactivado, se usa la resolución de la ventana. No afecta a la VR ni a las exportaciones renderizadas.</translation>
    </message>
    <message>
        <source>Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. Disable in case of quality degradation.</source>
        <translation>El escalado se activa automáticamente si la tarjeta gráfica se queda sin memoria durante la captura. Desactívelo si la calidad empeora.</translation>
    </message>
    <message>
        <source>Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or carpet keywords or are specified as grass/carpet in the Vistrel material editor.</source>
        <translation>Renderiza briznas de hierba y fibras de moqueta geométricas en los materiales que contienen las palabras clave de hierba o moqueta o que están definidos así en el editor de materiales de Vistrel.</translation>
    </message>
    <message>
        <source>Pauses animations and improves quality when movement stops.</source>
        <translation>Pausa las animaciones y mejora la calidad cuando se detiene el movimiento.</translation>
    </message>
    <message>
        <source>Language changes will be applied after restart.</source>
        <translation>Los cambios de idioma se aplicarán tras reiniciar.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ImportedTexturePath</name>
    <message>
        <source>All textures imported via the Material Library or via the Material Package (*.matpkg) will be stored within the folder.</source>
        <translation>Todas las texturas importadas mediante la biblioteca de materiales o un paquete de materiales (*.matpkg) se guardarán en esta carpeta.</translation>
    </message>
    <message>
        <source>Changes to this setting will have no effect on previously imported materials.</source>
        <translation>Los cambios de este ajuste no afectan a los materiales ya importados.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsTextureView</name>
    <message>
        <source>Texture file</source>
        <translation>Archivo de textura</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Usar albedo</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Explicit size</source>
        <translation>Tamaño explícito</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Sin vista previa</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsView</name>
    <message>
        <source>Export Material Package</source>
        <translation>Exportar paquete de materiales</translation>
    </message>
    <message>
        <source>Import Material Package</source>
        <translation>Importar paquete de materiales</translation>
    </message>
    <message>
        <source>Material Package</source>
        <translation>Paquete de materiales</translation>
    </message>
    <message>
        <source>Batch import *.matpkg...</source>
        <translation>Importar *.matpkg por lotes...</translation>
    </message>
    <message>
        <source>Vistrel Material Editor - {0}</source>
        <translation>Editor de materiales de Vistrel – {0}</translation>
    </message>
    <message>
        <source>A material named “{0}” already exists. Do you want to replace it?</source>
        <translation>Ya existe un material llamado «{0}». ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Replace Existing Material?</source>
        <translation>¿Reemplazar el material existente?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conservar ambos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Archivos de imagen</translation>
    </message>
    <message>
        <source>Video Texture Files</source>
        <translation>Archivos de textura de vídeo</translation>
    </message>
    <message>
        <source>All Supported Files</source>
        <translation>Todos los archivos compatibles</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>General purpose material.</source>
        <translation>Material de uso general.</translation>
    </message>
    <message>
        <source>Carpet fibres with the color of the surface</source>
        <translation>Fibras de moqueta del color de la superficie</translation>
    </message>
    <message>
        <source>Adds a glossy clear top coat layer to the material, which can be used to simulate car paint.</source>
        <translation>Añade al material una capa de barniz brillante, por ejemplo para pintura de coche.</translation>
    </message>
    <message>
        <source>Simulates materials like leaves/curtains where the direct light scatters through a single surface.</source>
        <translation>Simula materiales como hojas o cortinas, cuya única superficie atraviesa la luz directa.</translation>
    </message>
    <message>
        <source>Grass blades with the color of the surface.</source>
        <translation>Briznas de hierba del color de la superficie.</translation>
    </message>
    <message>
        <source>Surface emits light based on material parameters.</source>
        <translation>La superficie emite luz según los parámetros del material.</translation>
    </message>
    <message>
        <source>Transparent water surface.</source>
        <translation>Superficie de agua transparente.</translation>
    </message>
    <message>
        <source>Coal</source>
        <translation>Carbón</translation>
    </message>
    <message>
        <source>Green grass</source>
        <translation>Hierba verde</translation>
    </message>
    <message>
        <source>Desert sand</source>
        <translation>Arena del desierto</translation>
    </message>
    <message>
        <source>New concrete</source>
        <translation>Hormigón nuevo</translation>
    </message>
    <message>
        <source>Fresh snow</source>
        <translation>Nieve fresca</translation>
    </message>
    <message>
        <source>Defines pertubations of the surface normals.</source>
        <translation>Define las perturbaciones de las normales de la superficie.</translation>
    </message>
    <message>
        <source>Allows rendering of complex surface reliefs via parallax-based depth impressions, but cannot be used with transmittant transparency.</source>
        <translation>Permite representar relieves de superficie complejos mediante profundidad por paralaje, pero no se puede usar con transparencia transmisiva.</translation>
    </message>
    <message>
        <source>Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette.</source>
        <translation>Aplica una máscara a una superficie opaca, para obtener una silueta en blanco y negro basada en una imagen.</translation>
    </message>
    <message>
        <source>Allows full control over light transmittance parameters for (semi)-transparent materials.</source>
        <translation>Permite controlar por completo la transmisión de luz de los materiales (semi)transparentes.</translation>
    </message>
    <message>
        <source>LCD monitor</source>
        <translation>Monitor LCD</translation>
    </message>
    <message>
        <source>Cloudy sky</source>
        <translation>Cielo nublado</translation>
    </message>
    <message>
        <source>Fluorescent lamp</source>
        <translation>Lámpara fluorescente</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Transmisión</translation>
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
        <translation>Desplazamiento</translation>
    </message>
    <message>
        <source>Bump</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>The selected image contains an alpha channel. Do you want to use it?</source>
        <translation>La imagen elegida contiene un canal alfa. ¿Desea usarlo?</translation>
    </message>
    <message>
        <source>The file &quot;{0}&quot; cannot be used as a texture: it is not an image that can be read.</source>
        <translation>El archivo «{0}» no se puede usar como textura: no es una imagen legible.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ObjectsView</name>
    <message>
        <source>Vistrel Lights</source>
        <translation>Luces de Vistrel</translation>
    </message>
    <message>
        <source>Spot</source>
        <translation>Foco</translation>
    </message>
    <message>
        <source>Add a spotlight to the model.</source>
        <translation>Añadir un foco al modelo.</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rectángulo</translation>
    </message>
    <message>
        <source>Add a rectangular area light to the model.</source>
        <translation>Añadir una luz de área rectangular al modelo.</translation>
    </message>
    <message>
        <source>Select object</source>
        <translation>Seleccionar objeto</translation>
    </message>
    <message>
        <source>Select a light, sound source or linked model to edit its properties.</source>
        <translation>Seleccione una luz, una fuente de sonido o un modelo vinculado para editar sus propiedades.</translation>
    </message>
    <message>
        <source>Luminous Power</source>
        <translation>Flujo luminoso</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Longitud</translation>
    </message>
    <message>
        <source>Luminous Intensity</source>
        <translation>Intensidad luminosa</translation>
    </message>
    <message>
        <source>Beam Angle</source>
        <translation>Ángulo del haz</translation>
    </message>
    <message>
        <source>Load IES Profile</source>
        <translation>Cargar perfil IES</translation>
    </message>
    <message>
        <source>IES Profile</source>
        <translation>Perfil IES</translation>
    </message>
    <message>
        <source>IES Profiles</source>
        <translation>Perfiles IES</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::PathField</name>
    <message>
        <source>[None]</source>
        <translation>[Ninguno]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RendererSettingsView</name>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Ajustes de ventana de Vistrel</translation>
    </message>
    <message>
        <source>Mouse Settings</source>
        <translation>Ajustes del ratón</translation>
    </message>
    <message>
        <source>Mouse Speed</source>
        <translation>Velocidad del ratón</translation>
    </message>
    <message>
        <source>Adjusts the speed of the mouse movement.</source>
        <translation>Ajusta la velocidad del movimiento del ratón.</translation>
    </message>
    <message>
        <source>Mouse Smoothing</source>
        <translation>Suavizado del ratón</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of mouse-controlled camera rotation.</source>
        <translation>Ajusta el suavizado de la rotación de la cámara con el ratón.</translation>
    </message>
    <message>
        <source>Invert Mouse X-Axis</source>
        <translation>Invertir el eje X del ratón</translation>
    </message>
    <message>
        <source>Inverts left/right movement when you look around with the mouse.</source>
        <translation>Invierte el movimiento izquierda-derecha al mirar alrededor con el ratón.</translation>
    </message>
    <message>
        <source>Invert Mouse Y-Axis</source>
        <translation>Invertir el eje Y del ratón</translation>
    </message>
    <message>
        <source>Inverts up/down movement when you look around with the mouse.</source>
        <translation>Invierte el movimiento arriba-abajo al mirar alrededor con el ratón.</translation>
    </message>
    <message>
        <source>Invert Gamepad Y-Axis</source>
        <translation>Invertir el eje Y del mando</translation>
    </message>
    <message>
        <source>Inverts up/down when you look around with the gamepad.</source>
        <translation>Invierte arriba y abajo al mirar alrededor con el mando.</translation>
    </message>
    <message>
        <source>Invert SpaceMouse</source>
        <translation>Invertir SpaceMouse</translation>
    </message>
    <message>
        <source>Movement Speed</source>
        <translation>Velocidad de movimiento</translation>
    </message>
    <message>
        <source>Adjusts the movement speed of the camera.</source>
        <translation>Ajusta la velocidad de movimiento de la cámara.</translation>
    </message>
    <message>
        <source>Movement Smoothing</source>
        <translation>Suavizado del movimiento</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of camera movement (translation) during Fly mode.</source>
        <translation>Ajusta el suavizado del movimiento (traslación) de la cámara en modo vuelo.</translation>
    </message>
    <message>
        <source>Height Reference</source>
        <translation>Referencia de altura</translation>
    </message>
    <message>
        <source>Spectator Height</source>
        <translation>Altura del observador</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s height. The average US woman is 1.63m tall. The average US man is 1.76m tall.</source>
        <translation>Cambia la altura de los ojos del observador virtual. En EE. UU. una mujer mide de media 1,63 m y un hombre 1,76 m.</translation>
    </message>
    <message>
        <source>Spectator Width</source>
        <translation>Anchura del observador</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s width. Reduce the value if you need to walk though tight spots.</source>
        <translation>Cambia la anchura del observador virtual. Reduzca el valor para pasar por sitios estrechos.</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Teclas de acceso rápido</translation>
    </message>
    <message>
        <source>Screenshot Hotkey</source>
        <translation>Tecla de captura</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Ninguno]</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Choose a hotkey which triggers a rendering of an image when you press it. Combinations like CTRL + ALT + S are possible. To disable the hotkey, press Clear.</source>
        <translation>Elija una tecla que renderice una imagen al pulsarla. Se admiten combinaciones como CTRL + ALT + S. Para desactivarla, pulse Borrar.</translation>
    </message>
    <message>
        <source>Register Hotkey Without Modifier</source>
        <translation>Registrar tecla sin modificador</translation>
    </message>
    <message>
        <source>You did not choose a modifier key.

Modifier Keys include: Ctrl, Alt, Shift etc. and combinations thereof. Not using a modifier key might prevent you from using your keyboard in a normal way.

It&apos;s recommended to choose a hot key with a modifier, e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can&apos;t be selected without modifier characters.

Do you want to proceed anyway?</source>
        <translation>No ha elegido ninguna tecla modificadora.

Las teclas modificadoras son Ctrl, Alt, Mayús, etc. y sus combinaciones. Sin una de ellas quizá no pueda usar el teclado con normalidad.

Se recomienda una tecla con modificador, p. ej. MAYÚS + F11. Las teclas especiales como INTRO o ESC no se pueden elegir sin modificador.

¿Desea continuar de todos modos?</translation>
    </message>
    <message>
        <source>[Press a key]</source>
        <translation>[Pulse una tecla]</translation>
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
        <translation>Crear vista</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>Editar vista</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestión de vistas</translation>
    </message>
    <message>
        <source>No favorites available</source>
        <translation>No hay favoritos</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>No views available</source>
        <translation>No hay vistas</translation>
    </message>
    <message>
        <source>CAD View Name</source>
        <translation>Nombre de la vista CAD</translation>
    </message>
    <message>
        <source>Linked Visual Preset</source>
        <translation>Ajuste visual vinculado</translation>
    </message>
    <message>
        <source>No Preset is linked. The view will track the current Visual Settings.</source>
        <translation>No hay ningún ajuste vinculado. La vista sigue los ajustes visuales actuales.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Introduzca un nombre</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>El nombre ya existe</translation>
    </message>
    <message>
        <source>Unsaved View Changes</source>
        <translation>Cambios de vista sin guardar</translation>
    </message>
    <message>
        <source>There are unsaved changes to the current view.
Do you want to save them?</source>
        <translation>La vista actual tiene cambios sin guardar.
¿Desea guardarlos?</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsItem</name>
    <message>
        <source>Custom Preset</source>
        <translation>Ajuste predefinido propio</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Introduzca un nombre</translation>
    </message>
    <message>
        <source>Preset name already exists</source>
        <translation>El nombre del ajuste ya existe</translation>
    </message>
    <message>
        <source>Press ENTER to confirm</source>
        <translation>Pulse INTRO para confirmar</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsView</name>
    <message>
        <source>All compatible skybox formats</source>
        <translation>Todos los formatos de skybox compatibles</translation>
    </message>
    <message>
        <source>HDR Cross format</source>
        <translation>Formato de cruz HDR</translation>
    </message>
    <message>
        <source>Image in Long/Lat format</source>
        <translation>Imagen en formato longitud/latitud</translation>
    </message>
    <message>
        <source>Disables texture rendering. Makes your visualization look like its made out of paper.</source>
        <translation>Desactiva las texturas. Su visualización parecerá hecha de papel.</translation>
    </message>
    <message>
        <source>Makes the rendering look like polystyrol. The sunlight scatters through thin geometry.</source>
        <translation>Da al renderizado aspecto de poliestireno. La luz del sol atraviesa la geometría fina.</translation>
    </message>
    <message>
        <source>Displays how much light is hitting each surface as a heatmap.</source>
        <translation>Muestra como mapa de calor cuánta luz recibe cada superficie.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.</source>
        <translation>Elija la resolución de imagen y vídeo en píxeles. La resolución de captura máxima es 8192x8192.</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Imagen JPEG</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Save as file...</source>
        <translation>Guardar como archivo...</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Restablecer valor predeterminado</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Visual Settings Preset</source>
        <translation>Ajuste visual predefinido</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>All Supported Formats</source>
        <translation>Todos los formatos compatibles</translation>
    </message>
    <message>
        <source>Legacy Settings</source>
        <translation>Ajustes antiguos</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Loading skybox from file</source>
        <translation>Cargando skybox desde archivo</translation>
    </message>
    <message>
        <source>Vistrel was unable to load this file.
Make sure you use an image file with the aspect ratio either 4:3, 3:4 or 2:1.</source>
        <translation>Vistrel no pudo cargar este archivo.
Use una imagen con relación de aspecto 4:3, 3:4 o 2:1.</translation>
    </message>
    <message>
        <source>Go to knowledge base</source>
        <translation>Ir a la base de conocimientos</translation>
    </message>
    <message>
        <source>Vistrel was unable to load skybox file {0}.
Perhaps the installation&apos;s resources are missing.</source>
        <translation>Vistrel no pudo cargar el archivo de skybox {0}.
Quizá falten archivos de la instalación.</translation>
    </message>
    <message>
        <source>Aspect Ratio: {0:F2}</source>
        <translation>Relación de aspecto: {0:F2}</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Ajuste predefinido propio</translation>
    </message>
</context>
<context>
    <name>Vistrel::SearchBox</name>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands</name>
    <message>
        <source>An error occurred during the upload, please try again later.</source>
        <translation>Se produjo un error durante la subida. Vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>El panorama se ha guardado como {}. La ventana «Gestionar subidas» lo muestra.</translation>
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
        <translation>Versión independiente web</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Subiendo…</translation>
    </message>
</context>
<context>
    <name>Vistrel::UserAccountsLoginWindow</name>
    <message>
        <source>Forgot your password? Reset it {0}.</source>
        <translation>¿Olvidó su contraseña? Restablézcala {0}.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Value</name>
    <message>
        <source>Reset to Default</source>
        <translation>Restablecer valores predeterminados</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Fijar valor</translation>
    </message>
</context>
<context>
    <name>VisualSettingsView</name>
    <message>
        <source>Desert</source>
        <translation>Desierto</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Bosque</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Montañas</translation>
    </message>
    <message>
        <source>Construction Site</source>
        <translation>Obra</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Urban</source>
        <translation>Urbano</translation>
    </message>
    <message>
        <source>White Cubes</source>
        <translation>Cubos blancos</translation>
    </message>
    <message>
        <source>White Ground</source>
        <translation>Suelo blanco</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Calidad de renderizado</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Borrador</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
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
        <translation>Ajusta la complejidad del cálculo de la luz y de otras técnicas. Da una imagen de mayor calidad, pero puede afectar al rendimiento.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Atmósfera</translation>
    </message>
    <message>
        <source>The preset to be used for the horizon plate (if any) or a custom skybox.</source>
        <translation>El ajuste que se usa para la placa del horizonte (si la hay) o un skybox propio.</translation>
    </message>
    <message>
        <source>Load Skybox from File</source>
        <translation>Cargar skybox desde archivo</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Cielo</translation>
    </message>
    <message>
        <source>Default Folder</source>
        <translation>Carpeta predeterminada</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Seleccionar carpeta de salida</translation>
    </message>
    <message>
        <source>Rendered images will be saved to this folder by default. If you do not choose a folder, they will be saved to your Pictures folder.</source>
        <translation>Las imágenes renderizadas se guardan de forma predeterminada en esta carpeta. Si no elige ninguna, se guardan en su carpeta Imágenes.</translation>
    </message>
    <message>
        <source>A higher compression quality increases the file size but reduces compression artifacts in the video. The export time is unaffected by this setting.</source>
        <translation>Una mayor calidad de compresión aumenta el tamaño del archivo pero reduce los artefactos de compresión del vídeo. El tiempo de exportación no depende de este ajuste.</translation>
    </message>
    <message>
        <source>The “Lossless” option will export your video as a series of images. To export a video file, please select “Maximum” or lower.</source>
        <translation>La opción «Sin pérdida» exporta su vídeo como una serie de imágenes. Para un archivo de vídeo, elija «Máxima» o inferior.</translation>
    </message>
    <message>
        <source>Frames per Second. Takes proportionally longer to render, higher values yield a smoother video.</source>
        <translation>Imágenes por segundo. El renderizado tarda proporcionalmente más; los valores altos dan un vídeo más fluido.</translation>
    </message>
    <message>
        <source>The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: 8000x16000 px;</source>
        <translation>La resolución del panorama: Baja: 2000x4000 px; Normal: 4000x8000 px; Alta: 8000x16000 px;</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Ajustes visuales</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Ajustes predefinidos</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Create Preset</source>
        <translation>Crear ajuste predefinido</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Ajuste predefinido propio</translation>
    </message>
    <message>
        <source>A higher value means more clouds.</source>
        <translation>Un valor más alto significa más nubes.</translation>
    </message>
    <message>
        <source>Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and orthographic projection).</source>
        <translation>Ajusta el campo de visión horizontal. Se puede usar como zoom (desactivado en RV y en proyección ortográfica).</translation>
    </message>
    <message>
        <source>Adjusts the moon and star brightness to increase their visibility and the amount of light in night scenes.</source>
        <translation>Ajusta el brillo de la luna y las estrellas para aumentar su visibilidad y la luz en escenas nocturnas.</translation>
    </message>
    <message>
        <source>Allows to control the intensity of colors in the image.</source>
        <translation>Permite controlar la intensidad de los colores de la imagen.</translation>
    </message>
    <message>
        <source>Ambient Brightness</source>
        <translation>Brillo ambiental</translation>
    </message>
    <message>
        <source>Applies the viewport aspect ratio to render exports.</source>
        <translation>Aplica la relación de aspecto de la vista a las exportaciones renderizadas.</translation>
    </message>
    <message>
        <source>Artificial Light Brightness</source>
        <translation>Brillo de la luz artificial</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Contraste automático</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>Exposición automática</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Enfoque automático</translation>
    </message>
    <message>
        <source>Automatic Naming</source>
        <translation>Nombres automáticos</translation>
    </message>
    <message>
        <source>Automatic Scale</source>
        <translation>Escala automática</translation>
    </message>
    <message>
        <source>Automatically sets the exposure brightness.</source>
        <translation>Ajusta automáticamente el brillo de la exposición.</translation>
    </message>
    <message>
        <source>Automatically sets the focal point to the object at the center of the view (disabled in orthographic projection).</source>
        <translation>Sitúa automáticamente el punto focal en el objeto del centro de la vista (desactivado en proyección ortográfica).</translation>
    </message>
    <message>
        <source>Bloom</source>
        <translation>Resplandor</translation>
    </message>
    <message>
        <source>BluRay</source>
        <translation>Blu-ray</translation>
    </message>
    <message>
        <source>Brightest Point as Sun Direction</source>
        <translation>Punto más brillante como dirección del sol</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Can be useful for brightening indoor lighting at daylight. Compensates for multi-bounce lighting by adding atmospheric brightness instead.</source>
        <translation>Puede servir para aclarar interiores con luz diurna. Compensa la luz de rebotes múltiples añadiendo brillo atmosférico.</translation>
    </message>
    <message>
        <source>Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects is not influenced.</source>
        <translation>Cambia el brillo de todas las fuentes de luz artificial. No afecta al brillo del sol ni de los objetos emisivos.</translation>
    </message>
    <message>
        <source>Chromatic Aberration</source>
        <translation>Aberración cromática</translation>
    </message>
    <message>
        <source>Cirrus Amount</source>
        <translation>Cantidad de cirros</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Despejado</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Nubes</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Temperatura de color</translation>
    </message>
    <message>
        <source>Compression Quality</source>
        <translation>Calidad de compresión</translation>
    </message>
    <message>
        <source>Contrails</source>
        <translation>Estelas</translation>
    </message>
    <message>
        <source>Controls the amount of airplane contrails visible in the sky.</source>
        <translation>Controla la cantidad de estelas de aviones visibles en el cielo.</translation>
    </message>
    <message>
        <source>Controls the amount of high-altitude cirrus clouds.</source>
        <translation>Controla la cantidad de cirros de gran altitud.</translation>
    </message>
    <message>
        <source>Controls the cloud variety in space and shape.</source>
        <translation>Controla la variedad de las nubes en distribución y forma.</translation>
    </message>
    <message>
        <source>Controls the sharpness of the shadows caused by both sun and moon.</source>
        <translation>Controla la nitidez de las sombras del sol y de la luna.</translation>
    </message>
    <message>
        <source>Controls the visibility of fog and therefore the sun rays scattering through it (disabled in VR).</source>
        <translation>Controla la visibilidad de la niebla y con ello de los rayos de sol que la atraviesan (desactivado en RV).</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>Correcciones</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densidad</translation>
    </message>
    <message>
        <source>Depth Range</source>
        <translation>Rango de profundidad</translation>
    </message>
    <message>
        <source>Depth of Field</source>
        <translation>Profundidad de campo</translation>
    </message>
    <message>
        <source>Determines how much light is transmitted through geometry.</source>
        <translation>Determina cuánta luz atraviesa la geometría.</translation>
    </message>
    <message>
        <source>Determines the amount of outshining for bright objects and lights (disabled in VR).</source>
        <translation>Determina cuánto resplandecen los objetos brillantes y las luces (desactivado en RV).</translation>
    </message>
    <message>
        <source>Determines the intensity and number of light reflections on the lens (disabled in VR).</source>
        <translation>Determina la intensidad y el número de reflejos de luz en la lente (desactivado en RV).</translation>
    </message>
    <message>
        <source>Determines the thickness of the outlines.</source>
        <translation>Determina el grosor de los contornos.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Ángulo de dirección</translation>
    </message>
    <message>
        <source>Direction from where the wind originates.</source>
        <translation>Dirección de la que procede el viento.</translation>
    </message>
    <message>
        <source>Displays a white background without changing the scene&apos;s lighting or reflections.</source>
        <translation>Muestra un fondo blanco sin cambiar la iluminación ni los reflejos de la escena.</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Efectos</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Enables automatic adjustment of the image histogram for an optimal contrast range.</source>
        <translation>Ajusta automáticamente el histograma de la imagen para un rango de contraste óptimo.</translation>
    </message>
    <message>
        <source>Export Object-ID, Material-ID, Depth Channel and Alpha Channel</source>
        <translation>Exportar ID de objeto, ID de material, canal de profundidad y canal alfa</translation>
    </message>
    <message>
        <source>Exports separate images for easy composition. The background (sky) in the rendered layers is always black.</source>
        <translation>Exporta imágenes separadas para componerlas con facilidad. El fondo (cielo) de las capas renderizadas es siempre negro.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
    <message>
        <source>Field of View</source>
        <translation>Campo de visión</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Formato de archivo</translation>
    </message>
    <message>
        <source>Focal Point</source>
        <translation>Punto focal</translation>
    </message>
    <message>
        <source>Fog</source>
        <translation>Niebla</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Fotogramas por segundo</translation>
    </message>
    <message>
        <source>Full HD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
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
        <translation>Luces</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Horizonte</translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation>Iluminación</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>JPEG Image (*.jpg)</source>
        <translation>Imagen JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitud</translation>
    </message>
    <message>
        <source>Lens Flare</source>
        <translation>Destello de lente</translation>
    </message>
    <message>
        <source>Light View</source>
        <translation>Vista de luz</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitud</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sin pérdida</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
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
        <translation>Tamaño de la luna</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Desenfoque de movimiento</translation>
    </message>
    <message>
        <source>Night Sky Brightness</source>
        <translation>Brillo del cielo nocturno</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normalize the average brightness to the value set below.</source>
        <translation>Normalizar el brillo medio al valor indicado abajo.</translation>
    </message>
    <message>
        <source>OpenEXR (*.exr)</source>
        <translation>Imagen OpenEXR (*.exr)</translation>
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
        <translation>Panorámica</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspectiva</translation>
    </message>
    <message>
        <source>Polystyrol</source>
        <translation>Poliestireno</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Imagen PNG (*.png)</translation>
    </message>
    <message>
        <source>Project-wide wind intensity affecting the water, vegetation and clouds.</source>
        <translation>Intensidad del viento en todo el proyecto, que afecta al agua, la vegetación y las nubes.</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Proyección</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Scales the visibility of bright image regions to partially increase or decrease the image contrast.</source>
        <translation>Escala la visibilidad de las zonas claras de la imagen para aumentar o reducir parcialmente el contraste.</translation>
    </message>
    <message>
        <source>Scales the visibility of dark image regions to partially increase or decrease the image contrast.</source>
        <translation>Escala la visibilidad de las zonas oscuras de la imagen para aumentar o reducir parcialmente el contraste.</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Selecciona el modo de proyección (desactivado en RV, vistas sincronizadas y el editor de vídeo, solo perspectiva).</translation>
    </message>
    <message>
        <source>Sets the Color temperature in Kelvin.</source>
        <translation>Ajusta la temperatura de color en kelvin.</translation>
    </message>
    <message>
        <source>Sets the desired brightness. If Auto Exposure is enabled, this is the target image brightness.</source>
        <translation>Ajusta el brillo deseado. Con la exposición automática activada, es el brillo objetivo de la imagen.</translation>
    </message>
    <message>
        <source>Shadow Sharpness</source>
        <translation>Nitidez de las sombras</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Simulates a color shift caused by optical dispersion. Slightly decreases image sharpness.</source>
        <translation>Simula un desplazamiento de color causado por la dispersión óptica. Reduce ligeramente la nitidez.</translation>
    </message>
    <message>
        <source>Simulates a keyhole effect filter. This results in a darkening towards the image corners.</source>
        <translation>Simula un filtro de efecto cerradura. Oscurece las esquinas de la imagen.</translation>
    </message>
    <message>
        <source>Simulates blur caused by the length of time the camera shutter is open, multiplied by motion (disabled in VR).</source>
        <translation>Simula el desenfoque causado por el tiempo de apertura del obturador, multiplicado por el movimiento (desactivado en RV).</translation>
    </message>
    <message>
        <source>Skybox</source>
        <translation>Caja de cielo</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Specifies the rotation of the horizon background.</source>
        <translation>Indica la rotación del fondo del horizonte.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Sun Brightness</source>
        <translation>Brillo del sol</translation>
    </message>
    <message>
        <source>Targa File (*.tga)</source>
        <translation>Archivo Targa (*.tga)</translation>
    </message>
    <message>
        <source>The amount of blurriness for objects located at the near and far side of the focal point (disabled in VR and orthographic projection).</source>
        <translation>El desenfoque de los objetos delante y detrás del punto focal (desactivado en RV y en proyección ortográfica).</translation>
    </message>
    <message>
        <source>The average brightness value of the skybox.</source>
        <translation>El brillo medio de la caja de cielo.</translation>
    </message>
    <message>
        <source>The distance at which objects appear sharp (disabled in orthographic projection).</source>
        <translation>La distancia a la que los objetos se ven nítidos (desactivado en proyección ortográfica).</translation>
    </message>
    <message>
        <source>The height at which the fog dissipates.</source>
        <translation>La altura a la que se disipa la niebla.</translation>
    </message>
    <message>
        <source>The latitude cloud offset.</source>
        <translation>El desplazamiento de las nubes en latitud.</translation>
    </message>
    <message>
        <source>The longitude cloud offset.</source>
        <translation>El desplazamiento de las nubes en longitud.</translation>
    </message>
    <message>
        <source>The maximum Light View intensity (red).</source>
        <translation>La intensidad máxima de la vista de luz (rojo).</translation>
    </message>
    <message>
        <source>The maximum distance from the camera that is encoded as black in the depth image.</source>
        <translation>La distancia máxima a la cámara que se codifica como negro en la imagen de profundidad.</translation>
    </message>
    <message>
        <source>The minimum Light View intensity (blue).</source>
        <translation>La intensidad mínima de la vista de luz (azul).</translation>
    </message>
    <message>
        <source>The size of the moon in the sky. 100% equals the real moon size.</source>
        <translation>El tamaño de la luna en el cielo. 100 % equivale al tamaño real de la luna.</translation>
    </message>
    <message>
        <source>This value regulates the brightness of the sun and affects the contrast of the sun shadows.</source>
        <translation>Este valor regula el brillo del sol y afecta al contraste de sus sombras.</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmisión</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Dos puntos</translation>
    </message>
    <message>
        <source>Ultra HD</source>
        <translation>Ultra HD</translation>
    </message>
    <message>
        <source>Use Viewport Aspect Ratio</source>
        <translation>Usar la relación de aspecto de la vista</translation>
    </message>
    <message>
        <source>Variety</source>
        <translation>Variedad</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Viñeta</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light source in Vistrel with the sun direction in your skybox.</source>
        <translation>Si está activo, el sol se fija en el punto más brillante de la caja de cielo. Así la luz solar de Vistrel coincide con la dirección del sol de su caja de cielo.</translation>
    </message>
    <message>
        <source>When enabled, the default folder is used when rendering images; file name includes a timestamp.</source>
        <translation>Si está activado, las imágenes renderizadas van a la carpeta predeterminada; el nombre del archivo incluye la fecha y hora.</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Fondo blanco</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Viento</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Ventana</translation>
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
        <translation>Guardar captura de pantalla</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Panorama</source>
        <translation>Guardar panorama</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Standalone</source>
        <translation>Guardar versión independiente</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Load VUR</source>
        <translation>Cargar VUR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Update World</source>
        <translation>Actualizar mundo</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Exporting Images...</source>
        <translation>Exportando imágenes...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Select output directory</source>
        <translation>Seleccionar carpeta de salida</translation>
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
        <translation>Las subidas necesitan los servicios web del fabricante, y esta instalación no tiene dirección para ellos (el ajuste VISTREL_HOST_PRODUCTION_API indica un host de marcador de posición): no se puede subir ni listar nada en la nube. Configure la dirección de los servicios e inicie Vistrel de nuevo.</translation>
    </message>
    <message>
        <source>Manage Uploads</source>
        <translation>Gestionar subidas</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Agrupar por</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>View panorama in browser</source>
        <translation>Ver panorama en el navegador</translation>
    </message>
    <message>
        <source>Upload panorama to cloud</source>
        <translation>Subir panorama a la nube</translation>
    </message>
    <message>
        <source>Fly to panorama position</source>
        <translation>Volar a la posición del panorama</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Quitar panorama de la nube …</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Eliminar panorama ...</translation>
    </message>
    <message>
        <source>Do more ...</source>
        <translation>Más ...</translation>
    </message>
    <message>
        <source>Panoramas</source>
        <translation>Panoramas</translation>
    </message>
    <message>
        <source>Web Standalones</source>
        <translation>Versiones independientes web</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RenderViewMenu</name>
    <message>
        <source>Standard Views</source>
        <translation>Vistas estándar</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Frontal</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Posterior</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Superior</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Restablecer el sol</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Caminar / Volar</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Captura de pantalla</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Feedback</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Thank you for your Feedback</source>
        <translation>Gracias por sus comentarios</translation>
    </message>
    <message>
        <source>Your feedback was successfully submitted. The Customer Service team will take care of your request and get back to you.</source>
        <translation>Sus comentarios se enviaron correctamente. Nuestro servicio de atención al cliente se ocupará de su solicitud y le responderá.</translation>
    </message>
    <message>
        <source>Feel free to close this window</source>
        <translation>Puede cerrar esta ventana</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Base de conocimientos</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Preguntas frecuentes</translation>
    </message>
    <message>
        <source>Include Logfiles</source>
        <translation>Incluir archivos de registro</translation>
    </message>
    <message>
        <source>Describe your issue</source>
        <translation>Describa su problema</translation>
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
        <translation>Cómo empezar</translation>
    </message>
    <message>
        <source>First Steps</source>
        <translation>Primeros pasos</translation>
    </message>
    <message>
        <source>Open the Vistrel toolbar</source>
        <translation>Abrir la barra de herramientas de Vistrel</translation>
    </message>
    <message>
        <source>Right click the tool area and open the Vistrel toolbar.</source>
        <translation>Haga clic con el botón derecho en el área de herramientas y abra la barra de herramientas de Vistrel.</translation>
    </message>
    <message>
        <source>Start Vistrel</source>
        <translation>Iniciar Vistrel</translation>
    </message>
    <message>
        <source>Click the Start button to open the Vistrel Render Window.</source>
        <translation>Haga clic en Iniciar para abrir la ventana de renderizado de Vistrel.</translation>
    </message>
    <message>
        <source>Starting point</source>
        <translation>Punto de partida</translation>
    </message>
    <message>
        <source>In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed.</source>
        <translation>En la ventana de renderizado empezará en el modo inicio. La barra de herramientas se puede plegar.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navegación</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mover</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Caminar / Volar</translation>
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
        <translation>Hora del día</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>No volver a mostrar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>In the host&apos;s window, the Vistrel toolbar lies below the menu bar; its commands are also in the Extensions menu, under Vistrel.</source>
        <translation>En la ventana del anfitrión, la barra de herramientas de Vistrel está debajo de la barra de menús; sus comandos también están en el menú Extensiones, en Vistrel.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Espacio&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainViewHelp</name>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Home Mode</source>
        <translation>Modo inicio</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestión de vistas</translation>
    </message>
    <message>
        <source>Mode Specific Controls</source>
        <translation>Controles según el modo</translation>
    </message>
    <message>
        <source>Previous / Next Favorite View</source>
        <translation>Vista favorita anterior / siguiente</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Crear vista</translation>
    </message>
    <message>
        <source>Use the &quot;Create View&quot; button to create a view that captures Vistrel&apos;s current camera position and orientation.</source>
        <translation>Use el botón «Crear vista» para crear una vista que guarde la posición y orientación actuales de la cámara de Vistrel.</translation>
    </message>
    <message>
        <source>Favorite Views</source>
        <translation>Vistas favoritas</translation>
    </message>
    <message>
        <source>Favorite views can be selected all at once in the Batch Rendering dialog. They can also be switched between in Exe Standalones.</source>
        <translation>Las vistas favoritas se pueden seleccionar todas a la vez en el diálogo Renderizado por lotes. También se puede cambiar entre ellas en los ejecutables independientes.</translation>
    </message>
    <message>
        <source>Link Presets</source>
        <translation>Vincular ajustes preestablecidos</translation>
    </message>
    <message>
        <source>Each view can be linked to a Preset from the Visual Settings window. This makes it easy to reproduce a rendered image at a later date.</source>
        <translation>Cada vista se puede vincular a un ajuste preestablecido de la ventana Ajustes visuales. Así es fácil reproducir más tarde una imagen renderizada.</translation>
    </message>
    <message>
        <source>Walk-through</source>
        <translation>Recorrido</translation>
    </message>
    <message>
        <source>Collapse the toolbar with the arrow icon to present your project without distracting elements.</source>
        <translation>Pliegue la barra de herramientas con el icono de flecha para presentar su proyecto sin elementos que distraigan.</translation>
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
        <translation>Volar arriba / abajo</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Caminar / Volar</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Espacio&lt;/b&gt;</translation>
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
        <translation>Desplazar</translation>
    </message>
    <message>
        <source>Teleport</source>
        <translation>Teletransportar</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Hora del día</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzado</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Cerrar ventana</translation>
    </message>
    <message>
        <source>&lt;b&gt;Esc&lt;/b&gt;</source>
        <translation>&lt;b&gt;Esc&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Move Fast</source>
        <translation>Moverse rápido</translation>
    </message>
    <message>
        <source>Move Faster</source>
        <translation>Moverse más rápido</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ctrl&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ctrl&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Standard Views</source>
        <translation>Vistas estándar</translation>
    </message>
    <message>
        <source>Solar Angle</source>
        <translation>Ángulo solar</translation>
    </message>
    <message>
        <source>Solar Rotation</source>
        <translation>Rotación solar</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Restablecer el sol</translation>
    </message>
    <message>
        <source>&lt;b&gt;Home&lt;/b&gt;</source>
        <translation>&lt;b&gt;Inicio&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>Menú contextual</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barra de herramientas</translation>
    </message>
    <message>
        <source>Application Modes</source>
        <translation>Modos de la aplicación</translation>
    </message>
    <message>
        <source>Changing the mode will open up a side panel providing contextual functionality.</source>
        <translation>Al cambiar de modo se abre un panel lateral con funciones contextuales.</translation>
    </message>
    <message>
        <source>Toggles</source>
        <translation>Interruptores</translation>
    </message>
    <message>
        <source>The toggle buttons are context sensitive. Some of them will be disabled in certain application modes.</source>
        <translation>Los interruptores dependen del contexto. Algunos se desactivan en ciertos modos de la aplicación.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>The settings allow you to change the preferences for the renderer window or for its currently displayed image.</source>
        <translation>Los ajustes permiten cambiar las preferencias de la ventana de renderizado o de la imagen mostrada.</translation>
    </message>
    <message>
        <source>Get Help</source>
        <translation>Obtener ayuda</translation>
    </message>
    <message>
        <source>Side Panel</source>
        <translation>Panel lateral</translation>
    </message>
    <message>
        <source>You can always enable the help by clicking on the upper right corner of the toolbar or with the {0} key.</source>
        <translation>Puede activar la ayuda en cualquier momento pulsando la esquina superior derecha de la barra de herramientas o con la tecla {0}.</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Base de conocimientos</translation>
    </message>
    <message>
        <source>Visit our {0} to learn more about Vistrel functions.</source>
        <translation>Visite nuestra {0} para saber más sobre las funciones de Vistrel.</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Comunidad</translation>
    </message>
    <message>
        <source>Visit our {0} to get more information or to take advantage of the shared knowledge of power users.</source>
        <translation>Visite nuestra {0} para obtener más información o aprovechar el conocimiento de usuarios expertos.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espacio</translation>
    </message>
</context>
<context>
    <name>MaterialsView</name>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Vistrel Material Editor</source>
        <translation>Editor de materiales de Vistrel</translation>
    </message>
    <message>
        <source>Select a material to edit it.</source>
        <translation>Seleccione un material para editarlo.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Self-Illumination</source>
        <translation>Autoiluminación</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Luminancia</translation>
    </message>
    <message>
        <source>cd/m²</source>
        <translation>cd/m²</translation>
    </message>
    <message>
        <source>The color of the emitted light. Try to select a color similair to the material&apos;s albedo color.</source>
        <translation>El color de la luz emitida. Intente elegir un color parecido al color de albedo del material.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Carpet Settings</source>
        <translation>Ajustes de alfombra</translation>
    </message>
    <message>
        <source>Controls the maximum height of the carpet fibers, the density increases with the height.</source>
        <translation>Controla la altura máxima de las fibras de la alfombra; la densidad aumenta con la altura.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Controls the variation of the carpet fibres regarding height and size.</source>
        <translation>Controla la variación de las fibras de la alfombra en altura y tamaño.</translation>
    </message>
    <message>
        <source>Height Variation</source>
        <translation>Variación de altura</translation>
    </message>
    <message>
        <source>Grass Settings</source>
        <translation>Ajustes de césped</translation>
    </message>
    <message>
        <source>Controls the maximum height of the grass blades, the density increases with the height.</source>
        <translation>Controla la altura máxima de las briznas de césped; la densidad aumenta con la altura.</translation>
    </message>
    <message>
        <source>Controls the variation of the grass blades regarding height and size.</source>
        <translation>Controla la variación de las briznas en altura y tamaño.</translation>
    </message>
    <message>
        <source>Albedo</source>
        <translation>Albedo (color base)</translation>
    </message>
    <message>
        <source>Allows for image-based albedo color values.</source>
        <translation>Permite valores de color de albedo basados en imágenes.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textura</translation>
    </message>
    <message>
        <source>According to physically based rendering, the albedo is a measure of the diffuse reflectance and can be interpreted as the object&apos;s color. Reference average sRGB (brightness) values are:</source>
        <translation>En el renderizado basado en la física, el albedo mide la reflectancia difusa y puede entenderse como el color del objeto. Valores medios sRGB (brillo) de referencia:</translation>
    </message>
    <message>
        <source>The tint color works as a per-channel multiplier for the albedo texture.</source>
        <translation>El color de tinte actúa como multiplicador por canal de la textura de albedo.</translation>
    </message>
    <message>
        <source>Tint Color</source>
        <translation>Color de tinte</translation>
    </message>
    <message>
        <source>Allows blending between the albdeo texture and color.</source>
        <translation>Permite mezclar la textura y el color de albedo.</translation>
    </message>
    <message>
        <source>Image Fade</source>
        <translation>Fundido de imagen</translation>
    </message>
    <message>
        <source>Height Map</source>
        <translation>Mapa de altura</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>Mapa de relieve</translation>
    </message>
    <message>
        <source>Normal map</source>
        <translation>Mapa de normales</translation>
    </message>
    <message>
        <source>Displacement map</source>
        <translation>Mapa de desplazamiento</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Usar albedo</translation>
    </message>
    <message>
        <source>Controls texture-based modifications of the surface orientation, giving the illusion of height variation.</source>
        <translation>Controla las modificaciones de la orientación de la superficie basadas en texturas, que simulan variaciones de altura.</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>Reflections</source>
        <translation>Reflejos</translation>
    </message>
    <message>
        <source>Allows specifying roughness values across the surface by providing a grayscale texture where high values (white) indicate a high roughness.</source>
        <translation>Permite indicar valores de rugosidad en la superficie mediante una textura en escala de grises, donde los valores altos (blanco) indican mucha rugosidad.</translation>
    </message>
    <message>
        <source>Defines the amount of microscopic surface structure that affects the sharpness of reflections.</source>
        <translation>Define la cantidad de estructura microscópica de la superficie que afecta a la nitidez de los reflejos.</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rugosidad</translation>
    </message>
    <message>
        <source>Controls the material&apos;s Fresnel properties. At 100% the material is metallic, at 0% it is non-metallic. All other values do not occur in reality.</source>
        <translation>Controla las propiedades de Fresnel del material. Al 100 % es metálico, al 0 % no metálico. Los demás valores no se dan en la realidad.</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>Metálico</translation>
    </message>
    <message>
        <source>Controls the Fresnel intensity at 0° incident angle for non-metals. Most real surfaces have a value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at 30%.</source>
        <translation>Controla la intensidad de Fresnel a 0° de incidencia para no metales. La mayoría de superficies reales rondan el 50 %. La cerámica está en el 70 %, los valores más bajos, para líquidos opacos (leche) y teflón, en el 30 %.</translation>
    </message>
    <message>
        <source>Specular</source>
        <translation>Especular</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Cutout-Transparency</source>
        <translation>Transparencia de recorte</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Transmitancia</translation>
    </message>
    <message>
        <source>Sets how opaque each part of the surface is, from the texture.</source>
        <translation>Permite indicar valores de opacidad variables en la superficie.</translation>
    </message>
    <message>
        <source>Blurs the background based on the material roughness.</source>
        <translation>Desenfoca el fondo según la rugosidad del material.</translation>
    </message>
    <message>
        <source>Frosted Glass</source>
        <translation>Vidrio esmerilado</translation>
    </message>
    <message>
        <source>Controls the amount of light that is absorbed when traveling through the material. Reflections are not affected. Window glass should be roughly 9%.</source>
        <translation>Controla cuánta luz se absorbe al atravesar el material. Los reflejos no se ven afectados. El vidrio de ventana debería rondar el 9 %.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Defines how much a light ray is being bent towards the surface normal when entering the material.</source>
        <translation>Define cuánto se desvía un rayo de luz hacia la normal de la superficie al entrar en el material.</translation>
    </message>
    <message>
        <source>Refractive Index</source>
        <translation>Índice de refracción</translation>
    </message>
    <message>
        <source>Filters the light behind the glass, but does not affect the shadow color.</source>
        <translation>Filtra la luz detrás del vidrio, pero no cambia el color de la sombra.</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Agua</translation>
    </message>
    <message>
        <source>Describes dirt particles or water turbidity, white translates as clear water.</source>
        <translation>Describe partículas de suciedad o turbidez del agua; el blanco equivale a agua clara.</translation>
    </message>
    <message>
        <source>Water Color</source>
        <translation>Color del agua</translation>
    </message>
    <message>
        <source>Wind Settings</source>
        <translation>Ajustes de viento</translation>
    </message>
    <message>
        <source>Overrides the global wind settings, located in &apos;Visual Settings&apos;.</source>
        <translation>Sustituye los ajustes de viento globales de «Ajustes visuales».</translation>
    </message>
    <message>
        <source>Override Global Wind Settings</source>
        <translation>Sustituir los ajustes de viento globales</translation>
    </message>
    <message>
        <source>Defines the speed of the water movement.</source>
        <translation>Define la velocidad del movimiento del agua.</translation>
    </message>
    <message>
        <source>Defines the direction on the horizontal plane.</source>
        <translation>Define la dirección en el plano horizontal.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Ángulo de dirección</translation>
    </message>
    <message>
        <source>Wave Settings</source>
        <translation>Ajustes de olas</translation>
    </message>
    <message>
        <source>The height of the waves.</source>
        <translation>La altura de las olas.</translation>
    </message>
    <message>
        <source>The scale/tiling of the waves.</source>
        <translation>La escala o repetición de las olas.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Detail Settings</source>
        <translation>Ajustes de detalle</translation>
    </message>
    <message>
        <source>Defines the  brightness of the sun light&apos;s caustics on the ground surface.</source>
        <translation>Define el brillo de las cáusticas de la luz solar sobre el fondo.</translation>
    </message>
    <message>
        <source>Caustics Intensity</source>
        <translation>Intensidad de las cáusticas</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Lote</translation>
    </message>
    <message>
        <source>Imported Texture Path...</source>
        <translation>Ruta de texturas importadas...</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materiales</translation>
    </message>
</context>
<context>
    <name>MaterialsTextureView</name>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Allows brightness reduction of the texture.</source>
        <translation>Permite reducir el brillo de la textura.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Inverts the texture&apos;s color</source>
        <translation>Invierte el color de la textura</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Invertida</translation>
    </message>
    <message>
        <source>Controls the scaling and orientation. When inactive, the original texture transformation provided by the CAD will be used.</source>
        <translation>Controla la escala y la orientación. Si está inactivo, se usa la transformación de textura original del CAD.</translation>
    </message>
    <message>
        <source>Explicit Texture Transformation</source>
        <translation>Transformación de textura explícita</translation>
    </message>
    <message>
        <source>Width of the texture.</source>
        <translation>Anchura de la textura.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Height of the texture.</source>
        <translation>Altura de la textura.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Angle of rotation applied to the texture.</source>
        <translation>Ángulo de rotación aplicado a la textura.</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Cancel assets download</source>
        <translation>Cancelar la descarga de recursos</translation>
    </message>
    <message>
        <source>Refreshing Assets ...</source>
        <translation>Actualizando recursos ...</translation>
    </message>
    <message>
        <source>The asset library cannot load its assets: this installation has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). Set the services&apos; address and start Vistrel again.</source>
        <translation>La biblioteca de recursos no puede cargar sus recursos: esta instalación no tiene dirección para los servicios web del fabricante (el ajuste VISTREL_HOST_PRODUCTION_API indica un host de marcador de posición). Configure la dirección de los servicios e inicie Vistrel de nuevo.</translation>
    </message>
    <message>
        <source>The asset library could not load its assets: %1. Check the connection to the maker&apos;s web services and open the asset library again.</source>
        <translation>La biblioteca de recursos no pudo cargar sus recursos: %1. Compruebe la conexión con los servicios web del fabricante y vuelva a abrir la biblioteca.</translation>
    </message>
    <message>
        <source>Assets downloaded before stay usable with &quot;Offline Asset Library&quot;.</source>
        <translation>Los recursos descargados antes siguen disponibles con «Biblioteca de recursos sin conexión».</translation>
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
        <translation>Biblioteca de recursos sin conexión</translation>
    </message>
    <message>
        <source>To use offline assets, please select a directory where the downloaded Vistrel assets should be located.</source>
        <translation>Para usar recursos sin conexión, seleccione una carpeta donde deban estar los recursos de Vistrel descargados.</translation>
    </message>
    <message>
        <source>Do you want to download the latest version of all Vistrel Assets, now? Assets pre-existing in the desination folder will be updated. This could take a while.</source>
        <translation>¿Desea descargar ahora la versión más reciente de todos los recursos de Vistrel? Los recursos que ya estén en la carpeta de destino se actualizarán. Puede tardar un rato.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Use Existing</source>
        <translation>Usar los existentes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Asset Storage Location</source>
        <translation>Ubicación de los recursos</translation>
    </message>
    <message>
        <source>Downloading Assets…</source>
        <translation>Descargando recursos…</translation>
    </message>
</context>
<context>
    <name>AssetView</name>
    <message>
        <source>Vistrel Asset Library</source>
        <translation>Biblioteca de recursos de Vistrel</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Etiquetas</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Biblioteca de recursos sin conexión</translation>
    </message>
</context>
<context>
    <name>VistrelCore</name>
    <message>
        <source>%1 is still running. Stop it and close the window, or keep it going?</source>
        <translation>%1 sigue en curso. ¿Detenerlo y cerrar la ventana, o dejar que continúe?</translation>
    </message>
    <message>
        <source>Close Vistrel</source>
        <translation>Cerrar Vistrel</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Detener y cerrar</translation>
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
        <translation>«{}» en su carpeta Imágenes ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>«{}» en la carpeta {}</translation>
    </message>
</context>
</TS>
