<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>ImportedTexturePath</name>
    <message>
        <source>Imported Texture Path</source>
        <translation>Percorso delle texture importate</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Home Mode</source>
        <translation>Modalità iniziale</translation>
    </message>
    <message>
        <source>Collaborative Annotation</source>
        <translation>Annotazioni condivise</translation>
    </message>
    <message>
        <source>BIM Mode</source>
        <translation>Modalità BIM</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestione delle viste</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Editor video</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Create a rendering of the current Vistrel view.</source>
        <translation>Crea un rendering della vista Vistrel attuale.</translation>
    </message>
    <message>
        <source>Batch Rendering</source>
        <translation>Rendering in serie</translation>
    </message>
    <message>
        <source>Create a Batch Rendering of multiple images, mono or stereo panoramas in a row.</source>
        <translation>Crea in sequenza un rendering in serie di più immagini e panorami mono o stereo.</translation>
    </message>
    <message>
        <source>Mono Panorama</source>
        <translation>Panorama mono</translation>
    </message>
    <message>
        <source>Create a 360° image of your current position.</source>
        <translation>Crea un’immagine a 360° della tua posizione attuale.</translation>
    </message>
    <message>
        <source>Stereo Panorama</source>
        <translation>Panorama stereo</translation>
    </message>
    <message>
        <source>Create a 360° stereo image for Google Cardboard.</source>
        <translation>Crea un’immagine stereo a 360° per Google Cardboard.</translation>
    </message>
    <message>
        <source>Exe Standalone</source>
        <translation>Versione autonoma exe</translation>
    </message>
    <message>
        <source>Export the current project as an executable standalone. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Esporta il progetto attuale come versione autonoma eseguibile. Così puoi condividerlo, anche con chi non ha Vistrel né il tuo software CAD.</translation>
    </message>
    <message>
        <source>Web Standalone</source>
        <translation>Versione autonoma web</translation>
    </message>
    <message>
        <source>Export the current project to the web. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Esporta il progetto attuale sul web. Così puoi condividerlo, anche con chi non ha Vistrel né il tuo software CAD.</translation>
    </message>
    <message>
        <source>Minimap</source>
        <translation>Minimappa</translation>
    </message>
    <message>
        <source>Toggle the interactive minimap</source>
        <translation>Mostra o nasconde la minimappa interattiva</translation>
    </message>
    <message>
        <source>Safe Frame</source>
        <translation>Cornice di sicurezza</translation>
    </message>
    <message>
        <source>Limit the visible area to the projected rendering result</source>
        <translation>Limita l’area visibile al risultato del rendering proiettato</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Sceglie la proiezione (disattivato per VR, viste sincronizzate ed editor video: solo prospettiva).</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Prospettiva</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Due punti</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Ortografica</translation>
    </message>
    <message>
        <source>Fly Mode</source>
        <translation>Modalità volo</translation>
    </message>
    <message>
        <source>Walk Mode</source>
        <translation>Modalità camminata</translation>
    </message>
    <message>
        <source>Navigation Mode</source>
        <translation>Modalità di navigazione</translation>
    </message>
    <message>
        <source>Choose whether to walk or fly through your scene.</source>
        <translation>Scegli se camminare o volare nella tua scena.</translation>
    </message>
    <message>
        <source>VR Headset</source>
        <translation>Visore VR</translation>
    </message>
    <message>
        <source>Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed Reality Headsets.</source>
        <translation>Attiva il visore di realtà virtuale (VR). Vistrel supporta HTC Vive, Oculus Rift e i visori Windows Mixed Reality.</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Impostazioni visive</translation>
    </message>
    <message>
        <source>Open the Vistrel Visual Settings window</source>
        <translation>Apri la finestra Impostazioni visive di Vistrel</translation>
    </message>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Impostazioni della finestra di Vistrel</translation>
    </message>
    <message>
        <source>Open the Vistrel Window Settings</source>
        <translation>Apri le impostazioni della finestra di Vistrel</translation>
    </message>
    <message>
        <source>Help Panel</source>
        <translation>Pannello della guida</translation>
    </message>
    <message>
        <source>Toggle a sidebar containing contextual help information </source>
        <translation>Mostra o nasconde una barra laterale con la guida contestuale </translation>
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
        <translation>Questo pannello non fa ancora parte di questa versione di Vistrel.</translation>
    </message>
</context>
<context>
    <name>QFrame</name>
    <message>
        <source>Loading…</source>
        <translation>Caricamento…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An error occurred while trying to send your feedback. Make sure your internet connection is working and your proxy server is configured correctly in the General Settings window. If the problem persist please contact </source>
        <translation>Si è verificato un errore durante l’invio del tuo feedback. Controlla la connessione a Internet e la configurazione del proxy nella finestra Impostazioni generali. Se il problema persiste, contatta </translation>
    </message>
    <message>
        <source> directly.</source>
        <translation> direttamente.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Move Light</source>
        <translation>Sposta luce</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Senza titolo]</translation>
    </message>
    <message>
        <source>Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may not be able to properly access and display the standalone once it&apos;s uploaded.

Do you want to continue the upload?</source>
        <translation>Il caricamento ({0} MB) supera la dimensione consigliata di {1} MB. Alcuni utenti potrebbero non riuscire ad aprire e visualizzare correttamente la versione autonoma una volta caricata.

Vuoi continuare il caricamento?</translation>
    </message>
    <message>
        <source>The uploaded web standalone was not deleted.</source>
        <translation>La versione autonoma web caricata non è stata eliminata.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Senza titolo</translation>
    </message>
    <message>
        <source>Login failed please check your username and password</source>
        <translation>Accesso non riuscito: controlla nome utente e password</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Oggi</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Ieri</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Ultimi 7 giorni</translation>
    </message>
    <message>
        <source>NO PANORAMA&lt;br&gt;SELECTED</source>
        <translation>NESSUNA PANORAMICA&lt;br&gt;SELEZIONATA</translation>
    </message>
    <message>
        <source>No Panorama Selected&lt;br&gt;Use CTRL and/or SHIFT to select more than one panorama</source>
        <translation>Nessuna panoramica selezionata&lt;br&gt;Usa CTRL e/o MAIUSC per selezionarne più di una</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>Selected Panoramas:</source>
        <translation>Panoramiche selezionate:</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panoramica</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Caricamento…</translation>
    </message>
    <message>
        <source>Deleting from cloud...</source>
        <translation>Eliminazione dal cloud...</translation>
    </message>
    <message>
        <source>Delete panorama?</source>
        <translation>Eliminare la panoramica?</translation>
    </message>
    <message>
        <source>Delete panoramas?</source>
        <translation>Eliminare le panoramiche?</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Immagine JPEG</translation>
    </message>
    <message>
        <source>Save panorama as file...</source>
        <translation>Salva la panoramica come file...</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Elimina la panoramica ...</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Copia l&apos;indirizzo del link</translation>
    </message>
    <message>
        <source>Copy QR code</source>
        <translation>Copia il codice QR</translation>
    </message>
    <message>
        <source>Save QR code as file...</source>
        <translation>Salva il codice QR come file...</translation>
    </message>
    <message>
        <source>Save QR code</source>
        <translation>Salva il codice QR</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Rimuovi la panoramica dal cloud …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annullato</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Eccezione</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Il panorama è salvato come {}. La finestra «Gestisci caricamenti» lo elenca.</translation>
    </message>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>Lo screenshot è salvato come {}.</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>«{}» nella cartella Immagini ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>«{}» nella cartella {}</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Salvato come %1</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Avanzamento</translation>
    </message>
</context>
<context>
    <name>StandaloneItem</name>
    <message>
        <source>Uploaded</source>
        <translation>Caricato</translation>
    </message>
</context>
<context>
    <name>UserAccountsLoginWindow</name>
    <message>
        <source>User Account (Login)</source>
        <translation>Account utente (accesso)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nome utente</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Not registered? Ask your administrator to add an account in the Customer Center.</source>
        <translation>Non sei registrato? Chiedi al tuo amministratore di creare un account nel Customer Center.</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>grigio</translation>
    </message>
    <message>
        <source>here</source>
        <translation>qui</translation>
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
        <translation>Accedi</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>Untitled</source>
        <translation>Senza titolo</translation>
    </message>
</context>
<context>
    <name>Vistrel::Api</name>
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
<context>
    <name>Vistrel::Commands</name>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>Lo screenshot è salvato come {}.</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Esportazione delle immagini...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Seleziona cartella di uscita</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Salva screenshot</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Acquisizione in corso...</translation>
    </message>
    <message>
        <source>the first view</source>
        <translation>la prima vista</translation>
    </message>
    <message>
        <source>Batch rendering stopped at &quot;{}&quot;: {}</source>
        <translation>Il rendering in serie si è fermato a «{}»: {}</translation>
    </message>
</context>
<context>
    <name>Vistrel::File</name>
    <message>
        <source>invalid
Texture</source>
        <translation>texture
non valida</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui</name>
    <message>
        <source>[Untitled]</source>
        <translation>[Senza titolo]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::About</name>
    <message>
        <source>Vistrel for SketchUp</source>
        <translation>Vistrel per SketchUp</translation>
    </message>
    <message>
        <source>Vistrel™</source>
        <translation>Vistrel™</translation>
    </message>
    <message>
        <source>Vistrel version</source>
        <translation>Versione di Vistrel</translation>
    </message>
    <message>
        <source>Renderer version</source>
        <translation>Versione del renderer</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Data di compilazione</translation>
    </message>
    <message>
        <source>License acknowledgement</source>
        <translation>Riconoscimenti di licenza</translation>
    </message>
    <message>
        <source>Check for new version</source>
        <translation>Cerca una nuova versione</translation>
    </message>
    <message>
        <source>Visit download area</source>
        <translation>Visita l’area download</translation>
    </message>
    <message>
        <source>User Account (Login)</source>
        <translation>Account utente (accesso)</translation>
    </message>
    <message>
        <source>User Account (Logout)</source>
        <translation>Account utente (disconnessione)</translation>
    </message>
    <message>
        <source>Send Personalized Usage Data</source>
        <translation>Invia dati di utilizzo personalizzati</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Contratto di licenza con l’utente finale</translation>
    </message>
    <message>
        <source>For more information please read our {0}</source>
        <translation>Per maggiori informazioni leggi il nostro {0}</translation>
    </message>
    <message>
        <source>Vistrel License</source>
        <translation>Licenza di Vistrel</translation>
    </message>
    <message>
        <source>About Vistrel</source>
        <translation>Informazioni su Vistrel</translation>
    </message>
    <message>
        <source>This build sends no usage data.</source>
        <translation>Questa versione non invia dati di utilizzo.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::BatchRendering</name>
    <message>
        <source>Batch Rendering</source>
        <translation>Rendering in serie</translation>
    </message>
    <message>
        <source>Render Images</source>
        <translation>Esegui il rendering delle immagini</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Select all in project</source>
        <translation>Seleziona tutto nel progetto</translation>
    </message>
    <message>
        <source>Select favorites in project</source>
        <translation>Seleziona i preferiti nel progetto</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::Feedback::Feedback</name>
    <message>
        <source>1. I started Vistrel with…</source>
        <translation>1. Ho avviato Vistrel con…</translation>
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
        <translation>Da</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Oggetto</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>ad es.</translation>
    </message>
    <message>
        <source>e.g. render image</source>
        <translation>ad es. rendering immagine</translation>
    </message>
    <message>
        <source>Sending Feedback…</source>
        <translation>Invio del feedback…</translation>
    </message>
    <message>
        <source>Your feedback cannot be sent from this installation: it has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What you wrote stays in this form; you can also send it to </source>
        <translation>Il tuo feedback non può essere inviato da questa installazione: non ha un indirizzo per i servizi web del produttore (l&apos;impostazione VISTREL_HOST_PRODUCTION_API indica un host segnaposto). Ciò che hai scritto resta in questo modulo; puoi anche inviarlo a </translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::FirstTips</name>
    <message>
        <source>Welcome to Vistrel {0}</source>
        <translation>Benvenuto in Vistrel {0}</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::GeneralSettingsView</name>
    <message>
        <source>General Settings</source>
        <translation>Impostazioni generali</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Rendering</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Rete</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Hardware Features</source>
        <translation>Funzioni hardware</translation>
    </message>
    <message>
        <source>Auto Resolution</source>
        <translation>Risoluzione automatica</translation>
    </message>
    <message>
        <source>Auto Upsampling</source>
        <translation>Sovracampionamento automatico</translation>
    </message>
    <message>
        <source>Grass/Carpet Rendering</source>
        <translation>Rendering di erba e moquette</translation>
    </message>
    <message>
        <source>Restmode</source>
        <translation>Modalità riposo</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Prestazioni</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Indirizzo</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>Proxy can be configured in:</source>
        <translation>Il proxy si configura in:</translation>
    </message>
    <message>
        <source>the system&apos;s network settings (or the http_proxy and https_proxy variables)</source>
        <translation>le impostazioni di rete del sistema (o le variabili http_proxy e https_proxy)</translation>
    </message>
    <message>
        <source>Any available Proxy configuration will be activated upon Application Startup.</source>
        <translation>Qualsiasi configurazione proxy disponibile verrà attivata all’avvio dell’applicazione.</translation>
    </message>
    <message>
        <source>Get notified whenever a new preview version is released</source>
        <translation>Ricevi un avviso a ogni nuova versione di anteprima</translation>
    </message>
    <message>
        <source>Show First Steps or Latest Changes Window</source>
        <translation>Mostra la finestra Primi passi o Novità</translation>
    </message>
    <message>
        <source>Suppress Critical Graphics Driver Warnings</source>
        <translation>Sopprimi gli avvisi critici del driver grafico</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the native window resolution will be used. This has no effect on VR or rendered export.</source>
        <translation>Riduce la risoluzione quando serve per una navigazione e una frequenza dei fotogrammi fluide. Se disattivato, si usa la risoluzione della finestra. Nessun effetto su VR ed esportazioni renderizzate.</translation>
    </message>
    <message>
        <source>Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. Disable in case of quality degradation.</source>
        <translation>Il sovracampionamento si attiva da solo se la scheda grafica esaurisce la memoria durante l’acquisizione. Disattivalo se la qualità peggiora.</translation>
    </message>
    <message>
        <source>Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or carpet keywords or are specified as grass/carpet in the Vistrel material editor.</source>
        <translation>Rende fili d’erba e fibre di moquette geometrici sui materiali che contengono le parole chiave erba o moquette o che sono definiti così nell’editor dei materiali di Vistrel.</translation>
    </message>
    <message>
        <source>Pauses animations and improves quality when movement stops.</source>
        <translation>Mette in pausa le animazioni e migliora la qualità quando il movimento si ferma.</translation>
    </message>
    <message>
        <source>Language changes will be applied after restart.</source>
        <translation>Le modifiche della lingua si applicano dopo il riavvio.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ImportedTexturePath</name>
    <message>
        <source>All textures imported via the Material Library or via the Material Package (*.matpkg) will be stored within the folder.</source>
        <translation>Tutte le texture importate tramite la libreria dei materiali o un pacchetto di materiali (*.matpkg) vengono salvate in questa cartella.</translation>
    </message>
    <message>
        <source>Changes to this setting will have no effect on previously imported materials.</source>
        <translation>Le modifiche a questa impostazione non hanno effetto sui materiali già importati.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsTextureView</name>
    <message>
        <source>Texture file</source>
        <translation>File di texture</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Usa albedo</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Explicit size</source>
        <translation>Dimensione esplicita</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Nessuna anteprima</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsView</name>
    <message>
        <source>Export Material Package</source>
        <translation>Esporta pacchetto di materiali</translation>
    </message>
    <message>
        <source>Import Material Package</source>
        <translation>Importa pacchetto di materiali</translation>
    </message>
    <message>
        <source>Material Package</source>
        <translation>Pacchetto di materiali</translation>
    </message>
    <message>
        <source>Batch import *.matpkg...</source>
        <translation>Importa *.matpkg in serie...</translation>
    </message>
    <message>
        <source>Vistrel Material Editor - {0}</source>
        <translation>Editor dei materiali di Vistrel – {0}</translation>
    </message>
    <message>
        <source>A material named “{0}” already exists. Do you want to replace it?</source>
        <translation>Esiste già un materiale chiamato «{0}». Sostituirlo?</translation>
    </message>
    <message>
        <source>Replace Existing Material?</source>
        <translation>Sostituire il materiale esistente?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Mantieni entrambi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>File immagine</translation>
    </message>
    <message>
        <source>Video Texture Files</source>
        <translation>File di texture video</translation>
    </message>
    <message>
        <source>All Supported Files</source>
        <translation>Tutti i file supportati</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>General purpose material.</source>
        <translation>Materiale generico.</translation>
    </message>
    <message>
        <source>Carpet fibres with the color of the surface</source>
        <translation>Fibre di moquette del colore della superficie</translation>
    </message>
    <message>
        <source>Adds a glossy clear top coat layer to the material, which can be used to simulate car paint.</source>
        <translation>Aggiunge al materiale uno strato di vernice trasparente lucida, ad esempio per la carrozzeria di un’auto.</translation>
    </message>
    <message>
        <source>Simulates materials like leaves/curtains where the direct light scatters through a single surface.</source>
        <translation>Simula materiali come foglie o tende, la cui unica superficie è attraversata dalla luce diretta.</translation>
    </message>
    <message>
        <source>Grass blades with the color of the surface.</source>
        <translation>Fili d’erba del colore della superficie.</translation>
    </message>
    <message>
        <source>Surface emits light based on material parameters.</source>
        <translation>La superficie emette luce secondo i parametri del materiale.</translation>
    </message>
    <message>
        <source>Transparent water surface.</source>
        <translation>Superficie d’acqua trasparente.</translation>
    </message>
    <message>
        <source>Coal</source>
        <translation>Carbone</translation>
    </message>
    <message>
        <source>Green grass</source>
        <translation>Erba verde</translation>
    </message>
    <message>
        <source>Desert sand</source>
        <translation>Sabbia del deserto</translation>
    </message>
    <message>
        <source>New concrete</source>
        <translation>Cemento nuovo</translation>
    </message>
    <message>
        <source>Fresh snow</source>
        <translation>Neve fresca</translation>
    </message>
    <message>
        <source>Defines pertubations of the surface normals.</source>
        <translation>Definisce le perturbazioni delle normali della superficie.</translation>
    </message>
    <message>
        <source>Allows rendering of complex surface reliefs via parallax-based depth impressions, but cannot be used with transmittant transparency.</source>
        <translation>Permette di rendere rilievi di superficie complessi con una profondità a parallasse, ma non si può usare con la trasparenza trasmissiva.</translation>
    </message>
    <message>
        <source>Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette.</source>
        <translation>Applica una maschera a una superficie opaca, per ottenere una silhouette in bianco e nero basata su un’immagine.</translation>
    </message>
    <message>
        <source>Allows full control over light transmittance parameters for (semi)-transparent materials.</source>
        <translation>Permette il pieno controllo della trasmissione della luce dei materiali (semi)trasparenti.</translation>
    </message>
    <message>
        <source>LCD monitor</source>
        <translation>Monitor LCD</translation>
    </message>
    <message>
        <source>Cloudy sky</source>
        <translation>Cielo nuvoloso</translation>
    </message>
    <message>
        <source>Fluorescent lamp</source>
        <translation>Lampada fluorescente</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Trasmissione</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Ritaglio</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Spostamento</translation>
    </message>
    <message>
        <source>Bump</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>The selected image contains an alpha channel. Do you want to use it?</source>
        <translation>L’immagine scelta contiene un canale alfa. Vuoi usarlo?</translation>
    </message>
    <message>
        <source>The file &quot;{0}&quot; cannot be used as a texture: it is not an image that can be read.</source>
        <translation>Il file «{0}» non può essere usato come texture: non è un&apos;immagine leggibile.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ObjectsView</name>
    <message>
        <source>Vistrel Lights</source>
        <translation>Luci di Vistrel</translation>
    </message>
    <message>
        <source>Spot</source>
        <translation>Faretto</translation>
    </message>
    <message>
        <source>Add a spotlight to the model.</source>
        <translation>Aggiungi al modello un faretto.</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rettangolo</translation>
    </message>
    <message>
        <source>Add a rectangular area light to the model.</source>
        <translation>Aggiungi al modello una luce d’area rettangolare.</translation>
    </message>
    <message>
        <source>Select object</source>
        <translation>Seleziona oggetto</translation>
    </message>
    <message>
        <source>Select a light, sound source or linked model to edit its properties.</source>
        <translation>Seleziona una luce, una sorgente sonora o un modello collegato per modificarne le proprietà.</translation>
    </message>
    <message>
        <source>Luminous Power</source>
        <translation>Flusso luminoso</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Lunghezza</translation>
    </message>
    <message>
        <source>Luminous Intensity</source>
        <translation>Intensità luminosa</translation>
    </message>
    <message>
        <source>Beam Angle</source>
        <translation>Angolo del fascio</translation>
    </message>
    <message>
        <source>Load IES Profile</source>
        <translation>Carica profilo IES</translation>
    </message>
    <message>
        <source>IES Profile</source>
        <translation>Profilo IES</translation>
    </message>
    <message>
        <source>IES Profiles</source>
        <translation>Profili IES</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::PathField</name>
    <message>
        <source>[None]</source>
        <translation>[Nessuno]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RendererSettingsView</name>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Impostazioni della finestra di Vistrel</translation>
    </message>
    <message>
        <source>Mouse Settings</source>
        <translation>Impostazioni del mouse</translation>
    </message>
    <message>
        <source>Mouse Speed</source>
        <translation>Velocità del mouse</translation>
    </message>
    <message>
        <source>Adjusts the speed of the mouse movement.</source>
        <translation>Regola la velocità del movimento del mouse.</translation>
    </message>
    <message>
        <source>Mouse Smoothing</source>
        <translation>Attenuazione del mouse</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of mouse-controlled camera rotation.</source>
        <translation>Regola l’attenuazione della rotazione della telecamera con il mouse.</translation>
    </message>
    <message>
        <source>Invert Mouse X-Axis</source>
        <translation>Inverti l’asse X del mouse</translation>
    </message>
    <message>
        <source>Inverts left/right movement when you look around with the mouse.</source>
        <translation>Inverte il movimento sinistra-destra quando ti guardi intorno con il mouse.</translation>
    </message>
    <message>
        <source>Invert Mouse Y-Axis</source>
        <translation>Inverti l’asse Y del mouse</translation>
    </message>
    <message>
        <source>Inverts up/down movement when you look around with the mouse.</source>
        <translation>Inverte il movimento su-giù quando ti guardi intorno con il mouse.</translation>
    </message>
    <message>
        <source>Invert Gamepad Y-Axis</source>
        <translation>Inverti l’asse Y del gamepad</translation>
    </message>
    <message>
        <source>Inverts up/down when you look around with the gamepad.</source>
        <translation>Inverte su e giù quando ti guardi intorno con il gamepad.</translation>
    </message>
    <message>
        <source>Invert SpaceMouse</source>
        <translation>Inverti SpaceMouse</translation>
    </message>
    <message>
        <source>Movement Speed</source>
        <translation>Velocità di movimento</translation>
    </message>
    <message>
        <source>Adjusts the movement speed of the camera.</source>
        <translation>Regola la velocità di movimento della telecamera.</translation>
    </message>
    <message>
        <source>Movement Smoothing</source>
        <translation>Attenuazione del movimento</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of camera movement (translation) during Fly mode.</source>
        <translation>Regola l’attenuazione del movimento (traslazione) della telecamera in modalità volo.</translation>
    </message>
    <message>
        <source>Height Reference</source>
        <translation>Riferimento di altezza</translation>
    </message>
    <message>
        <source>Spectator Height</source>
        <translation>Altezza dell’osservatore</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s height. The average US woman is 1.63m tall. The average US man is 1.76m tall.</source>
        <translation>Cambia l’altezza degli occhi dell’osservatore virtuale. Negli USA una donna è alta in media 1,63 m, un uomo 1,76 m.</translation>
    </message>
    <message>
        <source>Spectator Width</source>
        <translation>Larghezza dell’osservatore</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s width. Reduce the value if you need to walk though tight spots.</source>
        <translation>Cambia la larghezza dell’osservatore virtuale. Riduci il valore per passare in punti stretti.</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Tasti di scelta rapida</translation>
    </message>
    <message>
        <source>Screenshot Hotkey</source>
        <translation>Tasto screenshot</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Nessuno]</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>Choose a hotkey which triggers a rendering of an image when you press it. Combinations like CTRL + ALT + S are possible. To disable the hotkey, press Clear.</source>
        <translation>Scegli un tasto che esegue il rendering di un’immagine quando lo premi. Sono possibili combinazioni come CTRL + ALT + S. Per disattivarlo, premi Cancella.</translation>
    </message>
    <message>
        <source>Register Hotkey Without Modifier</source>
        <translation>Registra tasto senza modificatore</translation>
    </message>
    <message>
        <source>You did not choose a modifier key.

Modifier Keys include: Ctrl, Alt, Shift etc. and combinations thereof. Not using a modifier key might prevent you from using your keyboard in a normal way.

It&apos;s recommended to choose a hot key with a modifier, e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can&apos;t be selected without modifier characters.

Do you want to proceed anyway?</source>
        <translation>Non hai scelto un tasto modificatore.

I tasti modificatori sono Ctrl, Alt, Maiusc ecc. e le loro combinazioni. Senza un modificatore potresti non riuscire più a usare la tastiera normalmente.

Si consiglia un tasto con modificatore, ad es. MAIUSC + F11. I tasti speciali come INVIO o ESC non si possono scegliere senza modificatore.

Vuoi continuare comunque?</translation>
    </message>
    <message>
        <source>[Press a key]</source>
        <translation>[Premi un tasto]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ViewManagementView</name>
    <message>
        <source>Favorites</source>
        <translation>Preferiti</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Crea vista</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>Modifica vista</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestione delle viste</translation>
    </message>
    <message>
        <source>No favorites available</source>
        <translation>Nessun preferito</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message>
        <source>No views available</source>
        <translation>Nessuna vista</translation>
    </message>
    <message>
        <source>CAD View Name</source>
        <translation>Nome della vista CAD</translation>
    </message>
    <message>
        <source>Linked Visual Preset</source>
        <translation>Preimpostazione visiva collegata</translation>
    </message>
    <message>
        <source>No Preset is linked. The view will track the current Visual Settings.</source>
        <translation>Nessuna preimpostazione collegata. La vista segue le impostazioni visive attuali.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Inserisci un nome</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>Il nome esiste già</translation>
    </message>
    <message>
        <source>Unsaved View Changes</source>
        <translation>Modifiche alla vista non salvate</translation>
    </message>
    <message>
        <source>There are unsaved changes to the current view.
Do you want to save them?</source>
        <translation>La vista attuale ha modifiche non salvate.
Vuoi salvarle?</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsItem</name>
    <message>
        <source>Custom Preset</source>
        <translation>Preimpostazione personalizzata</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Messaggio</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Inserisci un nome</translation>
    </message>
    <message>
        <source>Preset name already exists</source>
        <translation>Il nome della preimpostazione esiste già</translation>
    </message>
    <message>
        <source>Press ENTER to confirm</source>
        <translation>Premi INVIO per confermare</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsView</name>
    <message>
        <source>All compatible skybox formats</source>
        <translation>Tutti i formati skybox compatibili</translation>
    </message>
    <message>
        <source>HDR Cross format</source>
        <translation>Formato a croce HDR</translation>
    </message>
    <message>
        <source>Image in Long/Lat format</source>
        <translation>Immagine in formato longitudine/latitudine</translation>
    </message>
    <message>
        <source>Disables texture rendering. Makes your visualization look like its made out of paper.</source>
        <translation>Disattiva le texture. La visualizzazione sembrerà fatta di carta.</translation>
    </message>
    <message>
        <source>Makes the rendering look like polystyrol. The sunlight scatters through thin geometry.</source>
        <translation>Dà al rendering l’aspetto del polistirolo. La luce del sole attraversa la geometria sottile.</translation>
    </message>
    <message>
        <source>Displays how much light is hitting each surface as a heatmap.</source>
        <translation>Mostra come mappa di calore quanta luce colpisce ogni superficie.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Orizzontale</translation>
    </message>
    <message>
        <source>Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.</source>
        <translation>Scegli la risoluzione di immagini e video in pixel. La risoluzione di acquisizione massima è 8192x8192.</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Immagine JPEG</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplica</translation>
    </message>
    <message>
        <source>Save as file...</source>
        <translation>Salva come file...</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Ripristina il valore predefinito</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Visual Settings Preset</source>
        <translation>Preimpostazione visiva</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>All Supported Formats</source>
        <translation>Tutti i formati supportati</translation>
    </message>
    <message>
        <source>Legacy Settings</source>
        <translation>Impostazioni precedenti</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Verticale</translation>
    </message>
    <message>
        <source>Loading skybox from file</source>
        <translation>Caricamento della skybox da file</translation>
    </message>
    <message>
        <source>Vistrel was unable to load this file.
Make sure you use an image file with the aspect ratio either 4:3, 3:4 or 2:1.</source>
        <translation>Vistrel non è riuscito a caricare questo file.
Usa un’immagine con proporzioni 4:3, 3:4 o 2:1.</translation>
    </message>
    <message>
        <source>Go to knowledge base</source>
        <translation>Vai alla knowledge base</translation>
    </message>
    <message>
        <source>Vistrel was unable to load skybox file {0}.
Perhaps the installation&apos;s resources are missing.</source>
        <translation>Vistrel non è riuscito a caricare il file skybox {0}.
Forse mancano file dell’installazione.</translation>
    </message>
    <message>
        <source>Aspect Ratio: {0:F2}</source>
        <translation>Proporzioni: {0:F2}</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Preimpostazione personalizzata</translation>
    </message>
</context>
<context>
    <name>Vistrel::SearchBox</name>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands</name>
    <message>
        <source>An error occurred during the upload, please try again later.</source>
        <translation>Si è verificato un errore durante il caricamento. Riprova più tardi.</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Il panorama è salvato come {}. La finestra «Gestisci caricamenti» lo elenca.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::CapturePanoramaCommand::Executor</name>
    <message>
        <source>Panoramas</source>
        <translation>Panorami</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::StandaloneWebExportCommand::Executor</name>
    <message>
        <source>Web Standalone</source>
        <translation>Versione autonoma web</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Caricamento in corso…</translation>
    </message>
</context>
<context>
    <name>Vistrel::UserAccountsLoginWindow</name>
    <message>
        <source>Forgot your password? Reset it {0}.</source>
        <translation>Password dimenticata? Reimpostala {0}.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Value</name>
    <message>
        <source>Reset to Default</source>
        <translation>Ripristina i valori predefiniti</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Imposta valore</translation>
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
        <translation>Foresta</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Montagne</translation>
    </message>
    <message>
        <source>Construction Site</source>
        <translation>Cantiere</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Città</translation>
    </message>
    <message>
        <source>Urban</source>
        <translation>Urbano</translation>
    </message>
    <message>
        <source>White Cubes</source>
        <translation>Cubi bianchi</translation>
    </message>
    <message>
        <source>White Ground</source>
        <translation>Terreno bianco</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Qualità di rendering</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Bozza</translation>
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
        <translation>Regola la complessità del calcolo della luce e di altre tecniche. Dà un’immagine di qualità migliore ma può ridurre le prestazioni.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principale</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Immagine</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Atmosfera</translation>
    </message>
    <message>
        <source>The preset to be used for the horizon plate (if any) or a custom skybox.</source>
        <translation>La preimpostazione per la lastra d’orizzonte (se presente) o una skybox personalizzata.</translation>
    </message>
    <message>
        <source>Load Skybox from File</source>
        <translation>Carica skybox da file</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Cielo</translation>
    </message>
    <message>
        <source>Default Folder</source>
        <translation>Cartella predefinita</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Seleziona cartella di uscita</translation>
    </message>
    <message>
        <source>Rendered images will be saved to this folder by default. If you do not choose a folder, they will be saved to your Pictures folder.</source>
        <translation>Le immagini renderizzate vengono salvate per impostazione predefinita in questa cartella. Se non ne scegli una, vanno nella cartella Immagini.</translation>
    </message>
    <message>
        <source>A higher compression quality increases the file size but reduces compression artifacts in the video. The export time is unaffected by this setting.</source>
        <translation>Una qualità di compressione più alta aumenta le dimensioni del file ma riduce gli artefatti di compressione del video. La durata dell’esportazione non dipende da questa impostazione.</translation>
    </message>
    <message>
        <source>The “Lossless” option will export your video as a series of images. To export a video file, please select “Maximum” or lower.</source>
        <translation>L’opzione «Senza perdita» esporta il video come serie di immagini. Per un file video scegli «Massima» o inferiore.</translation>
    </message>
    <message>
        <source>Frames per Second. Takes proportionally longer to render, higher values yield a smoother video.</source>
        <translation>Fotogrammi al secondo. Il rendering richiede proporzionalmente più tempo; valori più alti danno un video più fluido.</translation>
    </message>
    <message>
        <source>The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: 8000x16000 px;</source>
        <translation>La risoluzione del panorama: Bassa: 2000x4000 px; Normale: 4000x8000 px; Alta: 8000x16000 px;</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uscita</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Impostazioni visive</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preimpostazioni</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>Create Preset</source>
        <translation>Crea preimpostazione</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Preimpostazione personalizzata</translation>
    </message>
    <message>
        <source>A higher value means more clouds.</source>
        <translation>Un valore più alto significa più nuvole.</translation>
    </message>
    <message>
        <source>Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and orthographic projection).</source>
        <translation>Regola il campo visivo orizzontale. Può essere usato come zoom (disattivato in VR e nella proiezione ortografica).</translation>
    </message>
    <message>
        <source>Adjusts the moon and star brightness to increase their visibility and the amount of light in night scenes.</source>
        <translation>Regola la luminosità di luna e stelle per aumentarne la visibilità e la luce nelle scene notturne.</translation>
    </message>
    <message>
        <source>Allows to control the intensity of colors in the image.</source>
        <translation>Consente di controllare l&apos;intensità dei colori nell&apos;immagine.</translation>
    </message>
    <message>
        <source>Ambient Brightness</source>
        <translation>Luminosità ambientale</translation>
    </message>
    <message>
        <source>Applies the viewport aspect ratio to render exports.</source>
        <translation>Applica il rapporto d&apos;aspetto della vista alle esportazioni renderizzate.</translation>
    </message>
    <message>
        <source>Artificial Light Brightness</source>
        <translation>Luminosità delle luci artificiali</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Contrasto automatico</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>Esposizione automatica</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Messa a fuoco automatica</translation>
    </message>
    <message>
        <source>Automatic Naming</source>
        <translation>Denominazione automatica</translation>
    </message>
    <message>
        <source>Automatic Scale</source>
        <translation>Scala automatica</translation>
    </message>
    <message>
        <source>Automatically sets the exposure brightness.</source>
        <translation>Imposta automaticamente la luminosità dell&apos;esposizione.</translation>
    </message>
    <message>
        <source>Automatically sets the focal point to the object at the center of the view (disabled in orthographic projection).</source>
        <translation>Imposta automaticamente il punto focale sull&apos;oggetto al centro della vista (disattivato nella proiezione ortografica).</translation>
    </message>
    <message>
        <source>Bloom</source>
        <translation>Bagliore</translation>
    </message>
    <message>
        <source>BluRay</source>
        <translation>Blu-ray</translation>
    </message>
    <message>
        <source>Brightest Point as Sun Direction</source>
        <translation>Punto più luminoso come direzione del sole</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Fotocamera</translation>
    </message>
    <message>
        <source>Can be useful for brightening indoor lighting at daylight. Compensates for multi-bounce lighting by adding atmospheric brightness instead.</source>
        <translation>Può servire a schiarire gli interni alla luce del giorno. Compensa la luce a rimbalzi multipli aggiungendo luminosità atmosferica.</translation>
    </message>
    <message>
        <source>Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects is not influenced.</source>
        <translation>Modifica la luminosità di tutte le sorgenti di luce artificiale. La luminosità del sole e degli oggetti emissivi non cambia.</translation>
    </message>
    <message>
        <source>Chromatic Aberration</source>
        <translation>Aberrazione cromatica</translation>
    </message>
    <message>
        <source>Cirrus Amount</source>
        <translation>Quantità di cirri</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Sereno</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Nuvole</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Temperatura di colore</translation>
    </message>
    <message>
        <source>Compression Quality</source>
        <translation>Qualità di compressione</translation>
    </message>
    <message>
        <source>Contrails</source>
        <translation>Scie di condensazione</translation>
    </message>
    <message>
        <source>Controls the amount of airplane contrails visible in the sky.</source>
        <translation>Controlla la quantità di scie di aerei visibili nel cielo.</translation>
    </message>
    <message>
        <source>Controls the amount of high-altitude cirrus clouds.</source>
        <translation>Controlla la quantità di cirri d&apos;alta quota.</translation>
    </message>
    <message>
        <source>Controls the cloud variety in space and shape.</source>
        <translation>Controlla la varietà delle nuvole nello spazio e nella forma.</translation>
    </message>
    <message>
        <source>Controls the sharpness of the shadows caused by both sun and moon.</source>
        <translation>Controlla la nitidezza delle ombre di sole e luna.</translation>
    </message>
    <message>
        <source>Controls the visibility of fog and therefore the sun rays scattering through it (disabled in VR).</source>
        <translation>Controlla la visibilità della nebbia e quindi dei raggi di sole che vi si diffondono (disattivato in VR).</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>Correzioni</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densità</translation>
    </message>
    <message>
        <source>Depth Range</source>
        <translation>Intervallo di profondità</translation>
    </message>
    <message>
        <source>Depth of Field</source>
        <translation>Profondità di campo</translation>
    </message>
    <message>
        <source>Determines how much light is transmitted through geometry.</source>
        <translation>Determina quanta luce attraversa la geometria.</translation>
    </message>
    <message>
        <source>Determines the amount of outshining for bright objects and lights (disabled in VR).</source>
        <translation>Determina quanto risplendono gli oggetti luminosi e le luci (disattivato in VR).</translation>
    </message>
    <message>
        <source>Determines the intensity and number of light reflections on the lens (disabled in VR).</source>
        <translation>Determina l&apos;intensità e il numero dei riflessi di luce sull&apos;obiettivo (disattivato in VR).</translation>
    </message>
    <message>
        <source>Determines the thickness of the outlines.</source>
        <translation>Determina lo spessore dei contorni.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Angolo di direzione</translation>
    </message>
    <message>
        <source>Direction from where the wind originates.</source>
        <translation>Direzione da cui proviene il vento.</translation>
    </message>
    <message>
        <source>Displays a white background without changing the scene&apos;s lighting or reflections.</source>
        <translation>Mostra uno sfondo bianco senza cambiare l&apos;illuminazione o i riflessi della scena.</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effetti</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Enables automatic adjustment of the image histogram for an optimal contrast range.</source>
        <translation>Regola automaticamente l&apos;istogramma dell&apos;immagine per un intervallo di contrasto ottimale.</translation>
    </message>
    <message>
        <source>Export Object-ID, Material-ID, Depth Channel and Alpha Channel</source>
        <translation>Esporta ID oggetto, ID materiale, canale di profondità e canale alfa</translation>
    </message>
    <message>
        <source>Exports separate images for easy composition. The background (sky) in the rendered layers is always black.</source>
        <translation>Esporta immagini separate per una composizione semplice. Lo sfondo (cielo) dei livelli renderizzati è sempre nero.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
    <message>
        <source>Field of View</source>
        <translation>Campo visivo</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Formato file</translation>
    </message>
    <message>
        <source>Focal Point</source>
        <translation>Punto focale</translation>
    </message>
    <message>
        <source>Fog</source>
        <translation>Nebbia</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Fotogrammi al secondo</translation>
    </message>
    <message>
        <source>Full HD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Orizzonte</translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation>Illuminazione</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>JPEG Image (*.jpg)</source>
        <translation>Immagine JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitudine</translation>
    </message>
    <message>
        <source>Lens Flare</source>
        <translation>Riflessi dell&apos;obiettivo</translation>
    </message>
    <message>
        <source>Light View</source>
        <translation>Vista luce</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitudine</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Senza perdita</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Bassa</translation>
    </message>
    <message>
        <source>Lux</source>
        <translation>Lux</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Massimo</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimo</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modalità</translation>
    </message>
    <message>
        <source>Moon Size</source>
        <translation>Dimensione della luna</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Sfocatura di movimento</translation>
    </message>
    <message>
        <source>Night Sky Brightness</source>
        <translation>Luminosità del cielo notturno</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Normalize the average brightness to the value set below.</source>
        <translation>Normalizza la luminosità media al valore impostato sotto.</translation>
    </message>
    <message>
        <source>OpenEXR (*.exr)</source>
        <translation>Immagine OpenEXR (*.exr)</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Ortografica</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Contorni</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panoramica</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Prospettiva</translation>
    </message>
    <message>
        <source>Polystyrol</source>
        <translation>Polistirolo</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Immagine PNG (*.png)</translation>
    </message>
    <message>
        <source>Project-wide wind intensity affecting the water, vegetation and clouds.</source>
        <translation>Intensità del vento per tutto il progetto, che agisce su acqua, vegetazione e nuvole.</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Proiezione</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Scales the visibility of bright image regions to partially increase or decrease the image contrast.</source>
        <translation>Scala la visibilità delle zone chiare dell&apos;immagine per aumentare o ridurre in parte il contrasto.</translation>
    </message>
    <message>
        <source>Scales the visibility of dark image regions to partially increase or decrease the image contrast.</source>
        <translation>Scala la visibilità delle zone scure dell&apos;immagine per aumentare o ridurre in parte il contrasto.</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Seleziona la modalità di proiezione (disattivata in VR, viste sincronizzate ed editor video, solo prospettiva).</translation>
    </message>
    <message>
        <source>Sets the Color temperature in Kelvin.</source>
        <translation>Imposta la temperatura di colore in kelvin.</translation>
    </message>
    <message>
        <source>Sets the desired brightness. If Auto Exposure is enabled, this is the target image brightness.</source>
        <translation>Imposta la luminosità desiderata. Con l&apos;esposizione automatica attiva, è la luminosità di destinazione dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Shadow Sharpness</source>
        <translation>Nitidezza delle ombre</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Simulates a color shift caused by optical dispersion. Slightly decreases image sharpness.</source>
        <translation>Simula uno spostamento di colore dovuto alla dispersione ottica. Riduce leggermente la nitidezza.</translation>
    </message>
    <message>
        <source>Simulates a keyhole effect filter. This results in a darkening towards the image corners.</source>
        <translation>Simula un filtro a effetto buco della serratura. Gli angoli dell&apos;immagine si scuriscono.</translation>
    </message>
    <message>
        <source>Simulates blur caused by the length of time the camera shutter is open, multiplied by motion (disabled in VR).</source>
        <translation>Simula la sfocatura dovuta al tempo di apertura dell&apos;otturatore, moltiplicata per il movimento (disattivata in VR).</translation>
    </message>
    <message>
        <source>Skybox</source>
        <translation>Skybox (cielo)</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Sorgente</translation>
    </message>
    <message>
        <source>Specifies the rotation of the horizon background.</source>
        <translation>Specifica la rotazione dello sfondo dell&apos;orizzonte.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Sun Brightness</source>
        <translation>Luminosità del sole</translation>
    </message>
    <message>
        <source>Targa File (*.tga)</source>
        <translation>File Targa (*.tga)</translation>
    </message>
    <message>
        <source>The amount of blurriness for objects located at the near and far side of the focal point (disabled in VR and orthographic projection).</source>
        <translation>La sfocatura degli oggetti davanti e dietro il punto focale (disattivata in VR e nella proiezione ortografica).</translation>
    </message>
    <message>
        <source>The average brightness value of the skybox.</source>
        <translation>La luminosità media dello skybox.</translation>
    </message>
    <message>
        <source>The distance at which objects appear sharp (disabled in orthographic projection).</source>
        <translation>La distanza alla quale gli oggetti appaiono nitidi (disattivato nella proiezione ortografica).</translation>
    </message>
    <message>
        <source>The height at which the fog dissipates.</source>
        <translation>L&apos;altezza alla quale la nebbia si dissolve.</translation>
    </message>
    <message>
        <source>The latitude cloud offset.</source>
        <translation>Lo spostamento delle nuvole in latitudine.</translation>
    </message>
    <message>
        <source>The longitude cloud offset.</source>
        <translation>Lo spostamento delle nuvole in longitudine.</translation>
    </message>
    <message>
        <source>The maximum Light View intensity (red).</source>
        <translation>L&apos;intensità massima della vista luce (rosso).</translation>
    </message>
    <message>
        <source>The maximum distance from the camera that is encoded as black in the depth image.</source>
        <translation>La distanza massima dalla fotocamera codificata come nero nell&apos;immagine di profondità.</translation>
    </message>
    <message>
        <source>The minimum Light View intensity (blue).</source>
        <translation>L&apos;intensità minima della vista luce (blu).</translation>
    </message>
    <message>
        <source>The size of the moon in the sky. 100% equals the real moon size.</source>
        <translation>La dimensione della luna nel cielo. 100% corrisponde alla dimensione reale.</translation>
    </message>
    <message>
        <source>This value regulates the brightness of the sun and affects the contrast of the sun shadows.</source>
        <translation>Questo valore regola la luminosità del sole e influisce sul contrasto delle ombre solari.</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Trasmissione</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Due punti</translation>
    </message>
    <message>
        <source>Ultra HD</source>
        <translation>Ultra HD</translation>
    </message>
    <message>
        <source>Use Viewport Aspect Ratio</source>
        <translation>Usa il rapporto d&apos;aspetto della vista</translation>
    </message>
    <message>
        <source>Variety</source>
        <translation>Varietà</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Vignettatura</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light source in Vistrel with the sun direction in your skybox.</source>
        <translation>Se attivo, il sole viene fissato nel punto più luminoso dello skybox. Così la luce solare di Vistrel si allinea alla direzione del sole del tuo skybox.</translation>
    </message>
    <message>
        <source>When enabled, the default folder is used when rendering images; file name includes a timestamp.</source>
        <translation>Se attivato, le immagini renderizzate vanno nella cartella predefinita; il nome del file include data e ora.</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Sfondo bianco</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Bianco</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Vento</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Finestra</translation>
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
        <translation>Salva screenshot</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Panorama</source>
        <translation>Salva panorama</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Standalone</source>
        <translation>Salva versione autonoma</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Load VUR</source>
        <translation>Carica VUR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Update World</source>
        <translation>Aggiorna mondo</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Exporting Images...</source>
        <translation>Esportazione immagini...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Select output directory</source>
        <translation>Seleziona cartella di destinazione</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Capturing...</source>
        <translation>Acquisizione in corso...</translation>
    </message>
</context>
<context>
    <name>UploadManagementView</name>
    <message>
        <source>Uploads need the maker&apos;s web services, and this installation has no address for them (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host): nothing can be uploaded or listed from the cloud. Set the services&apos; address and start Vistrel again.</source>
        <translation>I caricamenti richiedono i servizi web del produttore, e questa installazione non ha un indirizzo per essi (l&apos;impostazione VISTREL_HOST_PRODUCTION_API indica un host segnaposto): non è possibile caricare o elencare nulla dal cloud. Imposta l&apos;indirizzo dei servizi e riavvia Vistrel.</translation>
    </message>
    <message>
        <source>Manage Uploads</source>
        <translation>Gestisci caricamenti</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Raggruppa per</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Progetto</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>View panorama in browser</source>
        <translation>Visualizza panorama nel browser</translation>
    </message>
    <message>
        <source>Upload panorama to cloud</source>
        <translation>Carica panorama nel cloud</translation>
    </message>
    <message>
        <source>Fly to panorama position</source>
        <translation>Vola alla posizione del panorama</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Rimuovi panorama dal cloud …</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Elimina panorama ...</translation>
    </message>
    <message>
        <source>Do more ...</source>
        <translation>Altro ...</translation>
    </message>
    <message>
        <source>Panoramas</source>
        <translation>Panorami</translation>
    </message>
    <message>
        <source>Web Standalones</source>
        <translation>Versioni autonome web</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RenderViewMenu</name>
    <message>
        <source>Standard Views</source>
        <translation>Viste standard</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Fronte</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retro</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Ripristina il sole</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Cammina / Vola</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Cattura schermata</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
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
        <translation>Grazie per il tuo feedback</translation>
    </message>
    <message>
        <source>Your feedback was successfully submitted. The Customer Service team will take care of your request and get back to you.</source>
        <translation>Il tuo feedback è stato inviato. Il servizio clienti si occuperà della tua richiesta e ti risponderà.</translation>
    </message>
    <message>
        <source>Feel free to close this window</source>
        <translation>Puoi chiudere questa finestra</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Knowledge base</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Domande frequenti</translation>
    </message>
    <message>
        <source>Include Logfiles</source>
        <translation>Includi i file di log</translation>
    </message>
    <message>
        <source>Describe your issue</source>
        <translation>Descrivi il tuo problema</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Invia</translation>
    </message>
</context>
<context>
    <name>FirstTips</name>
    <message>
        <source>How To Get Started</source>
        <translation>Come iniziare</translation>
    </message>
    <message>
        <source>First Steps</source>
        <translation>Primi passi</translation>
    </message>
    <message>
        <source>Open the Vistrel toolbar</source>
        <translation>Apri la barra degli strumenti di Vistrel</translation>
    </message>
    <message>
        <source>Right click the tool area and open the Vistrel toolbar.</source>
        <translation>Fai clic con il tasto destro sull’area degli strumenti e apri la barra degli strumenti di Vistrel.</translation>
    </message>
    <message>
        <source>Start Vistrel</source>
        <translation>Avvia Vistrel</translation>
    </message>
    <message>
        <source>Click the Start button to open the Vistrel Render Window.</source>
        <translation>Fai clic su Avvia per aprire la finestra di rendering di Vistrel.</translation>
    </message>
    <message>
        <source>Starting point</source>
        <translation>Punto di partenza</translation>
    </message>
    <message>
        <source>In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed.</source>
        <translation>Nella finestra di rendering inizi in modalità iniziale. La barra degli strumenti si può comprimere.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigazione</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Cammina / Vola</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbita</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Ora del giorno</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Non mostrare più</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>In the host&apos;s window, the Vistrel toolbar lies below the menu bar; its commands are also in the Extensions menu, under Vistrel.</source>
        <translation>Nella finestra dell&apos;host, la barra degli strumenti di Vistrel si trova sotto la barra dei menu; i suoi comandi sono anche nel menu Estensioni, sotto Vistrel.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Spazio&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainViewHelp</name>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Home Mode</source>
        <translation>Modalità iniziale</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestione delle viste</translation>
    </message>
    <message>
        <source>Mode Specific Controls</source>
        <translation>Comandi specifici della modalità</translation>
    </message>
    <message>
        <source>Previous / Next Favorite View</source>
        <translation>Vista preferita precedente / successiva</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Crea vista</translation>
    </message>
    <message>
        <source>Use the &quot;Create View&quot; button to create a view that captures Vistrel&apos;s current camera position and orientation.</source>
        <translation>Usa il pulsante «Crea vista» per creare una vista che salva la posizione e l&apos;orientamento attuali della fotocamera di Vistrel.</translation>
    </message>
    <message>
        <source>Favorite Views</source>
        <translation>Viste preferite</translation>
    </message>
    <message>
        <source>Favorite views can be selected all at once in the Batch Rendering dialog. They can also be switched between in Exe Standalones.</source>
        <translation>Le viste preferite si possono selezionare tutte insieme nella finestra Rendering in serie. Negli eseguibili autonomi si può passare dall&apos;una all&apos;altra.</translation>
    </message>
    <message>
        <source>Link Presets</source>
        <translation>Collega preset</translation>
    </message>
    <message>
        <source>Each view can be linked to a Preset from the Visual Settings window. This makes it easy to reproduce a rendered image at a later date.</source>
        <translation>Ogni vista può essere collegata a un preset della finestra Impostazioni visive. Così è facile riprodurre in seguito un&apos;immagine renderizzata.</translation>
    </message>
    <message>
        <source>Walk-through</source>
        <translation>Percorso</translation>
    </message>
    <message>
        <source>Collapse the toolbar with the arrow icon to present your project without distracting elements.</source>
        <translation>Comprimi la barra degli strumenti con l&apos;icona a freccia per presentare il progetto senza elementi di disturbo.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Comandi</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Muovi</translation>
    </message>
    <message>
        <source>Fly Up / Down</source>
        <translation>Vola su / giù</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Cammina / Vola</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Spazio&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbita</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>Teleport</source>
        <translation>Teletrasporto</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Ora del giorno</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzate</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Chiudi finestra</translation>
    </message>
    <message>
        <source>&lt;b&gt;Esc&lt;/b&gt;</source>
        <translation>&lt;b&gt;Esc&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Move Fast</source>
        <translation>Muoviti veloce</translation>
    </message>
    <message>
        <source>Move Faster</source>
        <translation>Muoviti più veloce</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ctrl&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ctrl&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Standard Views</source>
        <translation>Viste standard</translation>
    </message>
    <message>
        <source>Solar Angle</source>
        <translation>Angolo solare</translation>
    </message>
    <message>
        <source>Solar Rotation</source>
        <translation>Rotazione solare</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Ripristina il sole</translation>
    </message>
    <message>
        <source>&lt;b&gt;Home&lt;/b&gt;</source>
        <translation>&lt;b&gt;Home&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>Menu contestuale</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barra degli strumenti</translation>
    </message>
    <message>
        <source>Application Modes</source>
        <translation>Modalità dell&apos;applicazione</translation>
    </message>
    <message>
        <source>Changing the mode will open up a side panel providing contextual functionality.</source>
        <translation>Cambiando modalità si apre un pannello laterale con funzioni contestuali.</translation>
    </message>
    <message>
        <source>Toggles</source>
        <translation>Interruttori</translation>
    </message>
    <message>
        <source>The toggle buttons are context sensitive. Some of them will be disabled in certain application modes.</source>
        <translation>Gli interruttori dipendono dal contesto. Alcuni sono disattivati in certe modalità dell&apos;applicazione.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>The settings allow you to change the preferences for the renderer window or for its currently displayed image.</source>
        <translation>Le impostazioni consentono di cambiare le preferenze della finestra di rendering o dell&apos;immagine visualizzata.</translation>
    </message>
    <message>
        <source>Get Help</source>
        <translation>Ottieni aiuto</translation>
    </message>
    <message>
        <source>Side Panel</source>
        <translation>Pannello laterale</translation>
    </message>
    <message>
        <source>You can always enable the help by clicking on the upper right corner of the toolbar or with the {0} key.</source>
        <translation>Puoi sempre attivare la guida facendo clic nell&apos;angolo in alto a destra della barra degli strumenti o con il tasto {0}.</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Knowledge base</translation>
    </message>
    <message>
        <source>Visit our {0} to learn more about Vistrel functions.</source>
        <translation>Visita la nostra {0} per saperne di più sulle funzioni di Vistrel.</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Comunità</translation>
    </message>
    <message>
        <source>Visit our {0} to get more information or to take advantage of the shared knowledge of power users.</source>
        <translation>Visita la nostra {0} per altre informazioni o per sfruttare le conoscenze degli utenti esperti.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Spazio</translation>
    </message>
</context>
<context>
    <name>MaterialsView</name>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Vistrel Material Editor</source>
        <translation>Editor dei materiali di Vistrel</translation>
    </message>
    <message>
        <source>Select a material to edit it.</source>
        <translation>Seleziona un materiale per modificarlo.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Self-Illumination</source>
        <translation>Autoilluminazione</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Luminanza</translation>
    </message>
    <message>
        <source>cd/m²</source>
        <translation>cd/m²</translation>
    </message>
    <message>
        <source>The color of the emitted light. Try to select a color similair to the material&apos;s albedo color.</source>
        <translation>Il colore della luce emessa. Prova a scegliere un colore simile al colore albedo del materiale.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Carpet Settings</source>
        <translation>Impostazioni tappeto</translation>
    </message>
    <message>
        <source>Controls the maximum height of the carpet fibers, the density increases with the height.</source>
        <translation>Controlla l&apos;altezza massima delle fibre del tappeto; la densità aumenta con l&apos;altezza.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Controls the variation of the carpet fibres regarding height and size.</source>
        <translation>Controlla la variazione delle fibre del tappeto in altezza e dimensione.</translation>
    </message>
    <message>
        <source>Height Variation</source>
        <translation>Variazione di altezza</translation>
    </message>
    <message>
        <source>Grass Settings</source>
        <translation>Impostazioni erba</translation>
    </message>
    <message>
        <source>Controls the maximum height of the grass blades, the density increases with the height.</source>
        <translation>Controlla l&apos;altezza massima dei fili d&apos;erba; la densità aumenta con l&apos;altezza.</translation>
    </message>
    <message>
        <source>Controls the variation of the grass blades regarding height and size.</source>
        <translation>Controlla la variazione dei fili d&apos;erba in altezza e dimensione.</translation>
    </message>
    <message>
        <source>Albedo</source>
        <translation>Albedo (colore base)</translation>
    </message>
    <message>
        <source>Allows for image-based albedo color values.</source>
        <translation>Consente valori di colore albedo basati su immagini.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>According to physically based rendering, the albedo is a measure of the diffuse reflectance and can be interpreted as the object&apos;s color. Reference average sRGB (brightness) values are:</source>
        <translation>Nel rendering fisicamente basato, l&apos;albedo misura la riflettanza diffusa e si può interpretare come il colore dell&apos;oggetto. Valori sRGB medi (luminosità) di riferimento:</translation>
    </message>
    <message>
        <source>The tint color works as a per-channel multiplier for the albedo texture.</source>
        <translation>Il colore di tinta agisce come moltiplicatore per canale della texture albedo.</translation>
    </message>
    <message>
        <source>Tint Color</source>
        <translation>Colore di tinta</translation>
    </message>
    <message>
        <source>Allows blending between the albdeo texture and color.</source>
        <translation>Consente di fondere texture e colore albedo.</translation>
    </message>
    <message>
        <source>Image Fade</source>
        <translation>Dissolvenza immagine</translation>
    </message>
    <message>
        <source>Height Map</source>
        <translation>Mappa di altezza</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>Mappa di rilievo</translation>
    </message>
    <message>
        <source>Normal map</source>
        <translation>Mappa delle normali</translation>
    </message>
    <message>
        <source>Displacement map</source>
        <translation>Mappa di spostamento</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Usa albedo</translation>
    </message>
    <message>
        <source>Controls texture-based modifications of the surface orientation, giving the illusion of height variation.</source>
        <translation>Controlla le modifiche dell&apos;orientamento della superficie basate su texture, che danno l&apos;illusione di variazioni di altezza.</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Quantità</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Reflections</source>
        <translation>Riflessi</translation>
    </message>
    <message>
        <source>Allows specifying roughness values across the surface by providing a grayscale texture where high values (white) indicate a high roughness.</source>
        <translation>Consente di indicare la rugosità sulla superficie con una texture in scala di grigi, dove i valori alti (bianco) indicano molta rugosità.</translation>
    </message>
    <message>
        <source>Defines the amount of microscopic surface structure that affects the sharpness of reflections.</source>
        <translation>Definisce la quantità di struttura microscopica della superficie che influisce sulla nitidezza dei riflessi.</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rugosità</translation>
    </message>
    <message>
        <source>Controls the material&apos;s Fresnel properties. At 100% the material is metallic, at 0% it is non-metallic. All other values do not occur in reality.</source>
        <translation>Controlla le proprietà di Fresnel del materiale. Al 100% è metallico, allo 0% non metallico. Gli altri valori non esistono nella realtà.</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>Metallico</translation>
    </message>
    <message>
        <source>Controls the Fresnel intensity at 0° incident angle for non-metals. Most real surfaces have a value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at 30%.</source>
        <translation>Controlla l&apos;intensità di Fresnel a 0° di incidenza per i non metalli. La maggior parte delle superfici reali è intorno al 50%. La ceramica è al 70%, i valori più bassi, per liquidi opachi (latte) e teflon, al 30%.</translation>
    </message>
    <message>
        <source>Specular</source>
        <translation>Speculare</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Cutout-Transparency</source>
        <translation>Trasparenza a ritaglio</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Ritaglio</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Trasmittanza</translation>
    </message>
    <message>
        <source>Sets how opaque each part of the surface is, from the texture.</source>
        <translation>Consente di indicare valori di opacità variabili sulla superficie.</translation>
    </message>
    <message>
        <source>Blurs the background based on the material roughness.</source>
        <translation>Sfoca lo sfondo in base alla rugosità del materiale.</translation>
    </message>
    <message>
        <source>Frosted Glass</source>
        <translation>Vetro satinato</translation>
    </message>
    <message>
        <source>Controls the amount of light that is absorbed when traveling through the material. Reflections are not affected. Window glass should be roughly 9%.</source>
        <translation>Controlla quanta luce viene assorbita attraversando il materiale. I riflessi non cambiano. Il vetro delle finestre dovrebbe essere circa il 9%.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Defines how much a light ray is being bent towards the surface normal when entering the material.</source>
        <translation>Definisce quanto un raggio di luce viene deviato verso la normale della superficie entrando nel materiale.</translation>
    </message>
    <message>
        <source>Refractive Index</source>
        <translation>Indice di rifrazione</translation>
    </message>
    <message>
        <source>Filters the light behind the glass, but does not affect the shadow color.</source>
        <translation>Filtra la luce dietro il vetro, ma non cambia il colore dell&apos;ombra.</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Acqua</translation>
    </message>
    <message>
        <source>Describes dirt particles or water turbidity, white translates as clear water.</source>
        <translation>Descrive particelle di sporco o torbidità dell&apos;acqua; il bianco corrisponde ad acqua limpida.</translation>
    </message>
    <message>
        <source>Water Color</source>
        <translation>Colore dell&apos;acqua</translation>
    </message>
    <message>
        <source>Wind Settings</source>
        <translation>Impostazioni vento</translation>
    </message>
    <message>
        <source>Overrides the global wind settings, located in &apos;Visual Settings&apos;.</source>
        <translation>Sostituisce le impostazioni globali del vento di «Impostazioni visive».</translation>
    </message>
    <message>
        <source>Override Global Wind Settings</source>
        <translation>Sostituisci le impostazioni globali del vento</translation>
    </message>
    <message>
        <source>Defines the speed of the water movement.</source>
        <translation>Definisce la velocità del movimento dell&apos;acqua.</translation>
    </message>
    <message>
        <source>Defines the direction on the horizontal plane.</source>
        <translation>Definisce la direzione sul piano orizzontale.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Angolo di direzione</translation>
    </message>
    <message>
        <source>Wave Settings</source>
        <translation>Impostazioni onde</translation>
    </message>
    <message>
        <source>The height of the waves.</source>
        <translation>L&apos;altezza delle onde.</translation>
    </message>
    <message>
        <source>The scale/tiling of the waves.</source>
        <translation>La scala o ripetizione delle onde.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Detail Settings</source>
        <translation>Impostazioni dettagli</translation>
    </message>
    <message>
        <source>Defines the  brightness of the sun light&apos;s caustics on the ground surface.</source>
        <translation>Definisce la luminosità delle caustiche della luce solare sul fondo.</translation>
    </message>
    <message>
        <source>Caustics Intensity</source>
        <translation>Intensità delle caustiche</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Imported Texture Path...</source>
        <translation>Percorso delle texture importate...</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materiali</translation>
    </message>
</context>
<context>
    <name>MaterialsTextureView</name>
    <message>
        <source>Image</source>
        <translation>Immagine</translation>
    </message>
    <message>
        <source>Allows brightness reduction of the texture.</source>
        <translation>Consente di ridurre la luminosità della texture.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Inverts the texture&apos;s color</source>
        <translation>Inverte il colore della texture</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Invertita</translation>
    </message>
    <message>
        <source>Controls the scaling and orientation. When inactive, the original texture transformation provided by the CAD will be used.</source>
        <translation>Controlla scala e orientamento. Se inattivo, si usa la trasformazione originale della texture fornita dal CAD.</translation>
    </message>
    <message>
        <source>Explicit Texture Transformation</source>
        <translation>Trasformazione esplicita della texture</translation>
    </message>
    <message>
        <source>Width of the texture.</source>
        <translation>Larghezza della texture.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height of the texture.</source>
        <translation>Altezza della texture.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Angle of rotation applied to the texture.</source>
        <translation>Angolo di rotazione applicato alla texture.</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotazione</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>Cancel assets download</source>
        <translation>Annulla il download delle risorse</translation>
    </message>
    <message>
        <source>Refreshing Assets ...</source>
        <translation>Aggiornamento delle risorse ...</translation>
    </message>
    <message>
        <source>The asset library cannot load its assets: this installation has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). Set the services&apos; address and start Vistrel again.</source>
        <translation>La libreria di risorse non può caricare le sue risorse: questa installazione non ha un indirizzo per i servizi web del produttore (l&apos;impostazione VISTREL_HOST_PRODUCTION_API indica un host segnaposto). Imposta l&apos;indirizzo dei servizi e riavvia Vistrel.</translation>
    </message>
    <message>
        <source>The asset library could not load its assets: %1. Check the connection to the maker&apos;s web services and open the asset library again.</source>
        <translation>La libreria di risorse non ha potuto caricare le sue risorse: %1. Controlla la connessione ai servizi web del produttore e riapri la libreria.</translation>
    </message>
    <message>
        <source>Assets downloaded before stay usable with &quot;Offline Asset Library&quot;.</source>
        <translation>Le risorse scaricate in precedenza restano utilizzabili con «Libreria di risorse offline».</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Preferiti</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Libreria di risorse offline</translation>
    </message>
    <message>
        <source>To use offline assets, please select a directory where the downloaded Vistrel assets should be located.</source>
        <translation>Per usare le risorse offline, seleziona una cartella in cui mettere le risorse di Vistrel scaricate.</translation>
    </message>
    <message>
        <source>Do you want to download the latest version of all Vistrel Assets, now? Assets pre-existing in the desination folder will be updated. This could take a while.</source>
        <translation>Vuoi scaricare ora l&apos;ultima versione di tutte le risorse di Vistrel? Le risorse già presenti nella cartella di destinazione saranno aggiornate. Potrebbe volerci un po&apos;.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Use Existing</source>
        <translation>Usa esistenti</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Asset Storage Location</source>
        <translation>Posizione delle risorse</translation>
    </message>
    <message>
        <source>Downloading Assets…</source>
        <translation>Download delle risorse…</translation>
    </message>
</context>
<context>
    <name>AssetView</name>
    <message>
        <source>Vistrel Asset Library</source>
        <translation>Libreria di risorse di Vistrel</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Etichette</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Libreria di risorse offline</translation>
    </message>
</context>
<context>
    <name>VistrelCore</name>
    <message>
        <source>%1 is still running. Stop it and close the window, or keep it going?</source>
        <translation>%1 è ancora in corso. Interromperlo e chiudere la finestra, o lasciarlo proseguire?</translation>
    </message>
    <message>
        <source>Close Vistrel</source>
        <translation>Chiudi Vistrel</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Interrompi e chiudi</translation>
    </message>
    <message>
        <source>Keep Going</source>
        <translation>Continua</translation>
    </message>
</context>
<context>
    <name>Vistrel::Panorama</name>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>«{}» nella cartella Immagini ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>«{}» nella cartella {}</translation>
    </message>
</context>
</TS>
