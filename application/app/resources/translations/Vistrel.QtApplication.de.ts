<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ImportedTexturePath</name>
    <message>
        <source>Imported Texture Path</source>
        <translation>Pfad importierter Texturen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Home Mode</source>
        <translation>Startmodus</translation>
    </message>
    <message>
        <source>Collaborative Annotation</source>
        <translation>Gemeinsame Anmerkungen</translation>
    </message>
    <message>
        <source>BIM Mode</source>
        <translation>BIM-Modus</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Ansichtsverwaltung</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Videoeditor</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Create a rendering of the current Vistrel view.</source>
        <translation>Ein Rendering der aktuellen Vistrel-Ansicht erstellen.</translation>
    </message>
    <message>
        <source>Batch Rendering</source>
        <translation>Stapel-Rendering</translation>
    </message>
    <message>
        <source>Create a Batch Rendering of multiple images, mono or stereo panoramas in a row.</source>
        <translation>Ein Stapel-Rendering mehrerer Bilder, Mono- oder Stereopanoramen nacheinander erstellen.</translation>
    </message>
    <message>
        <source>Mono Panorama</source>
        <translation>Mono-Panorama</translation>
    </message>
    <message>
        <source>Create a 360° image of your current position.</source>
        <translation>Ein 360°-Bild Ihrer aktuellen Position erstellen.</translation>
    </message>
    <message>
        <source>Stereo Panorama</source>
        <translation>Stereo-Panorama</translation>
    </message>
    <message>
        <source>Create a 360° stereo image for Google Cardboard.</source>
        <translation>Ein 360°-Stereobild für Google Cardboard erstellen.</translation>
    </message>
    <message>
        <source>Exe Standalone</source>
        <translation>Exe-Standalone</translation>
    </message>
    <message>
        <source>Export the current project as an executable standalone. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Das aktuelle Projekt als ausführbare Standalone-Version exportieren. So können Sie es weitergeben, auch an Personen ohne Vistrel oder Ihre CAD-Software.</translation>
    </message>
    <message>
        <source>Web Standalone</source>
        <translation>Web-Standalone</translation>
    </message>
    <message>
        <source>Export the current project to the web. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Das aktuelle Projekt ins Web exportieren. So können Sie es weitergeben, auch an Personen ohne Vistrel oder Ihre CAD-Software.</translation>
    </message>
    <message>
        <source>Minimap</source>
        <translation>Minikarte</translation>
    </message>
    <message>
        <source>Toggle the interactive minimap</source>
        <translation>Die interaktive Minikarte ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Safe Frame</source>
        <translation>Sicherer Bildbereich</translation>
    </message>
    <message>
        <source>Limit the visible area to the projected rendering result</source>
        <translation>Den sichtbaren Bereich auf das projizierte Renderergebnis begrenzen</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Wählt die Projektion (nicht für VR, synchronisierte Ansichten und den Videoeditor: dort nur Perspektive).</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspektive</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Zweipunkt</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Orthogonal</translation>
    </message>
    <message>
        <source>Fly Mode</source>
        <translation>Flugmodus</translation>
    </message>
    <message>
        <source>Walk Mode</source>
        <translation>Gehmodus</translation>
    </message>
    <message>
        <source>Navigation Mode</source>
        <translation>Navigationsmodus</translation>
    </message>
    <message>
        <source>Choose whether to walk or fly through your scene.</source>
        <translation>Wählen Sie, ob Sie durch Ihre Szene gehen oder fliegen.</translation>
    </message>
    <message>
        <source>VR Headset</source>
        <translation>VR-Headset</translation>
    </message>
    <message>
        <source>Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed Reality Headsets.</source>
        <translation>Ihr Virtual-Reality-Headset (VR) einschalten. Vistrel unterstützt HTC Vive, Oculus Rift und Windows-Mixed-Reality-Headsets.</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Visuelle Einstellungen</translation>
    </message>
    <message>
        <source>Open the Vistrel Visual Settings window</source>
        <translation>Das Vistrel-Fenster „Visuelle Einstellungen“ öffnen</translation>
    </message>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Vistrel-Fenstereinstellungen</translation>
    </message>
    <message>
        <source>Open the Vistrel Window Settings</source>
        <translation>Die Vistrel-Fenstereinstellungen öffnen</translation>
    </message>
    <message>
        <source>Help Panel</source>
        <translation>Hilfeleiste</translation>
    </message>
    <message>
        <source>Toggle a sidebar containing contextual help information </source>
        <translation>Eine Seitenleiste mit Hilfe zum aktuellen Kontext ein- oder ausblenden </translation>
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
        <translation>Diese Leiste gehört noch nicht zu dieser Version von Vistrel.</translation>
    </message>
</context>
<context>
    <name>QFrame</name>
    <message>
        <source>Loading…</source>
        <translation>Wird geladen…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An error occurred while trying to send your feedback. Make sure your internet connection is working and your proxy server is configured correctly in the General Settings window. If the problem persist please contact </source>
        <translation>Beim Senden Ihres Feedbacks ist ein Fehler aufgetreten. Prüfen Sie Ihre Internetverbindung und die Proxy-Einstellungen im Fenster „Allgemeine Einstellungen“. Besteht das Problem weiter, wenden Sie sich bitte an </translation>
    </message>
    <message>
        <source> directly.</source>
        <translation> direkt.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Move Light</source>
        <translation>Licht verschieben</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Unbenannt]</translation>
    </message>
    <message>
        <source>Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may not be able to properly access and display the standalone once it&apos;s uploaded.

Do you want to continue the upload?</source>
        <translation>Ihr Upload ({0} MB) ist größer als die empfohlenen {1} MB. Manche Nutzer können den Standalone nach dem Hochladen womöglich nicht richtig öffnen und anzeigen.

Möchten Sie den Upload fortsetzen?</translation>
    </message>
    <message>
        <source>The uploaded web standalone was not deleted.</source>
        <translation>Der hochgeladene Web-Standalone wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Login failed please check your username and password</source>
        <translation>Anmeldung fehlgeschlagen. Bitte prüfen Sie Benutzername und Passwort.</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Letzte 7 Tage</translation>
    </message>
    <message>
        <source>NO PANORAMA&lt;br&gt;SELECTED</source>
        <translation>KEIN PANORAMA&lt;br&gt;AUSGEWÄHLT</translation>
    </message>
    <message>
        <source>No Panorama Selected&lt;br&gt;Use CTRL and/or SHIFT to select more than one panorama</source>
        <translation>Kein Panorama ausgewählt&lt;br&gt;Mit STRG und/oder UMSCHALT wählen Sie mehrere Panoramen</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Selected Panoramas:</source>
        <translation>Ausgewählte Panoramen:</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Wird hochgeladen…</translation>
    </message>
    <message>
        <source>Deleting from cloud...</source>
        <translation>Wird aus der Cloud gelöscht...</translation>
    </message>
    <message>
        <source>Delete panorama?</source>
        <translation>Panorama löschen?</translation>
    </message>
    <message>
        <source>Delete panoramas?</source>
        <translation>Panoramen löschen?</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>JPEG-Bild</translation>
    </message>
    <message>
        <source>Save panorama as file...</source>
        <translation>Panorama als Datei speichern...</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Panorama löschen ...</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Linkadresse kopieren</translation>
    </message>
    <message>
        <source>Copy QR code</source>
        <translation>QR-Code kopieren</translation>
    </message>
    <message>
        <source>Save QR code as file...</source>
        <translation>QR-Code als Datei speichern...</translation>
    </message>
    <message>
        <source>Save QR code</source>
        <translation>QR-Code speichern</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Panorama aus der Cloud entfernen …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Ausnahme</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Das Panorama ist gespeichert als {}. Das Fenster „Uploads verwalten“ führt es auf.</translation>
    </message>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>Der Screenshot ist gespeichert als {}.</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>„{}“ in Ihrem Bilderordner ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>„{}“ im Ordner {}</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Gespeichert als %1</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
</context>
<context>
    <name>StandaloneItem</name>
    <message>
        <source>Uploaded</source>
        <translation>Hochgeladen</translation>
    </message>
</context>
<context>
    <name>UserAccountsLoginWindow</name>
    <message>
        <source>User Account (Login)</source>
        <translation>Benutzerkonto (Anmelden)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Not registered? Ask your administrator to add an account in the Customer Center.</source>
        <translation>Nicht registriert? Bitten Sie Ihren Administrator, im Kundencenter ein Konto anzulegen.</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>grau</translation>
    </message>
    <message>
        <source>here</source>
        <translation>hier</translation>
    </message>
    <message>
        <source>link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
</context>
<context>
    <name>Vistrel::Api</name>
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
        <translation>Standalone speichern</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>VUR laden</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Welt aktualisieren</translation>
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
<context>
    <name>Vistrel::Commands</name>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>Der Screenshot ist gespeichert als {}.</translation>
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
        <source>Save Screenshot</source>
        <translation>Screenshot speichern</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Aufnahme läuft...</translation>
    </message>
    <message>
        <source>the first view</source>
        <translation>die erste Ansicht</translation>
    </message>
    <message>
        <source>Batch rendering stopped at &quot;{}&quot;: {}</source>
        <translation>Das Stapel-Rendering wurde bei „{}“ angehalten: {}</translation>
    </message>
</context>
<context>
    <name>Vistrel::File</name>
    <message>
        <source>invalid
Texture</source>
        <translation>ungültige
Textur</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui</name>
    <message>
        <source>[Untitled]</source>
        <translation>[Unbenannt]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::About</name>
    <message>
        <source>Vistrel for SketchUp</source>
        <translation>Vistrel für SketchUp</translation>
    </message>
    <message>
        <source>Vistrel™</source>
        <translation>Vistrel™</translation>
    </message>
    <message>
        <source>Vistrel version</source>
        <translation>Vistrel-Version</translation>
    </message>
    <message>
        <source>Renderer version</source>
        <translation>Renderer-Version</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Erstellungsdatum</translation>
    </message>
    <message>
        <source>License acknowledgement</source>
        <translation>Lizenzhinweise</translation>
    </message>
    <message>
        <source>Check for new version</source>
        <translation>Nach neuer Version suchen</translation>
    </message>
    <message>
        <source>Visit download area</source>
        <translation>Downloadbereich besuchen</translation>
    </message>
    <message>
        <source>User Account (Login)</source>
        <translation>Benutzerkonto (Anmelden)</translation>
    </message>
    <message>
        <source>User Account (Logout)</source>
        <translation>Benutzerkonto (Abmelden)</translation>
    </message>
    <message>
        <source>Send Personalized Usage Data</source>
        <translation>Personalisierte Nutzungsdaten senden</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Endbenutzer-Lizenzvertrag</translation>
    </message>
    <message>
        <source>For more information please read our {0}</source>
        <translation>Weitere Informationen finden Sie in unserer {0}</translation>
    </message>
    <message>
        <source>Vistrel License</source>
        <translation>Vistrel-Lizenz</translation>
    </message>
    <message>
        <source>About Vistrel</source>
        <translation>Über Vistrel</translation>
    </message>
    <message>
        <source>This build sends no usage data.</source>
        <translation>Diese Version sendet keine Nutzungsdaten.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::BatchRendering</name>
    <message>
        <source>Batch Rendering</source>
        <translation>Stapel-Rendering</translation>
    </message>
    <message>
        <source>Render Images</source>
        <translation>Bilder rendern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Select all in project</source>
        <translation>Alle im Projekt auswählen</translation>
    </message>
    <message>
        <source>Select favorites in project</source>
        <translation>Favoriten im Projekt auswählen</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::Feedback::Feedback</name>
    <message>
        <source>1. I started Vistrel with…</source>
        <translation>1. Ich habe Vistrel gestartet mit…</translation>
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
        <translation>Name</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>z. B.</translation>
    </message>
    <message>
        <source>e.g. render image</source>
        <translation>z. B. Bild rendern</translation>
    </message>
    <message>
        <source>Sending Feedback…</source>
        <translation>Feedback wird gesendet…</translation>
    </message>
    <message>
        <source>Your feedback cannot be sent from this installation: it has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What you wrote stays in this form; you can also send it to </source>
        <translation>Ihr Feedback kann von dieser Installation nicht gesendet werden: Sie hat keine Adresse für die Webdienste des Herstellers (die Einstellung VISTREL_HOST_PRODUCTION_API nennt einen Platzhalter-Host). Was Sie geschrieben haben, bleibt in diesem Formular; Sie können es auch senden an </translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::FirstTips</name>
    <message>
        <source>Welcome to Vistrel {0}</source>
        <translation>Willkommen bei Vistrel {0}</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::GeneralSettingsView</name>
    <message>
        <source>General Settings</source>
        <translation>Allgemeine Einstellungen</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Rendern</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Hardware Features</source>
        <translation>Hardwarefunktionen</translation>
    </message>
    <message>
        <source>Auto Resolution</source>
        <translation>Automatische Auflösung</translation>
    </message>
    <message>
        <source>Auto Upsampling</source>
        <translation>Automatisches Hochskalieren</translation>
    </message>
    <message>
        <source>Grass/Carpet Rendering</source>
        <translation>Gras-/Teppich-Rendering</translation>
    </message>
    <message>
        <source>Restmode</source>
        <translation>Ruhemodus</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Proxy can be configured in:</source>
        <translation>Den Proxy stellen Sie ein unter:</translation>
    </message>
    <message>
        <source>the system&apos;s network settings (or the http_proxy and https_proxy variables)</source>
        <translation>den Netzwerkeinstellungen des Systems (oder den Variablen http_proxy und https_proxy)</translation>
    </message>
    <message>
        <source>Any available Proxy configuration will be activated upon Application Startup.</source>
        <translation>Eine vorhandene Proxy-Konfiguration wird beim Start der Anwendung aktiviert.</translation>
    </message>
    <message>
        <source>Get notified whenever a new preview version is released</source>
        <translation>Benachrichtigen, sobald eine neue Vorschauversion erscheint</translation>
    </message>
    <message>
        <source>Show First Steps or Latest Changes Window</source>
        <translation>Fenster „Erste Schritte“ oder „Neuerungen“ anzeigen</translation>
    </message>
    <message>
        <source>Suppress Critical Graphics Driver Warnings</source>
        <translation>Kritische Grafiktreiber-Warnungen unterdrücken</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the native window resolution will be used. This has no effect on VR or rendered export.</source>
        <translation>Verringert die Auflösung bei Bedarf, damit Navigation und Bildrate flüssig bleiben. Ausgeschaltet gilt die Auflösung des Fensters. Ohne Wirkung auf VR und gerenderte Exporte.</translation>
    </message>
    <message>
        <source>Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. Disable in case of quality degradation.</source>
        <translation>Das Hochskalieren schaltet sich ein, wenn der Grafikkarte beim Aufnehmen der Speicher ausgeht. Schalten Sie es ab, wenn die Qualität leidet.</translation>
    </message>
    <message>
        <source>Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or carpet keywords or are specified as grass/carpet in the Vistrel material editor.</source>
        <translation>Rendert geometrische Grashalme und Teppichfasern auf Materialien, die die Stichwörter für Gras oder Teppich enthalten oder im Vistrel-Materialeditor als Gras/Teppich festgelegt sind.</translation>
    </message>
    <message>
        <source>Pauses animations and improves quality when movement stops.</source>
        <translation>Hält Animationen an und verbessert die Qualität, sobald die Bewegung stoppt.</translation>
    </message>
    <message>
        <source>Language changes will be applied after restart.</source>
        <translation>Sprachänderungen werden nach einem Neustart wirksam.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ImportedTexturePath</name>
    <message>
        <source>All textures imported via the Material Library or via the Material Package (*.matpkg) will be stored within the folder.</source>
        <translation>Alle über die Materialbibliothek oder ein Materialpaket (*.matpkg) importierten Texturen werden in diesem Ordner gespeichert.</translation>
    </message>
    <message>
        <source>Changes to this setting will have no effect on previously imported materials.</source>
        <translation>Änderungen dieser Einstellung wirken sich nicht auf bereits importierte Materialien aus.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsTextureView</name>
    <message>
        <source>Texture file</source>
        <translation>Texturdatei</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Albedo verwenden</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Explicit size</source>
        <translation>Feste Größe</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Keine Vorschau</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsView</name>
    <message>
        <source>Export Material Package</source>
        <translation>Materialpaket exportieren</translation>
    </message>
    <message>
        <source>Import Material Package</source>
        <translation>Materialpaket importieren</translation>
    </message>
    <message>
        <source>Material Package</source>
        <translation>Materialpaket</translation>
    </message>
    <message>
        <source>Batch import *.matpkg...</source>
        <translation>Stapelimport *.matpkg...</translation>
    </message>
    <message>
        <source>Vistrel Material Editor - {0}</source>
        <translation>Vistrel-Materialeditor – {0}</translation>
    </message>
    <message>
        <source>A material named “{0}” already exists. Do you want to replace it?</source>
        <translation>Ein Material namens „{0}“ existiert bereits. Möchten Sie es ersetzen?</translation>
    </message>
    <message>
        <source>Replace Existing Material?</source>
        <translation>Vorhandenes Material ersetzen?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Bilddateien</translation>
    </message>
    <message>
        <source>Video Texture Files</source>
        <translation>Videotexturdateien</translation>
    </message>
    <message>
        <source>All Supported Files</source>
        <translation>Alle unterstützten Dateien</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>General purpose material.</source>
        <translation>Allzweckmaterial.</translation>
    </message>
    <message>
        <source>Carpet fibres with the color of the surface</source>
        <translation>Teppichfasern in der Farbe der Oberfläche</translation>
    </message>
    <message>
        <source>Adds a glossy clear top coat layer to the material, which can be used to simulate car paint.</source>
        <translation>Fügt dem Material eine glänzende Klarlackschicht hinzu, etwa für Autolack.</translation>
    </message>
    <message>
        <source>Simulates materials like leaves/curtains where the direct light scatters through a single surface.</source>
        <translation>Simuliert Materialien wie Blätter oder Vorhänge, durch deren einzelne Fläche das direkte Licht scheint.</translation>
    </message>
    <message>
        <source>Grass blades with the color of the surface.</source>
        <translation>Grashalme in der Farbe der Oberfläche.</translation>
    </message>
    <message>
        <source>Surface emits light based on material parameters.</source>
        <translation>Die Oberfläche leuchtet nach den Materialparametern.</translation>
    </message>
    <message>
        <source>Transparent water surface.</source>
        <translation>Durchsichtige Wasseroberfläche.</translation>
    </message>
    <message>
        <source>Coal</source>
        <translation>Kohle</translation>
    </message>
    <message>
        <source>Green grass</source>
        <translation>Grünes Gras</translation>
    </message>
    <message>
        <source>Desert sand</source>
        <translation>Wüstensand</translation>
    </message>
    <message>
        <source>New concrete</source>
        <translation>Neuer Beton</translation>
    </message>
    <message>
        <source>Fresh snow</source>
        <translation>Neuschnee</translation>
    </message>
    <message>
        <source>Defines pertubations of the surface normals.</source>
        <translation>Legt Störungen der Oberflächennormalen fest.</translation>
    </message>
    <message>
        <source>Allows rendering of complex surface reliefs via parallax-based depth impressions, but cannot be used with transmittant transparency.</source>
        <translation>Ermöglicht komplexe Oberflächenreliefs durch parallaxbasierte Tiefenwirkung, kann aber nicht mit lichtdurchlässiger Transparenz verwendet werden.</translation>
    </message>
    <message>
        <source>Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette.</source>
        <translation>Legt eine Maske auf eine undurchsichtige Oberfläche, für eine bildbasierte Silhouette in Schwarz und Weiß.</translation>
    </message>
    <message>
        <source>Allows full control over light transmittance parameters for (semi)-transparent materials.</source>
        <translation>Ermöglicht die volle Kontrolle über die Lichtdurchlässigkeit (halb)transparenter Materialien.</translation>
    </message>
    <message>
        <source>LCD monitor</source>
        <translation>LCD-Monitor</translation>
    </message>
    <message>
        <source>Cloudy sky</source>
        <translation>Bewölkter Himmel</translation>
    </message>
    <message>
        <source>Fluorescent lamp</source>
        <translation>Leuchtstofflampe</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Lichtdurchlässigkeit</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Ausschnitt</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>Bump</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>The selected image contains an alpha channel. Do you want to use it?</source>
        <translation>Das gewählte Bild enthält einen Alphakanal. Möchten Sie ihn verwenden?</translation>
    </message>
    <message>
        <source>The file &quot;{0}&quot; cannot be used as a texture: it is not an image that can be read.</source>
        <translation>Die Datei „{0}“ kann nicht als Textur verwendet werden: Sie ist kein lesbares Bild.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ObjectsView</name>
    <message>
        <source>Vistrel Lights</source>
        <translation>Vistrel-Lichter</translation>
    </message>
    <message>
        <source>Spot</source>
        <translation>Spot</translation>
    </message>
    <message>
        <source>Add a spotlight to the model.</source>
        <translation>Dem Modell einen Spot hinzufügen.</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Add a rectangular area light to the model.</source>
        <translation>Dem Modell ein rechteckiges Flächenlicht hinzufügen.</translation>
    </message>
    <message>
        <source>Select object</source>
        <translation>Objekt auswählen</translation>
    </message>
    <message>
        <source>Select a light, sound source or linked model to edit its properties.</source>
        <translation>Wählen Sie ein Licht, eine Schallquelle oder ein verknüpftes Modell, um seine Eigenschaften zu bearbeiten.</translation>
    </message>
    <message>
        <source>Luminous Power</source>
        <translation>Lichtstrom</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Luminous Intensity</source>
        <translation>Lichtstärke</translation>
    </message>
    <message>
        <source>Beam Angle</source>
        <translation>Abstrahlwinkel</translation>
    </message>
    <message>
        <source>Load IES Profile</source>
        <translation>IES-Profil laden</translation>
    </message>
    <message>
        <source>IES Profile</source>
        <translation>IES-Profil</translation>
    </message>
    <message>
        <source>IES Profiles</source>
        <translation>IES-Profile</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::PathField</name>
    <message>
        <source>[None]</source>
        <translation>[Keine]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RendererSettingsView</name>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Vistrel-Fenstereinstellungen</translation>
    </message>
    <message>
        <source>Mouse Settings</source>
        <translation>Mauseinstellungen</translation>
    </message>
    <message>
        <source>Mouse Speed</source>
        <translation>Mausgeschwindigkeit</translation>
    </message>
    <message>
        <source>Adjusts the speed of the mouse movement.</source>
        <translation>Passt die Geschwindigkeit der Mausbewegung an.</translation>
    </message>
    <message>
        <source>Mouse Smoothing</source>
        <translation>Mausglättung</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of mouse-controlled camera rotation.</source>
        <translation>Passt die Glättung der Kameradrehung mit der Maus an.</translation>
    </message>
    <message>
        <source>Invert Mouse X-Axis</source>
        <translation>X-Achse der Maus umkehren</translation>
    </message>
    <message>
        <source>Inverts left/right movement when you look around with the mouse.</source>
        <translation>Kehrt die Links-Rechts-Bewegung um, wenn Sie sich mit der Maus umsehen.</translation>
    </message>
    <message>
        <source>Invert Mouse Y-Axis</source>
        <translation>Y-Achse der Maus umkehren</translation>
    </message>
    <message>
        <source>Inverts up/down movement when you look around with the mouse.</source>
        <translation>Kehrt die Auf-Ab-Bewegung um, wenn Sie sich mit der Maus umsehen.</translation>
    </message>
    <message>
        <source>Invert Gamepad Y-Axis</source>
        <translation>Y-Achse des Gamepads umkehren</translation>
    </message>
    <message>
        <source>Inverts up/down when you look around with the gamepad.</source>
        <translation>Kehrt Auf und Ab um, wenn Sie sich mit dem Gamepad umsehen.</translation>
    </message>
    <message>
        <source>Invert SpaceMouse</source>
        <translation>SpaceMouse umkehren</translation>
    </message>
    <message>
        <source>Movement Speed</source>
        <translation>Bewegungsgeschwindigkeit</translation>
    </message>
    <message>
        <source>Adjusts the movement speed of the camera.</source>
        <translation>Passt die Bewegungsgeschwindigkeit der Kamera an.</translation>
    </message>
    <message>
        <source>Movement Smoothing</source>
        <translation>Bewegungsglättung</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of camera movement (translation) during Fly mode.</source>
        <translation>Passt die Glättung der Kamerabewegung (Verschiebung) im Flugmodus an.</translation>
    </message>
    <message>
        <source>Height Reference</source>
        <translation>Höhenbezug</translation>
    </message>
    <message>
        <source>Spectator Height</source>
        <translation>Augenhöhe des Betrachters</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s height. The average US woman is 1.63m tall. The average US man is 1.76m tall.</source>
        <translation>Ändert die Augenhöhe des virtuellen Betrachters. Eine US-Amerikanerin ist im Mittel 1,63 m groß, ein US-Amerikaner 1,76 m.</translation>
    </message>
    <message>
        <source>Spectator Width</source>
        <translation>Breite des Betrachters</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s width. Reduce the value if you need to walk though tight spots.</source>
        <translation>Ändert die Breite des virtuellen Betrachters. Verringern Sie den Wert, um durch enge Stellen zu gehen.</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Screenshot Hotkey</source>
        <translation>Screenshot-Taste</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Keine]</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Choose a hotkey which triggers a rendering of an image when you press it. Combinations like CTRL + ALT + S are possible. To disable the hotkey, press Clear.</source>
        <translation>Wählen Sie eine Taste, die beim Drücken ein Bild rendert. Kombinationen wie STRG + ALT + S sind möglich. Zum Abschalten drücken Sie „Löschen“.</translation>
    </message>
    <message>
        <source>Register Hotkey Without Modifier</source>
        <translation>Taste ohne Zusatztaste registrieren</translation>
    </message>
    <message>
        <source>You did not choose a modifier key.

Modifier Keys include: Ctrl, Alt, Shift etc. and combinations thereof. Not using a modifier key might prevent you from using your keyboard in a normal way.

It&apos;s recommended to choose a hot key with a modifier, e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can&apos;t be selected without modifier characters.

Do you want to proceed anyway?</source>
        <translation>Sie haben keine Zusatztaste gewählt.

Zusatztasten sind Strg, Alt, Umschalt usw. und ihre Kombinationen. Ohne Zusatztaste können Sie Ihre Tastatur womöglich nicht mehr wie gewohnt benutzen.

Empfohlen ist eine Taste mit Zusatztaste, z. B. UMSCHALT + F11. Sondertasten wie EINGABE oder ESC lassen sich ohne Zusatztaste nicht wählen.

Möchten Sie trotzdem fortfahren?</translation>
    </message>
    <message>
        <source>[Press a key]</source>
        <translation>[Taste drücken]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ViewManagementView</name>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Ansicht erstellen</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>Ansicht bearbeiten</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Ansichtsverwaltung</translation>
    </message>
    <message>
        <source>No favorites available</source>
        <translation>Keine Favoriten vorhanden</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>No views available</source>
        <translation>Keine Ansichten vorhanden</translation>
    </message>
    <message>
        <source>CAD View Name</source>
        <translation>Name der CAD-Ansicht</translation>
    </message>
    <message>
        <source>Linked Visual Preset</source>
        <translation>Verknüpfte visuelle Voreinstellung</translation>
    </message>
    <message>
        <source>No Preset is linked. The view will track the current Visual Settings.</source>
        <translation>Keine Voreinstellung verknüpft. Die Ansicht folgt den aktuellen visuellen Einstellungen.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Bitte geben Sie einen Namen ein</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>Name existiert bereits</translation>
    </message>
    <message>
        <source>Unsaved View Changes</source>
        <translation>Ungespeicherte Änderungen der Ansicht</translation>
    </message>
    <message>
        <source>There are unsaved changes to the current view.
Do you want to save them?</source>
        <translation>Die aktuelle Ansicht hat ungespeicherte Änderungen.
Möchten Sie sie speichern?</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsItem</name>
    <message>
        <source>Custom Preset</source>
        <translation>Eigene Voreinstellung</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Bitte geben Sie einen Namen ein</translation>
    </message>
    <message>
        <source>Preset name already exists</source>
        <translation>Name der Voreinstellung existiert bereits</translation>
    </message>
    <message>
        <source>Press ENTER to confirm</source>
        <translation>Zum Bestätigen EINGABE drücken</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsView</name>
    <message>
        <source>All compatible skybox formats</source>
        <translation>Alle kompatiblen Skybox-Formate</translation>
    </message>
    <message>
        <source>HDR Cross format</source>
        <translation>HDR-Kreuzformat</translation>
    </message>
    <message>
        <source>Image in Long/Lat format</source>
        <translation>Bild im Längen-/Breitenformat</translation>
    </message>
    <message>
        <source>Disables texture rendering. Makes your visualization look like its made out of paper.</source>
        <translation>Schaltet Texturen ab. Ihre Visualisierung sieht dann aus wie aus Papier.</translation>
    </message>
    <message>
        <source>Makes the rendering look like polystyrol. The sunlight scatters through thin geometry.</source>
        <translation>Lässt das Rendering wie Styropor aussehen. Das Sonnenlicht scheint durch dünne Geometrie.</translation>
    </message>
    <message>
        <source>Displays how much light is hitting each surface as a heatmap.</source>
        <translation>Zeigt als Wärmebild, wie viel Licht auf jede Oberfläche fällt.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.</source>
        <translation>Wählen Sie die Bild- und Videoauflösung in Pixeln. Die größte Aufnahmeauflösung ist 8192x8192.</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>JPEG-Bild</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Save as file...</source>
        <translation>Als Datei speichern...</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Auf Standard zurücksetzen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Visual Settings Preset</source>
        <translation>Visuelle Voreinstellung</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>All Supported Formats</source>
        <translation>Alle unterstützten Formate</translation>
    </message>
    <message>
        <source>Legacy Settings</source>
        <translation>Ältere Einstellungen</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Loading skybox from file</source>
        <translation>Skybox wird aus Datei geladen</translation>
    </message>
    <message>
        <source>Vistrel was unable to load this file.
Make sure you use an image file with the aspect ratio either 4:3, 3:4 or 2:1.</source>
        <translation>Vistrel konnte diese Datei nicht laden.
Verwenden Sie eine Bilddatei mit dem Seitenverhältnis 4:3, 3:4 oder 2:1.</translation>
    </message>
    <message>
        <source>Go to knowledge base</source>
        <translation>Zur Wissensdatenbank</translation>
    </message>
    <message>
        <source>Vistrel was unable to load skybox file {0}.
Perhaps the installation&apos;s resources are missing.</source>
        <translation>Vistrel konnte die Skybox-Datei {0} nicht laden.
Möglicherweise fehlen Dateien der Installation.</translation>
    </message>
    <message>
        <source>Aspect Ratio: {0:F2}</source>
        <translation>Seitenverhältnis: {0:F2}</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Eigene Voreinstellung</translation>
    </message>
</context>
<context>
    <name>Vistrel::SearchBox</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands</name>
    <message>
        <source>An error occurred during the upload, please try again later.</source>
        <translation>Beim Hochladen ist ein Fehler aufgetreten. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Das Panorama ist gespeichert als {}. Das Fenster „Uploads verwalten“ führt es auf.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::CapturePanoramaCommand::Executor</name>
    <message>
        <source>Panoramas</source>
        <translation>Panoramen</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::StandaloneWebExportCommand::Executor</name>
    <message>
        <source>Web Standalone</source>
        <translation>Web-Standalone</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Wird hochgeladen…</translation>
    </message>
</context>
<context>
    <name>Vistrel::UserAccountsLoginWindow</name>
    <message>
        <source>Forgot your password? Reset it {0}.</source>
        <translation>Passwort vergessen? Setzen Sie es {0} zurück.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Value</name>
    <message>
        <source>Reset to Default</source>
        <translation>Auf Standard zurücksetzen</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Wert setzen</translation>
    </message>
</context>
<context>
    <name>VisualSettingsView</name>
    <message>
        <source>Desert</source>
        <translation>Wüste</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Wald</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Berge</translation>
    </message>
    <message>
        <source>Construction Site</source>
        <translation>Baustelle</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Stadt</translation>
    </message>
    <message>
        <source>Urban</source>
        <translation>Städtisch</translation>
    </message>
    <message>
        <source>White Cubes</source>
        <translation>Weiße Würfel</translation>
    </message>
    <message>
        <source>White Ground</source>
        <translation>Weißer Boden</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Renderqualität</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Entwurf</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ultra</translation>
    </message>
    <message>
        <source>Adjusts the complexity of light calculations and various other techniques. Results in a higher quality image but may impact performance.</source>
        <translation>Passt die Komplexität der Lichtberechnung und weiterer Verfahren an. Ergibt ein hochwertigeres Bild, kann aber die Leistung beeinträchtigen.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Haupt</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Atmosphäre</translation>
    </message>
    <message>
        <source>The preset to be used for the horizon plate (if any) or a custom skybox.</source>
        <translation>Die Voreinstellung für den Horizont (falls vorhanden) oder eine eigene Skybox.</translation>
    </message>
    <message>
        <source>Load Skybox from File</source>
        <translation>Skybox aus Datei laden</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Himmel</translation>
    </message>
    <message>
        <source>Default Folder</source>
        <translation>Standardordner</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>Rendered images will be saved to this folder by default. If you do not choose a folder, they will be saved to your Pictures folder.</source>
        <translation>Gerenderte Bilder werden standardmäßig in diesem Ordner gespeichert. Ohne gewählten Ordner landen sie in Ihrem Bilderordner.</translation>
    </message>
    <message>
        <source>A higher compression quality increases the file size but reduces compression artifacts in the video. The export time is unaffected by this setting.</source>
        <translation>Eine höhere Kompressionsqualität vergrößert die Datei, verringert aber Kompressionsartefakte im Video. Die Exportdauer hängt nicht von dieser Einstellung ab.</translation>
    </message>
    <message>
        <source>The “Lossless” option will export your video as a series of images. To export a video file, please select “Maximum” or lower.</source>
        <translation>Die Option „Verlustfrei“ exportiert Ihr Video als Bildfolge. Für eine Videodatei wählen Sie bitte „Maximal“ oder weniger.</translation>
    </message>
    <message>
        <source>Frames per Second. Takes proportionally longer to render, higher values yield a smoother video.</source>
        <translation>Bilder pro Sekunde. Das Rendern dauert entsprechend länger; höhere Werte ergeben ein flüssigeres Video.</translation>
    </message>
    <message>
        <source>The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: 8000x16000 px;</source>
        <translation>Die Auflösung des Panoramas: Niedrig: 2000x4000 px; Normal: 4000x8000 px; Hoch: 8000x16000 px;</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Visuelle Einstellungen</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Create Preset</source>
        <translation>Voreinstellung erstellen</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Eigene Voreinstellung</translation>
    </message>
    <message>
        <source>A higher value means more clouds.</source>
        <translation>Ein höherer Wert bedeutet mehr Wolken.</translation>
    </message>
    <message>
        <source>Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and orthographic projection).</source>
        <translation>Passt das horizontale Sichtfeld an. Kann als Zoom verwendet werden (in VR und orthogonaler Projektion deaktiviert).</translation>
    </message>
    <message>
        <source>Adjusts the moon and star brightness to increase their visibility and the amount of light in night scenes.</source>
        <translation>Passt die Helligkeit von Mond und Sternen an, um ihre Sichtbarkeit und das Licht in Nachtszenen zu erhöhen.</translation>
    </message>
    <message>
        <source>Allows to control the intensity of colors in the image.</source>
        <translation>Steuert die Intensität der Farben im Bild.</translation>
    </message>
    <message>
        <source>Ambient Brightness</source>
        <translation>Umgebungshelligkeit</translation>
    </message>
    <message>
        <source>Applies the viewport aspect ratio to render exports.</source>
        <translation>Wendet das Seitenverhältnis des Ansichtsfensters auf gerenderte Exporte an.</translation>
    </message>
    <message>
        <source>Artificial Light Brightness</source>
        <translation>Helligkeit künstlicher Lichter</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Automatischer Kontrast</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>Automatische Belichtung</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Autofokus</translation>
    </message>
    <message>
        <source>Automatic Naming</source>
        <translation>Automatische Benennung</translation>
    </message>
    <message>
        <source>Automatic Scale</source>
        <translation>Automatische Skala</translation>
    </message>
    <message>
        <source>Automatically sets the exposure brightness.</source>
        <translation>Stellt die Belichtungshelligkeit automatisch ein.</translation>
    </message>
    <message>
        <source>Automatically sets the focal point to the object at the center of the view (disabled in orthographic projection).</source>
        <translation>Setzt den Fokuspunkt automatisch auf das Objekt in der Bildmitte (in orthogonaler Projektion deaktiviert).</translation>
    </message>
    <message>
        <source>Bloom</source>
        <translation>Überstrahlung</translation>
    </message>
    <message>
        <source>BluRay</source>
        <translation>Blu-ray</translation>
    </message>
    <message>
        <source>Brightest Point as Sun Direction</source>
        <translation>Hellster Punkt als Sonnenrichtung</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Can be useful for brightening indoor lighting at daylight. Compensates for multi-bounce lighting by adding atmospheric brightness instead.</source>
        <translation>Kann Innenräume bei Tageslicht aufhellen. Gleicht mehrfach reflektiertes Licht durch zusätzliche atmosphärische Helligkeit aus.</translation>
    </message>
    <message>
        <source>Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects is not influenced.</source>
        <translation>Ändert die Helligkeit aller künstlichen Lichtquellen. Die Helligkeit der Sonne und leuchtender Objekte bleibt unverändert.</translation>
    </message>
    <message>
        <source>Chromatic Aberration</source>
        <translation>Chromatische Aberration</translation>
    </message>
    <message>
        <source>Cirrus Amount</source>
        <translation>Zirrusmenge</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Klar</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Wolken</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Farbtemperatur</translation>
    </message>
    <message>
        <source>Compression Quality</source>
        <translation>Kompressionsqualität</translation>
    </message>
    <message>
        <source>Contrails</source>
        <translation>Kondensstreifen</translation>
    </message>
    <message>
        <source>Controls the amount of airplane contrails visible in the sky.</source>
        <translation>Steuert die Menge der am Himmel sichtbaren Kondensstreifen.</translation>
    </message>
    <message>
        <source>Controls the amount of high-altitude cirrus clouds.</source>
        <translation>Steuert die Menge hoher Zirruswolken.</translation>
    </message>
    <message>
        <source>Controls the cloud variety in space and shape.</source>
        <translation>Steuert die Vielfalt der Wolken in Verteilung und Form.</translation>
    </message>
    <message>
        <source>Controls the sharpness of the shadows caused by both sun and moon.</source>
        <translation>Steuert die Schärfe der Schatten von Sonne und Mond.</translation>
    </message>
    <message>
        <source>Controls the visibility of fog and therefore the sun rays scattering through it (disabled in VR).</source>
        <translation>Steuert die Sichtbarkeit des Nebels und damit der Sonnenstrahlen darin (in VR deaktiviert).</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>Korrekturen</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichte</translation>
    </message>
    <message>
        <source>Depth Range</source>
        <translation>Tiefenbereich</translation>
    </message>
    <message>
        <source>Depth of Field</source>
        <translation>Tiefenschärfe</translation>
    </message>
    <message>
        <source>Determines how much light is transmitted through geometry.</source>
        <translation>Bestimmt, wie viel Licht durch die Geometrie dringt.</translation>
    </message>
    <message>
        <source>Determines the amount of outshining for bright objects and lights (disabled in VR).</source>
        <translation>Bestimmt, wie stark helle Objekte und Lichter überstrahlen (in VR deaktiviert).</translation>
    </message>
    <message>
        <source>Determines the intensity and number of light reflections on the lens (disabled in VR).</source>
        <translation>Bestimmt Stärke und Anzahl der Lichtreflexe auf der Linse (in VR deaktiviert).</translation>
    </message>
    <message>
        <source>Determines the thickness of the outlines.</source>
        <translation>Bestimmt die Stärke der Umrisslinien.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Richtungswinkel</translation>
    </message>
    <message>
        <source>Direction from where the wind originates.</source>
        <translation>Richtung, aus der der Wind kommt.</translation>
    </message>
    <message>
        <source>Displays a white background without changing the scene&apos;s lighting or reflections.</source>
        <translation>Zeigt einen weißen Hintergrund, ohne Beleuchtung oder Spiegelungen der Szene zu ändern.</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Enables automatic adjustment of the image histogram for an optimal contrast range.</source>
        <translation>Passt das Bildhistogramm automatisch für einen optimalen Kontrastumfang an.</translation>
    </message>
    <message>
        <source>Export Object-ID, Material-ID, Depth Channel and Alpha Channel</source>
        <translation>Objekt-ID, Material-ID, Tiefenkanal und Alphakanal exportieren</translation>
    </message>
    <message>
        <source>Exports separate images for easy composition. The background (sky) in the rendered layers is always black.</source>
        <translation>Exportiert getrennte Bilder für einfache Komposition. Der Hintergrund (Himmel) der gerenderten Ebenen ist immer schwarz.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Belichtung</translation>
    </message>
    <message>
        <source>Field of View</source>
        <translation>Sichtfeld</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Dateiformat</translation>
    </message>
    <message>
        <source>Focal Point</source>
        <translation>Fokuspunkt</translation>
    </message>
    <message>
        <source>Fog</source>
        <translation>Nebel</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Bilder pro Sekunde</translation>
    </message>
    <message>
        <source>Full HD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Horizont</translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation>Beleuchtung</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>JPEG Image (*.jpg)</source>
        <translation>JPEG-Bild (*.jpg)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Breitengrad</translation>
    </message>
    <message>
        <source>Lens Flare</source>
        <translation>Linsenreflexe</translation>
    </message>
    <message>
        <source>Light View</source>
        <translation>Lichtansicht</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Längengrad</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Verlustfrei</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Lux</source>
        <translation>Lux</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Moon Size</source>
        <translation>Mondgröße</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Bewegungsunschärfe</translation>
    </message>
    <message>
        <source>Night Sky Brightness</source>
        <translation>Helligkeit des Nachthimmels</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normalize the average brightness to the value set below.</source>
        <translation>Die mittlere Helligkeit auf den unten gesetzten Wert normieren.</translation>
    </message>
    <message>
        <source>OpenEXR (*.exr)</source>
        <translation>OpenEXR-Bild (*.exr)</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Orthogonal</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Umrisslinien</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspektive</translation>
    </message>
    <message>
        <source>Polystyrol</source>
        <translation>Styropor</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>Project-wide wind intensity affecting the water, vegetation and clouds.</source>
        <translation>Projektweite Windstärke für Wasser, Vegetation und Wolken.</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projektion</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Scales the visibility of bright image regions to partially increase or decrease the image contrast.</source>
        <translation>Skaliert die Sichtbarkeit heller Bildbereiche, um den Kontrast teilweise zu erhöhen oder zu verringern.</translation>
    </message>
    <message>
        <source>Scales the visibility of dark image regions to partially increase or decrease the image contrast.</source>
        <translation>Skaliert die Sichtbarkeit dunkler Bildbereiche, um den Kontrast teilweise zu erhöhen oder zu verringern.</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Wählt die Projektionsart (deaktiviert für VR, synchronisierte Ansichten und den Video-Editor, dort nur Perspektive).</translation>
    </message>
    <message>
        <source>Sets the Color temperature in Kelvin.</source>
        <translation>Legt die Farbtemperatur in Kelvin fest.</translation>
    </message>
    <message>
        <source>Sets the desired brightness. If Auto Exposure is enabled, this is the target image brightness.</source>
        <translation>Legt die gewünschte Helligkeit fest. Mit automatischer Belichtung ist dies die Zielhelligkeit des Bildes.</translation>
    </message>
    <message>
        <source>Shadow Sharpness</source>
        <translation>Schattenschärfe</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Simulates a color shift caused by optical dispersion. Slightly decreases image sharpness.</source>
        <translation>Simuliert eine Farbverschiebung durch optische Dispersion. Verringert die Bildschärfe leicht.</translation>
    </message>
    <message>
        <source>Simulates a keyhole effect filter. This results in a darkening towards the image corners.</source>
        <translation>Simuliert einen Schlüsselloch-Filter. Die Bildecken werden dadurch dunkler.</translation>
    </message>
    <message>
        <source>Simulates blur caused by the length of time the camera shutter is open, multiplied by motion (disabled in VR).</source>
        <translation>Simuliert Unschärfe durch die Öffnungszeit des Kameraverschlusses, multipliziert mit der Bewegung (in VR deaktiviert).</translation>
    </message>
    <message>
        <source>Skybox</source>
        <translation>Himmelsbox</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Specifies the rotation of the horizon background.</source>
        <translation>Legt die Drehung des Horizonthintergrunds fest.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Sun Brightness</source>
        <translation>Sonnenhelligkeit</translation>
    </message>
    <message>
        <source>Targa File (*.tga)</source>
        <translation>Targa-Datei (*.tga)</translation>
    </message>
    <message>
        <source>The amount of blurriness for objects located at the near and far side of the focal point (disabled in VR and orthographic projection).</source>
        <translation>Die Unschärfe von Objekten vor und hinter dem Fokuspunkt (in VR und orthogonaler Projektion deaktiviert).</translation>
    </message>
    <message>
        <source>The average brightness value of the skybox.</source>
        <translation>Die mittlere Helligkeit der Himmelsbox.</translation>
    </message>
    <message>
        <source>The distance at which objects appear sharp (disabled in orthographic projection).</source>
        <translation>Der Abstand, in dem Objekte scharf erscheinen (in orthogonaler Projektion deaktiviert).</translation>
    </message>
    <message>
        <source>The height at which the fog dissipates.</source>
        <translation>Die Höhe, in der sich der Nebel auflöst.</translation>
    </message>
    <message>
        <source>The latitude cloud offset.</source>
        <translation>Der Versatz der Wolken in Breitenrichtung.</translation>
    </message>
    <message>
        <source>The longitude cloud offset.</source>
        <translation>Der Versatz der Wolken in Längenrichtung.</translation>
    </message>
    <message>
        <source>The maximum Light View intensity (red).</source>
        <translation>Die höchste Intensität der Lichtansicht (rot).</translation>
    </message>
    <message>
        <source>The maximum distance from the camera that is encoded as black in the depth image.</source>
        <translation>Der größte Abstand von der Kamera, der im Tiefenbild als Schwarz kodiert wird.</translation>
    </message>
    <message>
        <source>The minimum Light View intensity (blue).</source>
        <translation>Die niedrigste Intensität der Lichtansicht (blau).</translation>
    </message>
    <message>
        <source>The size of the moon in the sky. 100% equals the real moon size.</source>
        <translation>Die Größe des Mondes am Himmel. 100 % entsprechen der wirklichen Mondgröße.</translation>
    </message>
    <message>
        <source>This value regulates the brightness of the sun and affects the contrast of the sun shadows.</source>
        <translation>Dieser Wert regelt die Helligkeit der Sonne und beeinflusst den Kontrast der Sonnenschatten.</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Durchlässigkeit</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Zweipunkt</translation>
    </message>
    <message>
        <source>Ultra HD</source>
        <translation>Ultra HD</translation>
    </message>
    <message>
        <source>Use Viewport Aspect Ratio</source>
        <translation>Seitenverhältnis des Ansichtsfensters verwenden</translation>
    </message>
    <message>
        <source>Variety</source>
        <translation>Vielfalt</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Vignettierung</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light source in Vistrel with the sun direction in your skybox.</source>
        <translation>Wenn aktiv, liegt die Sonne am hellsten Punkt der Himmelsbox. So stimmt Vistrels Sonnenlicht mit der Sonnenrichtung Ihrer Himmelsbox überein.</translation>
    </message>
    <message>
        <source>When enabled, the default folder is used when rendering images; file name includes a timestamp.</source>
        <translation>Wenn aktiviert, wird beim Rendern von Bildern der Standardordner verwendet; der Dateiname enthält einen Zeitstempel.</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Weißer Hintergrund</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Wind</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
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
        <translation>Screenshot speichern</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Panorama</source>
        <translation>Panorama speichern</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Standalone</source>
        <translation>Eigenständige Version speichern</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Load VUR</source>
        <translation>VUR laden</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Update World</source>
        <translation>Welt aktualisieren</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Exporting Images...</source>
        <translation>Bilder werden exportiert...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Select output directory</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Capturing...</source>
        <translation>Aufnahme läuft...</translation>
    </message>
</context>
<context>
    <name>UploadManagementView</name>
    <message>
        <source>Uploads need the maker&apos;s web services, and this installation has no address for them (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host): nothing can be uploaded or listed from the cloud. Set the services&apos; address and start Vistrel again.</source>
        <translation>Uploads brauchen die Webdienste des Herstellers, und diese Installation hat keine Adresse für sie (die Einstellung VISTREL_HOST_PRODUCTION_API nennt einen Platzhalter-Host): Es kann nichts in die Cloud hochgeladen oder von dort aufgelistet werden. Legen Sie die Adresse der Dienste fest und starten Sie Vistrel neu.</translation>
    </message>
    <message>
        <source>Manage Uploads</source>
        <translation>Uploads verwalten</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Gruppieren nach</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>View panorama in browser</source>
        <translation>Panorama im Browser ansehen</translation>
    </message>
    <message>
        <source>Upload panorama to cloud</source>
        <translation>Panorama in die Cloud hochladen</translation>
    </message>
    <message>
        <source>Fly to panorama position</source>
        <translation>Zur Panoramaposition fliegen</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Panorama aus der Cloud entfernen …</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Panorama löschen ...</translation>
    </message>
    <message>
        <source>Do more ...</source>
        <translation>Mehr ...</translation>
    </message>
    <message>
        <source>Panoramas</source>
        <translation>Panoramen</translation>
    </message>
    <message>
        <source>Web Standalones</source>
        <translation>Web-Standalones</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RenderViewMenu</name>
    <message>
        <source>Standard Views</source>
        <translation>Standardansichten</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Vorne</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Hinten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Sonne zurücksetzen</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Gehen / Fliegen</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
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
        <translation>Vielen Dank für Ihr Feedback</translation>
    </message>
    <message>
        <source>Your feedback was successfully submitted. The Customer Service team will take care of your request and get back to you.</source>
        <translation>Ihr Feedback wurde übermittelt. Unser Kundendienst kümmert sich um Ihr Anliegen und meldet sich bei Ihnen.</translation>
    </message>
    <message>
        <source>Feel free to close this window</source>
        <translation>Sie können dieses Fenster schließen</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Wissensdatenbank</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Häufige Fragen</translation>
    </message>
    <message>
        <source>Include Logfiles</source>
        <translation>Protokolldateien beifügen</translation>
    </message>
    <message>
        <source>Describe your issue</source>
        <translation>Beschreiben Sie Ihr Problem</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>FirstTips</name>
    <message>
        <source>How To Get Started</source>
        <translation>So fangen Sie an</translation>
    </message>
    <message>
        <source>First Steps</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>Open the Vistrel toolbar</source>
        <translation>Die Vistrel-Werkzeugleiste öffnen</translation>
    </message>
    <message>
        <source>Right click the tool area and open the Vistrel toolbar.</source>
        <translation>Klicken Sie mit der rechten Maustaste auf den Werkzeugbereich und öffnen Sie die Vistrel-Werkzeugleiste.</translation>
    </message>
    <message>
        <source>Start Vistrel</source>
        <translation>Vistrel starten</translation>
    </message>
    <message>
        <source>Click the Start button to open the Vistrel Render Window.</source>
        <translation>Klicken Sie auf „Start“, um das Vistrel-Renderfenster zu öffnen.</translation>
    </message>
    <message>
        <source>Starting point</source>
        <translation>Ausgangspunkt</translation>
    </message>
    <message>
        <source>In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed.</source>
        <translation>Im Renderfenster beginnen Sie im Startmodus. Die Werkzeugleiste lässt sich einklappen.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Gehen / Fliegen</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Umkreisen</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Tageszeit</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>In the host&apos;s window, the Vistrel toolbar lies below the menu bar; its commands are also in the Extensions menu, under Vistrel.</source>
        <translation>Im Fenster des Hosts liegt die Vistrel-Symbolleiste unter der Menüleiste; ihre Befehle stehen auch im Menü Erweiterungen unter Vistrel.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Leertaste&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainViewHelp</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Home Mode</source>
        <translation>Startmodus</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Ansichtsverwaltung</translation>
    </message>
    <message>
        <source>Mode Specific Controls</source>
        <translation>Steuerung je nach Modus</translation>
    </message>
    <message>
        <source>Previous / Next Favorite View</source>
        <translation>Vorherige / nächste Lieblingsansicht</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Ansicht erstellen</translation>
    </message>
    <message>
        <source>Use the &quot;Create View&quot; button to create a view that captures Vistrel&apos;s current camera position and orientation.</source>
        <translation>Mit der Schaltfläche „Ansicht erstellen“ legen Sie eine Ansicht an, die die aktuelle Kameraposition und -ausrichtung von Vistrel festhält.</translation>
    </message>
    <message>
        <source>Favorite Views</source>
        <translation>Lieblingsansichten</translation>
    </message>
    <message>
        <source>Favorite views can be selected all at once in the Batch Rendering dialog. They can also be switched between in Exe Standalones.</source>
        <translation>Lieblingsansichten lassen sich im Dialog Stapel-Rendering auf einmal auswählen. In Exe-Standalones kann man zwischen ihnen wechseln.</translation>
    </message>
    <message>
        <source>Link Presets</source>
        <translation>Voreinstellungen verknüpfen</translation>
    </message>
    <message>
        <source>Each view can be linked to a Preset from the Visual Settings window. This makes it easy to reproduce a rendered image at a later date.</source>
        <translation>Jede Ansicht lässt sich mit einer Voreinstellung aus dem Fenster Visuelle Einstellungen verknüpfen. So kann ein gerendertes Bild später leicht wiederholt werden.</translation>
    </message>
    <message>
        <source>Walk-through</source>
        <translation>Rundgang</translation>
    </message>
    <message>
        <source>Collapse the toolbar with the arrow icon to present your project without distracting elements.</source>
        <translation>Klappen Sie die Werkzeugleiste mit dem Pfeilsymbol ein, um Ihr Projekt ohne störende Elemente zu präsentieren.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Grundlagen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Fly Up / Down</source>
        <translation>Hoch / runter fliegen</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Gehen / Fliegen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Leertaste&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Umkreisen</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Teleport</source>
        <translation>Teleportieren</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Tageszeit</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Esc&lt;/b&gt;</source>
        <translation>&lt;b&gt;Esc&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Move Fast</source>
        <translation>Schnell bewegen</translation>
    </message>
    <message>
        <source>Move Faster</source>
        <translation>Schneller bewegen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ctrl&lt;/b&gt;</source>
        <translation>&lt;b&gt;Strg&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Standard Views</source>
        <translation>Standardansichten</translation>
    </message>
    <message>
        <source>Solar Angle</source>
        <translation>Sonnenhöhe</translation>
    </message>
    <message>
        <source>Solar Rotation</source>
        <translation>Sonnendrehung</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Sonne zurücksetzen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Home&lt;/b&gt;</source>
        <translation>&lt;b&gt;Pos1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>Kontextmenü</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Application Modes</source>
        <translation>Anwendungsmodi</translation>
    </message>
    <message>
        <source>Changing the mode will open up a side panel providing contextual functionality.</source>
        <translation>Ein Moduswechsel öffnet eine Seitenleiste mit passenden Funktionen.</translation>
    </message>
    <message>
        <source>Toggles</source>
        <translation>Schalter</translation>
    </message>
    <message>
        <source>The toggle buttons are context sensitive. Some of them will be disabled in certain application modes.</source>
        <translation>Die Schalter hängen vom Kontext ab. Einige sind in bestimmten Anwendungsmodi deaktiviert.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>The settings allow you to change the preferences for the renderer window or for its currently displayed image.</source>
        <translation>In den Einstellungen ändern Sie die Vorgaben für das Renderfenster oder für das gerade angezeigte Bild.</translation>
    </message>
    <message>
        <source>Get Help</source>
        <translation>Hilfe erhalten</translation>
    </message>
    <message>
        <source>Side Panel</source>
        <translation>Seitenleiste</translation>
    </message>
    <message>
        <source>You can always enable the help by clicking on the upper right corner of the toolbar or with the {0} key.</source>
        <translation>Die Hilfe lässt sich jederzeit über die obere rechte Ecke der Werkzeugleiste oder mit der Taste {0} einblenden.</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Wissensdatenbank</translation>
    </message>
    <message>
        <source>Visit our {0} to learn more about Vistrel functions.</source>
        <translation>Besuchen Sie unsere {0}, um mehr über die Funktionen von Vistrel zu erfahren.</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Community</translation>
    </message>
    <message>
        <source>Visit our {0} to get more information or to take advantage of the shared knowledge of power users.</source>
        <translation>Besuchen Sie unsere {0} für weitere Informationen oder um vom Wissen erfahrener Nutzer zu profitieren.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Leertaste</translation>
    </message>
</context>
<context>
    <name>MaterialsView</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Vistrel Material Editor</source>
        <translation>Vistrel-Materialeditor</translation>
    </message>
    <message>
        <source>Select a material to edit it.</source>
        <translation>Wählen Sie ein Material, um es zu bearbeiten.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Self-Illumination</source>
        <translation>Selbstleuchten</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Leuchtdichte</translation>
    </message>
    <message>
        <source>cd/m²</source>
        <translation>cd/m²</translation>
    </message>
    <message>
        <source>The color of the emitted light. Try to select a color similair to the material&apos;s albedo color.</source>
        <translation>Die Farbe des abgegebenen Lichts. Wählen Sie möglichst eine Farbe ähnlich der Albedofarbe des Materials.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Carpet Settings</source>
        <translation>Teppich-Einstellungen</translation>
    </message>
    <message>
        <source>Controls the maximum height of the carpet fibers, the density increases with the height.</source>
        <translation>Steuert die größte Höhe der Teppichfasern; die Dichte nimmt mit der Höhe zu.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Controls the variation of the carpet fibres regarding height and size.</source>
        <translation>Steuert die Abweichung der Teppichfasern in Höhe und Größe.</translation>
    </message>
    <message>
        <source>Height Variation</source>
        <translation>Höhenvariation</translation>
    </message>
    <message>
        <source>Grass Settings</source>
        <translation>Gras-Einstellungen</translation>
    </message>
    <message>
        <source>Controls the maximum height of the grass blades, the density increases with the height.</source>
        <translation>Steuert die größte Höhe der Grashalme; die Dichte nimmt mit der Höhe zu.</translation>
    </message>
    <message>
        <source>Controls the variation of the grass blades regarding height and size.</source>
        <translation>Steuert die Abweichung der Grashalme in Höhe und Größe.</translation>
    </message>
    <message>
        <source>Albedo</source>
        <translation>Albedo (Grundfarbe)</translation>
    </message>
    <message>
        <source>Allows for image-based albedo color values.</source>
        <translation>Erlaubt bildbasierte Albedofarbwerte.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
    <message>
        <source>According to physically based rendering, the albedo is a measure of the diffuse reflectance and can be interpreted as the object&apos;s color. Reference average sRGB (brightness) values are:</source>
        <translation>Im physikalisch basierten Rendering ist die Albedo ein Maß für die diffuse Reflexion und lässt sich als Farbe des Objekts deuten. Mittlere sRGB-Referenzwerte (Helligkeit):</translation>
    </message>
    <message>
        <source>The tint color works as a per-channel multiplier for the albedo texture.</source>
        <translation>Die Tönungsfarbe wirkt als Faktor je Kanal auf die Albedotextur.</translation>
    </message>
    <message>
        <source>Tint Color</source>
        <translation>Tönungsfarbe</translation>
    </message>
    <message>
        <source>Allows blending between the albdeo texture and color.</source>
        <translation>Erlaubt das Überblenden zwischen Albedotextur und -farbe.</translation>
    </message>
    <message>
        <source>Image Fade</source>
        <translation>Bildüberblendung</translation>
    </message>
    <message>
        <source>Height Map</source>
        <translation>Höhenkarte</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>Bump-Map</translation>
    </message>
    <message>
        <source>Normal map</source>
        <translation>Normal-Map</translation>
    </message>
    <message>
        <source>Displacement map</source>
        <translation>Verschiebungskarte</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Albedo verwenden</translation>
    </message>
    <message>
        <source>Controls texture-based modifications of the surface orientation, giving the illusion of height variation.</source>
        <translation>Steuert texturbasierte Änderungen der Oberflächenausrichtung, die Höhenunterschiede vortäuschen.</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>Reflections</source>
        <translation>Spiegelungen</translation>
    </message>
    <message>
        <source>Allows specifying roughness values across the surface by providing a grayscale texture where high values (white) indicate a high roughness.</source>
        <translation>Erlaubt Rauheitswerte über die Oberfläche per Graustufentextur; hohe Werte (weiß) bedeuten hohe Rauheit.</translation>
    </message>
    <message>
        <source>Defines the amount of microscopic surface structure that affects the sharpness of reflections.</source>
        <translation>Bestimmt den Anteil mikroskopischer Oberflächenstruktur, der die Schärfe der Spiegelungen beeinflusst.</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rauheit</translation>
    </message>
    <message>
        <source>Controls the material&apos;s Fresnel properties. At 100% the material is metallic, at 0% it is non-metallic. All other values do not occur in reality.</source>
        <translation>Steuert die Fresnel-Eigenschaften des Materials. Bei 100 % ist es metallisch, bei 0 % nicht metallisch. Andere Werte kommen in der Wirklichkeit nicht vor.</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>Metallisch</translation>
    </message>
    <message>
        <source>Controls the Fresnel intensity at 0° incident angle for non-metals. Most real surfaces have a value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at 30%.</source>
        <translation>Steuert die Fresnel-Stärke bei 0° Einfallswinkel für Nichtmetalle. Die meisten echten Oberflächen liegen um 50 %. Keramik liegt bei 70 %, die niedrigsten Werte für undurchsichtige Flüssigkeiten (Milch) und Teflon bei 30 %.</translation>
    </message>
    <message>
        <source>Specular</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Cutout-Transparency</source>
        <translation>Ausschnitt-Transparenz</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Ausschnitt</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Durchlässigkeit</translation>
    </message>
    <message>
        <source>Sets how opaque each part of the surface is, from the texture.</source>
        <translation>Erlaubt wechselnde Deckkraft über die Oberfläche.</translation>
    </message>
    <message>
        <source>Blurs the background based on the material roughness.</source>
        <translation>Zeichnet den Hintergrund je nach Rauheit des Materials unscharf.</translation>
    </message>
    <message>
        <source>Frosted Glass</source>
        <translation>Milchglas</translation>
    </message>
    <message>
        <source>Controls the amount of light that is absorbed when traveling through the material. Reflections are not affected. Window glass should be roughly 9%.</source>
        <translation>Steuert, wie viel Licht beim Durchgang durch das Material geschluckt wird. Spiegelungen bleiben unberührt. Fensterglas liegt bei etwa 9 %.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Defines how much a light ray is being bent towards the surface normal when entering the material.</source>
        <translation>Bestimmt, wie stark ein Lichtstrahl beim Eintritt in das Material zur Flächennormalen hin gebrochen wird.</translation>
    </message>
    <message>
        <source>Refractive Index</source>
        <translation>Brechungsindex</translation>
    </message>
    <message>
        <source>Filters the light behind the glass, but does not affect the shadow color.</source>
        <translation>Filtert das Licht hinter dem Glas, ändert aber nicht die Schattenfarbe.</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Wasser</translation>
    </message>
    <message>
        <source>Describes dirt particles or water turbidity, white translates as clear water.</source>
        <translation>Beschreibt Schmutzteilchen oder Trübung des Wassers; Weiß bedeutet klares Wasser.</translation>
    </message>
    <message>
        <source>Water Color</source>
        <translation>Wasserfarbe</translation>
    </message>
    <message>
        <source>Wind Settings</source>
        <translation>Wind-Einstellungen</translation>
    </message>
    <message>
        <source>Overrides the global wind settings, located in &apos;Visual Settings&apos;.</source>
        <translation>Ersetzt die globalen Windeinstellungen aus „Visuelle Einstellungen“.</translation>
    </message>
    <message>
        <source>Override Global Wind Settings</source>
        <translation>Globale Windeinstellungen ersetzen</translation>
    </message>
    <message>
        <source>Defines the speed of the water movement.</source>
        <translation>Bestimmt die Geschwindigkeit der Wasserbewegung.</translation>
    </message>
    <message>
        <source>Defines the direction on the horizontal plane.</source>
        <translation>Bestimmt die Richtung in der Horizontalen.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Richtungswinkel</translation>
    </message>
    <message>
        <source>Wave Settings</source>
        <translation>Wellen-Einstellungen</translation>
    </message>
    <message>
        <source>The height of the waves.</source>
        <translation>Die Höhe der Wellen.</translation>
    </message>
    <message>
        <source>The scale/tiling of the waves.</source>
        <translation>Die Größe bzw. Kachelung der Wellen.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Detail Settings</source>
        <translation>Detail-Einstellungen</translation>
    </message>
    <message>
        <source>Defines the  brightness of the sun light&apos;s caustics on the ground surface.</source>
        <translation>Bestimmt die Helligkeit der Lichtbündelungen des Sonnenlichts auf dem Grund.</translation>
    </message>
    <message>
        <source>Caustics Intensity</source>
        <translation>Stärke der Lichtbündelungen</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Stapel</translation>
    </message>
    <message>
        <source>Imported Texture Path...</source>
        <translation>Pfad importierter Texturen...</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
</context>
<context>
    <name>MaterialsTextureView</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Allows brightness reduction of the texture.</source>
        <translation>Erlaubt, die Helligkeit der Textur zu verringern.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Inverts the texture&apos;s color</source>
        <translation>Kehrt die Farben der Textur um</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Invertiert</translation>
    </message>
    <message>
        <source>Controls the scaling and orientation. When inactive, the original texture transformation provided by the CAD will be used.</source>
        <translation>Steuert Skalierung und Ausrichtung. Wenn inaktiv, gilt die ursprüngliche Texturtransformation aus dem CAD.</translation>
    </message>
    <message>
        <source>Explicit Texture Transformation</source>
        <translation>Eigene Texturtransformation</translation>
    </message>
    <message>
        <source>Width of the texture.</source>
        <translation>Breite der Textur.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height of the texture.</source>
        <translation>Höhe der Textur.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Angle of rotation applied to the texture.</source>
        <translation>Drehwinkel der Textur.</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Cancel assets download</source>
        <translation>Herunterladen der Assets abbrechen</translation>
    </message>
    <message>
        <source>Refreshing Assets ...</source>
        <translation>Assets werden aktualisiert ...</translation>
    </message>
    <message>
        <source>The asset library cannot load its assets: this installation has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). Set the services&apos; address and start Vistrel again.</source>
        <translation>Die Asset-Bibliothek kann ihre Assets nicht laden: Diese Installation hat keine Adresse für die Webdienste des Herstellers (die Einstellung VISTREL_HOST_PRODUCTION_API nennt einen Platzhalter-Host). Legen Sie die Adresse der Dienste fest und starten Sie Vistrel neu.</translation>
    </message>
    <message>
        <source>The asset library could not load its assets: %1. Check the connection to the maker&apos;s web services and open the asset library again.</source>
        <translation>Die Asset-Bibliothek konnte ihre Assets nicht laden: %1. Prüfen Sie die Verbindung zu den Webdiensten des Herstellers und öffnen Sie die Asset-Bibliothek erneut.</translation>
    </message>
    <message>
        <source>Assets downloaded before stay usable with &quot;Offline Asset Library&quot;.</source>
        <translation>Bereits heruntergeladene Assets bleiben mit „Offline-Asset-Bibliothek“ nutzbar.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Offline-Asset-Bibliothek</translation>
    </message>
    <message>
        <source>To use offline assets, please select a directory where the downloaded Vistrel assets should be located.</source>
        <translation>Um Assets offline zu nutzen, wählen Sie bitte einen Ordner, in dem die heruntergeladenen Vistrel-Assets liegen sollen.</translation>
    </message>
    <message>
        <source>Do you want to download the latest version of all Vistrel Assets, now? Assets pre-existing in the desination folder will be updated. This could take a while.</source>
        <translation>Möchten Sie jetzt die neueste Version aller Vistrel-Assets herunterladen? Assets, die im Zielordner schon liegen, werden aktualisiert. Das kann eine Weile dauern.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Use Existing</source>
        <translation>Vorhandene verwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Asset Storage Location</source>
        <translation>Speicherort der Assets</translation>
    </message>
    <message>
        <source>Downloading Assets…</source>
        <translation>Assets werden heruntergeladen…</translation>
    </message>
</context>
<context>
    <name>AssetView</name>
    <message>
        <source>Vistrel Asset Library</source>
        <translation>Vistrel-Asset-Bibliothek</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Schlagwörter</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Offline-Asset-Bibliothek</translation>
    </message>
</context>
<context>
    <name>VistrelCore</name>
    <message>
        <source>%1 is still running. Stop it and close the window, or keep it going?</source>
        <translation>%1 läuft noch. Anhalten und das Fenster schließen, oder weiterlaufen lassen?</translation>
    </message>
    <message>
        <source>Close Vistrel</source>
        <translation>Vistrel schließen</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Anhalten und schließen</translation>
    </message>
    <message>
        <source>Keep Going</source>
        <translation>Weiterlaufen lassen</translation>
    </message>
</context>
<context>
    <name>Vistrel::Panorama</name>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>„{}“ in Ihrem Bilderordner ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>„{}“ im Ordner {}</translation>
    </message>
</context>
</TS>
