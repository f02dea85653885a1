<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>ImportedTexturePath</name>
    <message>
        <source>Imported Texture Path</source>
        <translation>Pad van geïmporteerde texturen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Home Mode</source>
        <translation>Beginmodus</translation>
    </message>
    <message>
        <source>Collaborative Annotation</source>
        <translation>Gezamenlijke aantekeningen</translation>
    </message>
    <message>
        <source>BIM Mode</source>
        <translation>BIM-modus</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Weergavebeheer</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Video-editor</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Schermafbeelding</translation>
    </message>
    <message>
        <source>Create a rendering of the current Vistrel view.</source>
        <translation>Een rendering van de huidige Vistrel-weergave maken.</translation>
    </message>
    <message>
        <source>Batch Rendering</source>
        <translation>Batchrendering</translation>
    </message>
    <message>
        <source>Create a Batch Rendering of multiple images, mono or stereo panoramas in a row.</source>
        <translation>Een batchrendering van meerdere beelden en mono- of stereopanorama’s achter elkaar maken.</translation>
    </message>
    <message>
        <source>Mono Panorama</source>
        <translation>Monopanorama</translation>
    </message>
    <message>
        <source>Create a 360° image of your current position.</source>
        <translation>Een 360°-beeld van uw huidige positie maken.</translation>
    </message>
    <message>
        <source>Stereo Panorama</source>
        <translation>Stereopanorama</translation>
    </message>
    <message>
        <source>Create a 360° stereo image for Google Cardboard.</source>
        <translation>Een 360°-stereobeeld voor Google Cardboard maken.</translation>
    </message>
    <message>
        <source>Exe Standalone</source>
        <translation>Exe-standalone</translation>
    </message>
    <message>
        <source>Export the current project as an executable standalone. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Het huidige project als uitvoerbare standalone exporteren. Zo kunt u het delen, ook met mensen zonder Vistrel of uw CAD-software.</translation>
    </message>
    <message>
        <source>Web Standalone</source>
        <translation>Webstandalone</translation>
    </message>
    <message>
        <source>Export the current project to the web. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Het huidige project naar het web exporteren. Zo kunt u het delen, ook met mensen zonder Vistrel of uw CAD-software.</translation>
    </message>
    <message>
        <source>Minimap</source>
        <translation>Minikaart</translation>
    </message>
    <message>
        <source>Toggle the interactive minimap</source>
        <translation>De interactieve minikaart tonen of verbergen</translation>
    </message>
    <message>
        <source>Safe Frame</source>
        <translation>Veilig kader</translation>
    </message>
    <message>
        <source>Limit the visible area to the projected rendering result</source>
        <translation>Het zichtbare gebied beperken tot het geprojecteerde renderresultaat</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Kiest de projectie (uitgeschakeld voor VR, gesynchroniseerde weergaven en de video-editor: alleen perspectief).</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspectief</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Tweepunts</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Orthografisch</translation>
    </message>
    <message>
        <source>Fly Mode</source>
        <translation>Vliegmodus</translation>
    </message>
    <message>
        <source>Walk Mode</source>
        <translation>Loopmodus</translation>
    </message>
    <message>
        <source>Navigation Mode</source>
        <translation>Navigatiemodus</translation>
    </message>
    <message>
        <source>Choose whether to walk or fly through your scene.</source>
        <translation>Kies of u door uw scène loopt of vliegt.</translation>
    </message>
    <message>
        <source>VR Headset</source>
        <translation>VR-headset</translation>
    </message>
    <message>
        <source>Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed Reality Headsets.</source>
        <translation>Uw virtualrealityheadset (VR) inschakelen. Vistrel ondersteunt HTC Vive, Oculus Rift en Windows Mixed Reality-headsets.</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Visuele instellingen</translation>
    </message>
    <message>
        <source>Open the Vistrel Visual Settings window</source>
        <translation>Het venster Visuele instellingen van Vistrel openen</translation>
    </message>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Vistrel-vensterinstellingen</translation>
    </message>
    <message>
        <source>Open the Vistrel Window Settings</source>
        <translation>De vensterinstellingen van Vistrel openen</translation>
    </message>
    <message>
        <source>Help Panel</source>
        <translation>Helppaneel</translation>
    </message>
    <message>
        <source>Toggle a sidebar containing contextual help information </source>
        <translation>Een zijbalk met contextuele hulp tonen of verbergen </translation>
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
        <translation>Dit paneel hoort nog niet bij deze versie van Vistrel.</translation>
    </message>
</context>
<context>
    <name>QFrame</name>
    <message>
        <source>Loading…</source>
        <translation>Laden…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An error occurred while trying to send your feedback. Make sure your internet connection is working and your proxy server is configured correctly in the General Settings window. If the problem persist please contact </source>
        <translation>Er is een fout opgetreden bij het verzenden van uw feedback. Controleer uw internetverbinding en de proxy-instellingen in het venster Algemene instellingen. Blijft het probleem bestaan, neem dan contact op met </translation>
    </message>
    <message>
        <source> directly.</source>
        <translation> rechtstreeks.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Move Light</source>
        <translation>Lamp verplaatsen</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Naamloos]</translation>
    </message>
    <message>
        <source>Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may not be able to properly access and display the standalone once it&apos;s uploaded.

Do you want to continue the upload?</source>
        <translation>Uw upload ({0} MB) is groter dan de aanbevolen {1} MB. Sommige gebruikers kunnen de standalone na het uploaden mogelijk niet goed openen en tonen.

Wilt u doorgaan met uploaden?</translation>
    </message>
    <message>
        <source>The uploaded web standalone was not deleted.</source>
        <translation>De geüploade webstandalone is niet verwijderd.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fout</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Naamloos</translation>
    </message>
    <message>
        <source>Login failed please check your username and password</source>
        <translation>Aanmelden mislukt: controleer uw gebruikersnaam en wachtwoord</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Vandaag</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gisteren</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Afgelopen 7 dagen</translation>
    </message>
    <message>
        <source>NO PANORAMA&lt;br&gt;SELECTED</source>
        <translation>GEEN PANORAMA&lt;br&gt;GESELECTEERD</translation>
    </message>
    <message>
        <source>No Panorama Selected&lt;br&gt;Use CTRL and/or SHIFT to select more than one panorama</source>
        <translation>Geen panorama geselecteerd&lt;br&gt;Gebruik CTRL en/of SHIFT om er meer dan één te kiezen</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>Selected Panoramas:</source>
        <translation>Geselecteerde panorama&apos;s:</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Bezig met uploaden…</translation>
    </message>
    <message>
        <source>Deleting from cloud...</source>
        <translation>Wordt uit de cloud verwijderd...</translation>
    </message>
    <message>
        <source>Delete panorama?</source>
        <translation>Panorama verwijderen?</translation>
    </message>
    <message>
        <source>Delete panoramas?</source>
        <translation>Panorama&apos;s verwijderen?</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>JPEG-afbeelding</translation>
    </message>
    <message>
        <source>Save panorama as file...</source>
        <translation>Panorama als bestand opslaan...</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Panorama verwijderen ...</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Linkadres kopiëren</translation>
    </message>
    <message>
        <source>Copy QR code</source>
        <translation>QR-code kopiëren</translation>
    </message>
    <message>
        <source>Save QR code as file...</source>
        <translation>QR-code als bestand opslaan...</translation>
    </message>
    <message>
        <source>Save QR code</source>
        <translation>QR-code opslaan</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Panorama uit de cloud verwijderen …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Waarschuwing</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informatie</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Geannuleerd</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Uitzondering</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bevestiging</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Het panorama is opgeslagen als {}. Het venster ‘Uploads beheren’ toont het.</translation>
    </message>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>De schermafbeelding is opgeslagen als {}.</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>‘{}’ in uw map Afbeeldingen ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>‘{}’ in de map {}</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Opgeslagen als %1</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Voortgang</translation>
    </message>
</context>
<context>
    <name>StandaloneItem</name>
    <message>
        <source>Uploaded</source>
        <translation>Geüpload</translation>
    </message>
</context>
<context>
    <name>UserAccountsLoginWindow</name>
    <message>
        <source>User Account (Login)</source>
        <translation>Gebruikersaccount (aanmelden)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Gebruikersnaam</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Wachtwoord</translation>
    </message>
    <message>
        <source>Not registered? Ask your administrator to add an account in the Customer Center.</source>
        <translation>Niet geregistreerd? Vraag uw beheerder een account aan te maken in het klantencentrum.</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>grijs</translation>
    </message>
    <message>
        <source>here</source>
        <translation>hier</translation>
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
        <translation>Aanmelden</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>Untitled</source>
        <translation>Naamloos</translation>
    </message>
</context>
<context>
    <name>Vistrel::Api</name>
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
        <translation>Standalone opslaan</translation>
    </message>
    <message>
        <source>Load VUR</source>
        <translation>VUR laden</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Wereld bijwerken</translation>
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
<context>
    <name>Vistrel::Commands</name>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>De schermafbeelding is opgeslagen als {}.</translation>
    </message>
    <message>
        <source>Exporting Images...</source>
        <translation>Afbeeldingen worden geëxporteerd...</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Uitvoermap kiezen</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Schermafbeelding opslaan</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Bezig met vastleggen...</translation>
    </message>
    <message>
        <source>the first view</source>
        <translation>de eerste weergave</translation>
    </message>
    <message>
        <source>Batch rendering stopped at &quot;{}&quot;: {}</source>
        <translation>Batchrendering gestopt bij ‘{}’: {}</translation>
    </message>
</context>
<context>
    <name>Vistrel::File</name>
    <message>
        <source>invalid
Texture</source>
        <translation>ongeldige
textuur</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui</name>
    <message>
        <source>[Untitled]</source>
        <translation>[Naamloos]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::About</name>
    <message>
        <source>Vistrel for SketchUp</source>
        <translation>Vistrel voor SketchUp</translation>
    </message>
    <message>
        <source>Vistrel™</source>
        <translation>Vistrel™</translation>
    </message>
    <message>
        <source>Vistrel version</source>
        <translation>Vistrel-versie</translation>
    </message>
    <message>
        <source>Renderer version</source>
        <translation>Renderer-versie</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Builddatum</translation>
    </message>
    <message>
        <source>License acknowledgement</source>
        <translation>Licentievermeldingen</translation>
    </message>
    <message>
        <source>Check for new version</source>
        <translation>Op nieuwe versie controleren</translation>
    </message>
    <message>
        <source>Visit download area</source>
        <translation>Naar de downloadomgeving</translation>
    </message>
    <message>
        <source>User Account (Login)</source>
        <translation>Gebruikersaccount (aanmelden)</translation>
    </message>
    <message>
        <source>User Account (Logout)</source>
        <translation>Gebruikersaccount (afmelden)</translation>
    </message>
    <message>
        <source>Send Personalized Usage Data</source>
        <translation>Gepersonaliseerde gebruiksgegevens verzenden</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Licentieovereenkomst voor eindgebruikers</translation>
    </message>
    <message>
        <source>For more information please read our {0}</source>
        <translation>Lees voor meer informatie onze {0}</translation>
    </message>
    <message>
        <source>Vistrel License</source>
        <translation>Vistrel-licentie</translation>
    </message>
    <message>
        <source>About Vistrel</source>
        <translation>Over Vistrel</translation>
    </message>
    <message>
        <source>This build sends no usage data.</source>
        <translation>Deze versie verzendt geen gebruiksgegevens.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::BatchRendering</name>
    <message>
        <source>Batch Rendering</source>
        <translation>Batchrendering</translation>
    </message>
    <message>
        <source>Render Images</source>
        <translation>Afbeeldingen renderen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Select all in project</source>
        <translation>Alles in het project selecteren</translation>
    </message>
    <message>
        <source>Select favorites in project</source>
        <translation>Favorieten in het project selecteren</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::Feedback::Feedback</name>
    <message>
        <source>1. I started Vistrel with…</source>
        <translation>1. Ik startte Vistrel met…</translation>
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
        <translation>Naam</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Van</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Onderwerp</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>bijv.</translation>
    </message>
    <message>
        <source>e.g. render image</source>
        <translation>bijv. afbeelding renderen</translation>
    </message>
    <message>
        <source>Sending Feedback…</source>
        <translation>Feedback wordt verzonden…</translation>
    </message>
    <message>
        <source>Your feedback cannot be sent from this installation: it has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What you wrote stays in this form; you can also send it to </source>
        <translation>Uw feedback kan niet vanuit deze installatie worden verzonden: ze heeft geen adres voor de webdiensten van de maker (de instelling VISTREL_HOST_PRODUCTION_API noemt een tijdelijke host). Wat u schreef blijft in dit formulier; u kunt het ook sturen naar </translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::FirstTips</name>
    <message>
        <source>Welcome to Vistrel {0}</source>
        <translation>Welkom bij Vistrel {0}</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::GeneralSettingsView</name>
    <message>
        <source>General Settings</source>
        <translation>Algemene instellingen</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Renderen</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netwerk</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voorkeuren</translation>
    </message>
    <message>
        <source>Hardware Features</source>
        <translation>Hardwarefuncties</translation>
    </message>
    <message>
        <source>Auto Resolution</source>
        <translation>Automatische resolutie</translation>
    </message>
    <message>
        <source>Auto Upsampling</source>
        <translation>Automatisch opschalen</translation>
    </message>
    <message>
        <source>Grass/Carpet Rendering</source>
        <translation>Gras-/tapijtrendering</translation>
    </message>
    <message>
        <source>Restmode</source>
        <translation>Rustmodus</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Prestaties</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Poort</translation>
    </message>
    <message>
        <source>Proxy can be configured in:</source>
        <translation>De proxy stelt u in bij:</translation>
    </message>
    <message>
        <source>the system&apos;s network settings (or the http_proxy and https_proxy variables)</source>
        <translation>de netwerkinstellingen van het systeem (of de variabelen http_proxy en https_proxy)</translation>
    </message>
    <message>
        <source>Any available Proxy configuration will be activated upon Application Startup.</source>
        <translation>Een beschikbare proxyconfiguratie wordt geactiveerd bij het starten van de toepassing.</translation>
    </message>
    <message>
        <source>Get notified whenever a new preview version is released</source>
        <translation>Melding ontvangen bij elke nieuwe previewversie</translation>
    </message>
    <message>
        <source>Show First Steps or Latest Changes Window</source>
        <translation>Venster Eerste stappen of Nieuwste wijzigingen tonen</translation>
    </message>
    <message>
        <source>Suppress Critical Graphics Driver Warnings</source>
        <translation>Kritieke waarschuwingen van het grafische stuurprogramma onderdrukken</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the native window resolution will be used. This has no effect on VR or rendered export.</source>
        <translation>Verlaagt de resolutie waar nodig voor een vloeiende navigatie en beeldsnelheid. Uitgeschakeld geldt de resolutie van het venster. Geen effect op VR en gerenderde exports.</translation>
    </message>
    <message>
        <source>Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. Disable in case of quality degradation.</source>
        <translation>Opschalen gaat vanzelf aan als de grafische kaart tijdens het vastleggen geen geheugen meer heeft. Schakel het uit als de kwaliteit achteruitgaat.</translation>
    </message>
    <message>
        <source>Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or carpet keywords or are specified as grass/carpet in the Vistrel material editor.</source>
        <translation>Rendert geometrische grassprieten en tapijtvezels op materialen die de trefwoorden voor gras of tapijt bevatten of in de Vistrel-materiaaleditor als gras/tapijt zijn ingesteld.</translation>
    </message>
    <message>
        <source>Pauses animations and improves quality when movement stops.</source>
        <translation>Pauzeert animaties en verbetert de kwaliteit zodra de beweging stopt.</translation>
    </message>
    <message>
        <source>Language changes will be applied after restart.</source>
        <translation>Taalwijzigingen worden na een herstart toegepast.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ImportedTexturePath</name>
    <message>
        <source>All textures imported via the Material Library or via the Material Package (*.matpkg) will be stored within the folder.</source>
        <translation>Alle texturen die via de materiaalbibliotheek of een materiaalpakket (*.matpkg) zijn geïmporteerd, worden in deze map opgeslagen.</translation>
    </message>
    <message>
        <source>Changes to this setting will have no effect on previously imported materials.</source>
        <translation>Wijzigingen van deze instelling hebben geen effect op eerder geïmporteerde materialen.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsTextureView</name>
    <message>
        <source>Texture file</source>
        <translation>Textuurbestand</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Albedo gebruiken</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Omkeren</translation>
    </message>
    <message>
        <source>Explicit size</source>
        <translation>Vaste grootte</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helderheid</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breedte</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hoogte</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotatie</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Geen voorbeeld</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsView</name>
    <message>
        <source>Export Material Package</source>
        <translation>Materiaalpakket exporteren</translation>
    </message>
    <message>
        <source>Import Material Package</source>
        <translation>Materiaalpakket importeren</translation>
    </message>
    <message>
        <source>Material Package</source>
        <translation>Materiaalpakket</translation>
    </message>
    <message>
        <source>Batch import *.matpkg...</source>
        <translation>*.matpkg in batch importeren...</translation>
    </message>
    <message>
        <source>Vistrel Material Editor - {0}</source>
        <translation>Vistrel-materiaaleditor – {0}</translation>
    </message>
    <message>
        <source>A material named “{0}” already exists. Do you want to replace it?</source>
        <translation>Er bestaat al een materiaal met de naam ‘{0}’. Wilt u het vervangen?</translation>
    </message>
    <message>
        <source>Replace Existing Material?</source>
        <translation>Bestaand materiaal vervangen?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Vervangen</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behouden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Afbeeldingsbestanden</translation>
    </message>
    <message>
        <source>Video Texture Files</source>
        <translation>Videotextuurbestanden</translation>
    </message>
    <message>
        <source>All Supported Files</source>
        <translation>Alle ondersteunde bestanden</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>General purpose material.</source>
        <translation>Materiaal voor algemeen gebruik.</translation>
    </message>
    <message>
        <source>Carpet fibres with the color of the surface</source>
        <translation>Tapijtvezels in de kleur van het oppervlak</translation>
    </message>
    <message>
        <source>Adds a glossy clear top coat layer to the material, which can be used to simulate car paint.</source>
        <translation>Voegt een glanzende blanke toplaag aan het materiaal toe, bijvoorbeeld voor autolak.</translation>
    </message>
    <message>
        <source>Simulates materials like leaves/curtains where the direct light scatters through a single surface.</source>
        <translation>Simuleert materialen als bladeren of gordijnen, waar het directe licht door één oppervlak heen schijnt.</translation>
    </message>
    <message>
        <source>Grass blades with the color of the surface.</source>
        <translation>Grassprieten in de kleur van het oppervlak.</translation>
    </message>
    <message>
        <source>Surface emits light based on material parameters.</source>
        <translation>Het oppervlak straalt licht uit volgens de materiaalparameters.</translation>
    </message>
    <message>
        <source>Transparent water surface.</source>
        <translation>Doorzichtig wateroppervlak.</translation>
    </message>
    <message>
        <source>Coal</source>
        <translation>Steenkool</translation>
    </message>
    <message>
        <source>Green grass</source>
        <translation>Groen gras</translation>
    </message>
    <message>
        <source>Desert sand</source>
        <translation>Woestijnzand</translation>
    </message>
    <message>
        <source>New concrete</source>
        <translation>Nieuw beton</translation>
    </message>
    <message>
        <source>Fresh snow</source>
        <translation>Verse sneeuw</translation>
    </message>
    <message>
        <source>Defines pertubations of the surface normals.</source>
        <translation>Bepaalt verstoringen van de oppervlaktenormalen.</translation>
    </message>
    <message>
        <source>Allows rendering of complex surface reliefs via parallax-based depth impressions, but cannot be used with transmittant transparency.</source>
        <translation>Maakt complexe oppervlaktereliëfs met een parallax-diepte-effect mogelijk, maar niet samen met doorlatende transparantie.</translation>
    </message>
    <message>
        <source>Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette.</source>
        <translation>Legt een masker op een ondoorzichtig oppervlak, voor een silhouet in zwart-wit op basis van een afbeelding.</translation>
    </message>
    <message>
        <source>Allows full control over light transmittance parameters for (semi)-transparent materials.</source>
        <translation>Geeft volledige controle over de lichtdoorlatendheid van (half)transparante materialen.</translation>
    </message>
    <message>
        <source>LCD monitor</source>
        <translation>Lcd-monitor</translation>
    </message>
    <message>
        <source>Cloudy sky</source>
        <translation>Bewolkte lucht</translation>
    </message>
    <message>
        <source>Fluorescent lamp</source>
        <translation>Tl-lamp</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Doorlatendheid</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Uitsnede</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normaal</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Verplaatsing</translation>
    </message>
    <message>
        <source>Bump</source>
        <translation>Reliëf</translation>
    </message>
    <message>
        <source>The selected image contains an alpha channel. Do you want to use it?</source>
        <translation>De gekozen afbeelding bevat een alfakanaal. Wilt u het gebruiken?</translation>
    </message>
    <message>
        <source>The file &quot;{0}&quot; cannot be used as a texture: it is not an image that can be read.</source>
        <translation>Het bestand ‘{0}’ kan niet als textuur worden gebruikt: het is geen leesbare afbeelding.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ObjectsView</name>
    <message>
        <source>Vistrel Lights</source>
        <translation>Vistrel-lampen</translation>
    </message>
    <message>
        <source>Spot</source>
        <translation>Spot</translation>
    </message>
    <message>
        <source>Add a spotlight to the model.</source>
        <translation>Een spot aan het model toevoegen.</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rechthoek</translation>
    </message>
    <message>
        <source>Add a rectangular area light to the model.</source>
        <translation>Een rechthoekige vlaklamp aan het model toevoegen.</translation>
    </message>
    <message>
        <source>Select object</source>
        <translation>Object selecteren</translation>
    </message>
    <message>
        <source>Select a light, sound source or linked model to edit its properties.</source>
        <translation>Selecteer een lamp, een geluidsbron of een gekoppeld model om de eigenschappen te bewerken.</translation>
    </message>
    <message>
        <source>Luminous Power</source>
        <translation>Lichtstroom</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breedte</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Lengte</translation>
    </message>
    <message>
        <source>Luminous Intensity</source>
        <translation>Lichtsterkte</translation>
    </message>
    <message>
        <source>Beam Angle</source>
        <translation>Stralingshoek</translation>
    </message>
    <message>
        <source>Load IES Profile</source>
        <translation>IES-profiel laden</translation>
    </message>
    <message>
        <source>IES Profile</source>
        <translation>IES-profiel</translation>
    </message>
    <message>
        <source>IES Profiles</source>
        <translation>IES-profielen</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::PathField</name>
    <message>
        <source>[None]</source>
        <translation>[Geen]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RendererSettingsView</name>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Vistrel-vensterinstellingen</translation>
    </message>
    <message>
        <source>Mouse Settings</source>
        <translation>Muisinstellingen</translation>
    </message>
    <message>
        <source>Mouse Speed</source>
        <translation>Muissnelheid</translation>
    </message>
    <message>
        <source>Adjusts the speed of the mouse movement.</source>
        <translation>Past de snelheid van de muisbeweging aan.</translation>
    </message>
    <message>
        <source>Mouse Smoothing</source>
        <translation>Muisafvlakking</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of mouse-controlled camera rotation.</source>
        <translation>Past de afvlakking van het draaien van de camera met de muis aan.</translation>
    </message>
    <message>
        <source>Invert Mouse X-Axis</source>
        <translation>X-as van de muis omkeren</translation>
    </message>
    <message>
        <source>Inverts left/right movement when you look around with the mouse.</source>
        <translation>Keert de beweging links-rechts om wanneer u met de muis rondkijkt.</translation>
    </message>
    <message>
        <source>Invert Mouse Y-Axis</source>
        <translation>Y-as van de muis omkeren</translation>
    </message>
    <message>
        <source>Inverts up/down movement when you look around with the mouse.</source>
        <translation>Keert de beweging op-neer om wanneer u met de muis rondkijkt.</translation>
    </message>
    <message>
        <source>Invert Gamepad Y-Axis</source>
        <translation>Y-as van de gamepad omkeren</translation>
    </message>
    <message>
        <source>Inverts up/down when you look around with the gamepad.</source>
        <translation>Keert op en neer om wanneer u met de gamepad rondkijkt.</translation>
    </message>
    <message>
        <source>Invert SpaceMouse</source>
        <translation>SpaceMouse omkeren</translation>
    </message>
    <message>
        <source>Movement Speed</source>
        <translation>Bewegingssnelheid</translation>
    </message>
    <message>
        <source>Adjusts the movement speed of the camera.</source>
        <translation>Past de bewegingssnelheid van de camera aan.</translation>
    </message>
    <message>
        <source>Movement Smoothing</source>
        <translation>Bewegingsafvlakking</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of camera movement (translation) during Fly mode.</source>
        <translation>Past de afvlakking van de camerabeweging (verschuiving) in de vliegmodus aan.</translation>
    </message>
    <message>
        <source>Height Reference</source>
        <translation>Hoogtereferentie</translation>
    </message>
    <message>
        <source>Spectator Height</source>
        <translation>Ooghoogte van de kijker</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s height. The average US woman is 1.63m tall. The average US man is 1.76m tall.</source>
        <translation>Wijzigt de ooghoogte van de virtuele kijker. Een Amerikaanse vrouw is gemiddeld 1,63 m lang, een Amerikaanse man 1,76 m.</translation>
    </message>
    <message>
        <source>Spectator Width</source>
        <translation>Breedte van de kijker</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s width. Reduce the value if you need to walk though tight spots.</source>
        <translation>Wijzigt de breedte van de virtuele kijker. Verlaag de waarde om door nauwe plekken te lopen.</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Sneltoetsen</translation>
    </message>
    <message>
        <source>Screenshot Hotkey</source>
        <translation>Sneltoets voor schermafbeelding</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Geen]</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wissen</translation>
    </message>
    <message>
        <source>Choose a hotkey which triggers a rendering of an image when you press it. Combinations like CTRL + ALT + S are possible. To disable the hotkey, press Clear.</source>
        <translation>Kies een toets die bij indrukken een afbeelding rendert. Combinaties als CTRL + ALT + S zijn mogelijk. Druk op Wissen om de toets uit te schakelen.</translation>
    </message>
    <message>
        <source>Register Hotkey Without Modifier</source>
        <translation>Toets zonder modificatietoets registreren</translation>
    </message>
    <message>
        <source>You did not choose a modifier key.

Modifier Keys include: Ctrl, Alt, Shift etc. and combinations thereof. Not using a modifier key might prevent you from using your keyboard in a normal way.

It&apos;s recommended to choose a hot key with a modifier, e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can&apos;t be selected without modifier characters.

Do you want to proceed anyway?</source>
        <translation>U hebt geen modificatietoets gekozen.

Modificatietoetsen zijn Ctrl, Alt, Shift enz. en combinaties daarvan. Zonder modificatietoets kunt u uw toetsenbord mogelijk niet meer normaal gebruiken.

Kies bij voorkeur een sneltoets met modificatietoets, bijv. SHIFT + F11. Speciale toetsen als ENTER of ESC zijn zonder modificatietoets niet te kiezen.

Wilt u toch doorgaan?</translation>
    </message>
    <message>
        <source>[Press a key]</source>
        <translation>[Druk op een toets]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ViewManagementView</name>
    <message>
        <source>Favorites</source>
        <translation>Favorieten</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Weergave maken</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>Weergave bewerken</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Weergavebeheer</translation>
    </message>
    <message>
        <source>No favorites available</source>
        <translation>Geen favorieten</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Groep</translation>
    </message>
    <message>
        <source>No views available</source>
        <translation>Geen weergaven</translation>
    </message>
    <message>
        <source>CAD View Name</source>
        <translation>Naam van de CAD-weergave</translation>
    </message>
    <message>
        <source>Linked Visual Preset</source>
        <translation>Gekoppelde visuele voorinstelling</translation>
    </message>
    <message>
        <source>No Preset is linked. The view will track the current Visual Settings.</source>
        <translation>Geen voorinstelling gekoppeld. De weergave volgt de huidige visuele instellingen.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Maken</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Voer een naam in</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>Naam bestaat al</translation>
    </message>
    <message>
        <source>Unsaved View Changes</source>
        <translation>Niet-opgeslagen wijzigingen van de weergave</translation>
    </message>
    <message>
        <source>There are unsaved changes to the current view.
Do you want to save them?</source>
        <translation>De huidige weergave heeft niet-opgeslagen wijzigingen.
Wilt u ze opslaan?</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsItem</name>
    <message>
        <source>Custom Preset</source>
        <translation>Eigen voorinstelling</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Voer een naam in</translation>
    </message>
    <message>
        <source>Preset name already exists</source>
        <translation>Naam van de voorinstelling bestaat al</translation>
    </message>
    <message>
        <source>Press ENTER to confirm</source>
        <translation>Druk op ENTER om te bevestigen</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsView</name>
    <message>
        <source>All compatible skybox formats</source>
        <translation>Alle compatibele skybox-formaten</translation>
    </message>
    <message>
        <source>HDR Cross format</source>
        <translation>HDR-kruisformaat</translation>
    </message>
    <message>
        <source>Image in Long/Lat format</source>
        <translation>Afbeelding in lengte-/breedteformaat</translation>
    </message>
    <message>
        <source>Disables texture rendering. Makes your visualization look like its made out of paper.</source>
        <translation>Schakelt texturen uit. Uw visualisatie ziet er dan uit als van papier.</translation>
    </message>
    <message>
        <source>Makes the rendering look like polystyrol. The sunlight scatters through thin geometry.</source>
        <translation>Laat de rendering eruitzien als piepschuim. Het zonlicht schijnt door dunne geometrie.</translation>
    </message>
    <message>
        <source>Displays how much light is hitting each surface as a heatmap.</source>
        <translation>Toont als warmtekaart hoeveel licht op elk oppervlak valt.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontaal</translation>
    </message>
    <message>
        <source>Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.</source>
        <translation>Kies de beeld- en videoresolutie in pixels. De hoogste opnameresolutie is 8192x8192.</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>JPEG-afbeelding</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Naam wijzigen</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliceren</translation>
    </message>
    <message>
        <source>Save as file...</source>
        <translation>Als bestand opslaan...</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Standaardwaarde herstellen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Visual Settings Preset</source>
        <translation>Visuele voorinstelling</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Opslaan als</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>All Supported Formats</source>
        <translation>Alle ondersteunde formaten</translation>
    </message>
    <message>
        <source>Legacy Settings</source>
        <translation>Oudere instellingen</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Verticaal</translation>
    </message>
    <message>
        <source>Loading skybox from file</source>
        <translation>Skybox wordt uit bestand geladen</translation>
    </message>
    <message>
        <source>Vistrel was unable to load this file.
Make sure you use an image file with the aspect ratio either 4:3, 3:4 or 2:1.</source>
        <translation>Vistrel kon dit bestand niet laden.
Gebruik een afbeelding met beeldverhouding 4:3, 3:4 of 2:1.</translation>
    </message>
    <message>
        <source>Go to knowledge base</source>
        <translation>Naar de kennisbank</translation>
    </message>
    <message>
        <source>Vistrel was unable to load skybox file {0}.
Perhaps the installation&apos;s resources are missing.</source>
        <translation>Vistrel kon het skybox-bestand {0} niet laden.
Mogelijk ontbreken bestanden van de installatie.</translation>
    </message>
    <message>
        <source>Aspect Ratio: {0:F2}</source>
        <translation>Beeldverhouding: {0:F2}</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Eigen voorinstelling</translation>
    </message>
</context>
<context>
    <name>Vistrel::SearchBox</name>
    <message>
        <source>Search</source>
        <translation>Zoeken</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands</name>
    <message>
        <source>An error occurred during the upload, please try again later.</source>
        <translation>Er is een fout opgetreden bij het uploaden. Probeer het later opnieuw.</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Het panorama is opgeslagen als {}. Het venster ‘Uploads beheren’ toont het.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::CapturePanoramaCommand::Executor</name>
    <message>
        <source>Panoramas</source>
        <translation>Panorama’s</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::StandaloneWebExportCommand::Executor</name>
    <message>
        <source>Web Standalone</source>
        <translation>Webstandalone</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Bezig met uploaden…</translation>
    </message>
</context>
<context>
    <name>Vistrel::UserAccountsLoginWindow</name>
    <message>
        <source>Forgot your password? Reset it {0}.</source>
        <translation>Wachtwoord vergeten? Stel het {0} opnieuw in.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Value</name>
    <message>
        <source>Reset to Default</source>
        <translation>Standaardwaarden herstellen</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Waarde instellen</translation>
    </message>
</context>
<context>
    <name>VisualSettingsView</name>
    <message>
        <source>Desert</source>
        <translation>Woestijn</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Bos</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Bergen</translation>
    </message>
    <message>
        <source>Construction Site</source>
        <translation>Bouwplaats</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Stad</translation>
    </message>
    <message>
        <source>Urban</source>
        <translation>Stedelijk</translation>
    </message>
    <message>
        <source>White Cubes</source>
        <translation>Witte kubussen</translation>
    </message>
    <message>
        <source>White Ground</source>
        <translation>Witte grond</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Renderkwaliteit</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Concept</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Gemiddeld</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoog</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ultra</translation>
    </message>
    <message>
        <source>Adjusts the complexity of light calculations and various other techniques. Results in a higher quality image but may impact performance.</source>
        <translation>Past de complexiteit van de lichtberekening en andere technieken aan. Geeft een beeld van hogere kwaliteit, maar kan de prestaties verminderen.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Hoofd</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Afbeelding</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Atmosfeer</translation>
    </message>
    <message>
        <source>The preset to be used for the horizon plate (if any) or a custom skybox.</source>
        <translation>De voorinstelling voor de horizonplaat (indien aanwezig) of een eigen skybox.</translation>
    </message>
    <message>
        <source>Load Skybox from File</source>
        <translation>Skybox uit bestand laden</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Lucht</translation>
    </message>
    <message>
        <source>Default Folder</source>
        <translation>Standaardmap</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Uitvoermap kiezen</translation>
    </message>
    <message>
        <source>Rendered images will be saved to this folder by default. If you do not choose a folder, they will be saved to your Pictures folder.</source>
        <translation>Gerenderde afbeeldingen worden standaard in deze map opgeslagen. Kiest u geen map, dan komen ze in uw map Afbeeldingen.</translation>
    </message>
    <message>
        <source>A higher compression quality increases the file size but reduces compression artifacts in the video. The export time is unaffected by this setting.</source>
        <translation>Een hogere compressiekwaliteit maakt het bestand groter maar vermindert compressieartefacten in de video. De exporttijd hangt niet van deze instelling af.</translation>
    </message>
    <message>
        <source>The “Lossless” option will export your video as a series of images. To export a video file, please select “Maximum” or lower.</source>
        <translation>De optie ‘Verliesvrij’ exporteert uw video als reeks afbeeldingen. Kies voor een videobestand ‘Maximaal’ of lager.</translation>
    </message>
    <message>
        <source>Frames per Second. Takes proportionally longer to render, higher values yield a smoother video.</source>
        <translation>Beelden per seconde. Renderen duurt naar verhouding langer; hogere waarden geven een vloeiendere video.</translation>
    </message>
    <message>
        <source>The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: 8000x16000 px;</source>
        <translation>De resolutie van het panorama: Laag: 2000x4000 px; Normaal: 4000x8000 px; Hoog: 8000x16000 px;</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uitvoer</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Visuele instellingen</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Voorinstellingen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importeren</translation>
    </message>
    <message>
        <source>Create Preset</source>
        <translation>Voorinstelling maken</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Eigen voorinstelling</translation>
    </message>
    <message>
        <source>A higher value means more clouds.</source>
        <translation>Een hogere waarde betekent meer wolken.</translation>
    </message>
    <message>
        <source>Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and orthographic projection).</source>
        <translation>Past het horizontale gezichtsveld aan. Kan als zoom worden gebruikt (uitgeschakeld in VR en orthografische projectie).</translation>
    </message>
    <message>
        <source>Adjusts the moon and star brightness to increase their visibility and the amount of light in night scenes.</source>
        <translation>Past de helderheid van maan en sterren aan om hun zichtbaarheid en het licht in nachtscènes te vergroten.</translation>
    </message>
    <message>
        <source>Allows to control the intensity of colors in the image.</source>
        <translation>Regelt de intensiteit van de kleuren in het beeld.</translation>
    </message>
    <message>
        <source>Ambient Brightness</source>
        <translation>Omgevingshelderheid</translation>
    </message>
    <message>
        <source>Applies the viewport aspect ratio to render exports.</source>
        <translation>Past de beeldverhouding van het venster toe op gerenderde exports.</translation>
    </message>
    <message>
        <source>Artificial Light Brightness</source>
        <translation>Helderheid van kunstlicht</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Automatisch contrast</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>Automatische belichting</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Automatische scherpstelling</translation>
    </message>
    <message>
        <source>Automatic Naming</source>
        <translation>Automatische naamgeving</translation>
    </message>
    <message>
        <source>Automatic Scale</source>
        <translation>Automatische schaal</translation>
    </message>
    <message>
        <source>Automatically sets the exposure brightness.</source>
        <translation>Stelt de belichtingshelderheid automatisch in.</translation>
    </message>
    <message>
        <source>Automatically sets the focal point to the object at the center of the view (disabled in orthographic projection).</source>
        <translation>Zet het brandpunt automatisch op het object in het midden van het beeld (uitgeschakeld in orthografische projectie).</translation>
    </message>
    <message>
        <source>Bloom</source>
        <translation>Gloed</translation>
    </message>
    <message>
        <source>BluRay</source>
        <translation>Blu-ray</translation>
    </message>
    <message>
        <source>Brightest Point as Sun Direction</source>
        <translation>Helderste punt als zonrichting</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helderheid</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Can be useful for brightening indoor lighting at daylight. Compensates for multi-bounce lighting by adding atmospheric brightness instead.</source>
        <translation>Kan binnenverlichting bij daglicht ophelderen. Compenseert licht met meervoudige weerkaatsing door atmosferische helderheid toe te voegen.</translation>
    </message>
    <message>
        <source>Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects is not influenced.</source>
        <translation>Wijzigt de helderheid van alle kunstmatige lichtbronnen. De helderheid van de zon en van lichtgevende objecten verandert niet.</translation>
    </message>
    <message>
        <source>Chromatic Aberration</source>
        <translation>Chromatische aberratie</translation>
    </message>
    <message>
        <source>Cirrus Amount</source>
        <translation>Hoeveelheid cirrus</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Helder</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Wolken</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Kleurtemperatuur</translation>
    </message>
    <message>
        <source>Compression Quality</source>
        <translation>Compressiekwaliteit</translation>
    </message>
    <message>
        <source>Contrails</source>
        <translation>Condensstrepen</translation>
    </message>
    <message>
        <source>Controls the amount of airplane contrails visible in the sky.</source>
        <translation>Regelt hoeveel condensstrepen van vliegtuigen aan de hemel zichtbaar zijn.</translation>
    </message>
    <message>
        <source>Controls the amount of high-altitude cirrus clouds.</source>
        <translation>Regelt de hoeveelheid hoge cirruswolken.</translation>
    </message>
    <message>
        <source>Controls the cloud variety in space and shape.</source>
        <translation>Regelt de variatie van de wolken in ruimte en vorm.</translation>
    </message>
    <message>
        <source>Controls the sharpness of the shadows caused by both sun and moon.</source>
        <translation>Regelt de scherpte van de schaduwen van zon en maan.</translation>
    </message>
    <message>
        <source>Controls the visibility of fog and therefore the sun rays scattering through it (disabled in VR).</source>
        <translation>Regelt de zichtbaarheid van mist en dus van de zonnestralen die erdoor verstrooien (uitgeschakeld in VR).</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>Correcties</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Aangepast</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Dichtheid</translation>
    </message>
    <message>
        <source>Depth Range</source>
        <translation>Dieptebereik</translation>
    </message>
    <message>
        <source>Depth of Field</source>
        <translation>Scherptediepte</translation>
    </message>
    <message>
        <source>Determines how much light is transmitted through geometry.</source>
        <translation>Bepaalt hoeveel licht door de geometrie wordt doorgelaten.</translation>
    </message>
    <message>
        <source>Determines the amount of outshining for bright objects and lights (disabled in VR).</source>
        <translation>Bepaalt hoe sterk heldere objecten en lichten overstralen (uitgeschakeld in VR).</translation>
    </message>
    <message>
        <source>Determines the intensity and number of light reflections on the lens (disabled in VR).</source>
        <translation>Bepaalt de sterkte en het aantal lichtreflecties op de lens (uitgeschakeld in VR).</translation>
    </message>
    <message>
        <source>Determines the thickness of the outlines.</source>
        <translation>Bepaalt de dikte van de omtrekken.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Richtingshoek</translation>
    </message>
    <message>
        <source>Direction from where the wind originates.</source>
        <translation>Richting waaruit de wind komt.</translation>
    </message>
    <message>
        <source>Displays a white background without changing the scene&apos;s lighting or reflections.</source>
        <translation>Toont een witte achtergrond zonder de belichting of weerspiegelingen van de scène te wijzigen.</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effecten</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Enables automatic adjustment of the image histogram for an optimal contrast range.</source>
        <translation>Past het histogram van het beeld automatisch aan voor een optimaal contrastbereik.</translation>
    </message>
    <message>
        <source>Export Object-ID, Material-ID, Depth Channel and Alpha Channel</source>
        <translation>Object-ID, materiaal-ID, dieptekanaal en alfakanaal exporteren</translation>
    </message>
    <message>
        <source>Exports separate images for easy composition. The background (sky) in the rendered layers is always black.</source>
        <translation>Exporteert afzonderlijke afbeeldingen voor eenvoudige compositie. De achtergrond (hemel) in de gerenderde lagen is altijd zwart.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Belichting</translation>
    </message>
    <message>
        <source>Field of View</source>
        <translation>Gezichtsveld</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Bestandsindeling</translation>
    </message>
    <message>
        <source>Focal Point</source>
        <translation>Brandpunt</translation>
    </message>
    <message>
        <source>Fog</source>
        <translation>Mist</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Beelden per seconde</translation>
    </message>
    <message>
        <source>Full HD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hoogte</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hoge lichten</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Horizon</translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation>Verlichting</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensiteit</translation>
    </message>
    <message>
        <source>JPEG Image (*.jpg)</source>
        <translation>JPEG-afbeelding (*.jpg)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Breedtegraad</translation>
    </message>
    <message>
        <source>Lens Flare</source>
        <translation>Lensreflectie</translation>
    </message>
    <message>
        <source>Light View</source>
        <translation>Lichtweergave</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Lengtegraad</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Verliesvrij</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Laag</translation>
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
        <translation>Maangrootte</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Bewegingsonscherpte</translation>
    </message>
    <message>
        <source>Night Sky Brightness</source>
        <translation>Helderheid van de nachthemel</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normaal</translation>
    </message>
    <message>
        <source>Normalize the average brightness to the value set below.</source>
        <translation>De gemiddelde helderheid normaliseren naar de waarde hieronder.</translation>
    </message>
    <message>
        <source>OpenEXR (*.exr)</source>
        <translation>OpenEXR-afbeelding (*.exr)</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Orthografisch</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Omtrekken</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspectief</translation>
    </message>
    <message>
        <source>Polystyrol</source>
        <translation>Piepschuim</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>PNG-afbeelding (*.png)</translation>
    </message>
    <message>
        <source>Project-wide wind intensity affecting the water, vegetation and clouds.</source>
        <translation>Windsterkte voor het hele project, van invloed op water, begroeiing en wolken.</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projectie</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolutie</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotatie</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Verzadiging</translation>
    </message>
    <message>
        <source>Scales the visibility of bright image regions to partially increase or decrease the image contrast.</source>
        <translation>Schaalt de zichtbaarheid van lichte beeldgebieden om het contrast deels te verhogen of te verlagen.</translation>
    </message>
    <message>
        <source>Scales the visibility of dark image regions to partially increase or decrease the image contrast.</source>
        <translation>Schaalt de zichtbaarheid van donkere beeldgebieden om het contrast deels te verhogen of te verlagen.</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Kiest de projectiemodus (uitgeschakeld voor VR, gesynchroniseerde weergaven en de video-editor, alleen perspectief).</translation>
    </message>
    <message>
        <source>Sets the Color temperature in Kelvin.</source>
        <translation>Stelt de kleurtemperatuur in kelvin in.</translation>
    </message>
    <message>
        <source>Sets the desired brightness. If Auto Exposure is enabled, this is the target image brightness.</source>
        <translation>Stelt de gewenste helderheid in. Met automatische belichting is dit de beoogde helderheid van het beeld.</translation>
    </message>
    <message>
        <source>Shadow Sharpness</source>
        <translation>Schaduwscherpte</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Schaduwen</translation>
    </message>
    <message>
        <source>Simulates a color shift caused by optical dispersion. Slightly decreases image sharpness.</source>
        <translation>Simuleert een kleurverschuiving door optische dispersie. Vermindert de beeldscherpte iets.</translation>
    </message>
    <message>
        <source>Simulates a keyhole effect filter. This results in a darkening towards the image corners.</source>
        <translation>Simuleert een sleutelgatfilter. De hoeken van het beeld worden donkerder.</translation>
    </message>
    <message>
        <source>Simulates blur caused by the length of time the camera shutter is open, multiplied by motion (disabled in VR).</source>
        <translation>Simuleert onscherpte door de sluitertijd van de camera, vermenigvuldigd met beweging (uitgeschakeld in VR).</translation>
    </message>
    <message>
        <source>Skybox</source>
        <translation>Hemelbox</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Bron</translation>
    </message>
    <message>
        <source>Specifies the rotation of the horizon background.</source>
        <translation>Bepaalt de rotatie van de horizonachtergrond.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stijl</translation>
    </message>
    <message>
        <source>Sun Brightness</source>
        <translation>Helderheid van de zon</translation>
    </message>
    <message>
        <source>Targa File (*.tga)</source>
        <translation>Targa-bestand (*.tga)</translation>
    </message>
    <message>
        <source>The amount of blurriness for objects located at the near and far side of the focal point (disabled in VR and orthographic projection).</source>
        <translation>De onscherpte van objecten vóór en achter het brandpunt (uitgeschakeld in VR en orthografische projectie).</translation>
    </message>
    <message>
        <source>The average brightness value of the skybox.</source>
        <translation>De gemiddelde helderheid van de hemelbox.</translation>
    </message>
    <message>
        <source>The distance at which objects appear sharp (disabled in orthographic projection).</source>
        <translation>De afstand waarop objecten scherp zijn (uitgeschakeld in orthografische projectie).</translation>
    </message>
    <message>
        <source>The height at which the fog dissipates.</source>
        <translation>De hoogte waarop de mist verdwijnt.</translation>
    </message>
    <message>
        <source>The latitude cloud offset.</source>
        <translation>De verschuiving van de wolken in breedte.</translation>
    </message>
    <message>
        <source>The longitude cloud offset.</source>
        <translation>De verschuiving van de wolken in lengte.</translation>
    </message>
    <message>
        <source>The maximum Light View intensity (red).</source>
        <translation>De hoogste intensiteit van de lichtweergave (rood).</translation>
    </message>
    <message>
        <source>The maximum distance from the camera that is encoded as black in the depth image.</source>
        <translation>De grootste afstand tot de camera die in het dieptebeeld als zwart wordt vastgelegd.</translation>
    </message>
    <message>
        <source>The minimum Light View intensity (blue).</source>
        <translation>De laagste intensiteit van de lichtweergave (blauw).</translation>
    </message>
    <message>
        <source>The size of the moon in the sky. 100% equals the real moon size.</source>
        <translation>De grootte van de maan aan de hemel. 100% is de werkelijke maangrootte.</translation>
    </message>
    <message>
        <source>This value regulates the brightness of the sun and affects the contrast of the sun shadows.</source>
        <translation>Deze waarde regelt de helderheid van de zon en beïnvloedt het contrast van de zonneschaduwen.</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Doorlating</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Tweepunts</translation>
    </message>
    <message>
        <source>Ultra HD</source>
        <translation>Ultra HD</translation>
    </message>
    <message>
        <source>Use Viewport Aspect Ratio</source>
        <translation>Beeldverhouding van het venster gebruiken</translation>
    </message>
    <message>
        <source>Variety</source>
        <translation>Variatie</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Vignettering</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light source in Vistrel with the sun direction in your skybox.</source>
        <translation>Indien actief, staat de zon op het helderste punt van de hemelbox. Zo komt het zonlicht in Vistrel overeen met de zonrichting in uw hemelbox.</translation>
    </message>
    <message>
        <source>When enabled, the default folder is used when rendering images; file name includes a timestamp.</source>
        <translation>Indien ingeschakeld, gaan gerenderde afbeeldingen naar de standaardmap; de bestandsnaam bevat een tijdstempel.</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Witte achtergrond</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Wit</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Wind</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Venster</translation>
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
        <translation>Schermafbeelding opslaan</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Panorama</source>
        <translation>Panorama opslaan</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Standalone</source>
        <translation>Zelfstandige versie opslaan</translation>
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
        <translation>Wereld bijwerken</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Exporting Images...</source>
        <translation>Afbeeldingen exporteren...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Select output directory</source>
        <translation>Uitvoermap kiezen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Capturing...</source>
        <translation>Bezig met vastleggen...</translation>
    </message>
</context>
<context>
    <name>UploadManagementView</name>
    <message>
        <source>Uploads need the maker&apos;s web services, and this installation has no address for them (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host): nothing can be uploaded or listed from the cloud. Set the services&apos; address and start Vistrel again.</source>
        <translation>Uploads hebben de webdiensten van de maker nodig, en deze installatie heeft er geen adres voor (de instelling VISTREL_HOST_PRODUCTION_API noemt een tijdelijke host): er kan niets naar de cloud worden geüpload of daaruit worden opgesomd. Stel het adres van de diensten in en start Vistrel opnieuw.</translation>
    </message>
    <message>
        <source>Manage Uploads</source>
        <translation>Uploads beheren</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Voorbeeld</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Groeperen op</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>View panorama in browser</source>
        <translation>Panorama in de browser bekijken</translation>
    </message>
    <message>
        <source>Upload panorama to cloud</source>
        <translation>Panorama naar de cloud uploaden</translation>
    </message>
    <message>
        <source>Fly to panorama position</source>
        <translation>Naar de panoramapositie vliegen</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Panorama uit de cloud verwijderen …</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Panorama verwijderen ...</translation>
    </message>
    <message>
        <source>Do more ...</source>
        <translation>Meer ...</translation>
    </message>
    <message>
        <source>Panoramas</source>
        <translation>Panorama’s</translation>
    </message>
    <message>
        <source>Web Standalones</source>
        <translation>Webstandalones</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RenderViewMenu</name>
    <message>
        <source>Standard Views</source>
        <translation>Standaardweergaven</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Voorkant</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Achterkant</translation>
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
        <translation>Boven</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Zon herstellen</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Lopen / Vliegen</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Schermafbeelding</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help-informatie</translation>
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
        <translation>Bedankt voor uw feedback</translation>
    </message>
    <message>
        <source>Your feedback was successfully submitted. The Customer Service team will take care of your request and get back to you.</source>
        <translation>Uw feedback is verzonden. Onze klantenservice behandelt uw verzoek en neemt contact met u op.</translation>
    </message>
    <message>
        <source>Feel free to close this window</source>
        <translation>U kunt dit venster sluiten</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Kennisbank</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Veelgestelde vragen</translation>
    </message>
    <message>
        <source>Include Logfiles</source>
        <translation>Logbestanden bijvoegen</translation>
    </message>
    <message>
        <source>Describe your issue</source>
        <translation>Beschrijf uw probleem</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Verzenden</translation>
    </message>
</context>
<context>
    <name>FirstTips</name>
    <message>
        <source>How To Get Started</source>
        <translation>Zo begint u</translation>
    </message>
    <message>
        <source>First Steps</source>
        <translation>Eerste stappen</translation>
    </message>
    <message>
        <source>Open the Vistrel toolbar</source>
        <translation>De Vistrel-werkbalk openen</translation>
    </message>
    <message>
        <source>Right click the tool area and open the Vistrel toolbar.</source>
        <translation>Klik met de rechtermuisknop op het gereedschapsgebied en open de Vistrel-werkbalk.</translation>
    </message>
    <message>
        <source>Start Vistrel</source>
        <translation>Vistrel starten</translation>
    </message>
    <message>
        <source>Click the Start button to open the Vistrel Render Window.</source>
        <translation>Klik op Starten om het Vistrel-renderingvenster te openen.</translation>
    </message>
    <message>
        <source>Starting point</source>
        <translation>Beginpunt</translation>
    </message>
    <message>
        <source>In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed.</source>
        <translation>In het renderingvenster begint u in de beginmodus. De werkbalk kan worden ingeklapt.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigatie</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verplaatsen</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Lopen / Vliegen</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Draaien</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Rondcirkelen</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Tijdstip</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Niet meer tonen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>In the host&apos;s window, the Vistrel toolbar lies below the menu bar; its commands are also in the Extensions menu, under Vistrel.</source>
        <translation>In het venster van de host ligt de werkbalk van Vistrel onder de menubalk; de opdrachten staan ook in het menu Extensies, onder Vistrel.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Spatie&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainViewHelp</name>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>Home Mode</source>
        <translation>Startmodus</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Weergavebeheer</translation>
    </message>
    <message>
        <source>Mode Specific Controls</source>
        <translation>Bediening per modus</translation>
    </message>
    <message>
        <source>Previous / Next Favorite View</source>
        <translation>Vorige / volgende favoriete weergave</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Weergave maken</translation>
    </message>
    <message>
        <source>Use the &quot;Create View&quot; button to create a view that captures Vistrel&apos;s current camera position and orientation.</source>
        <translation>Gebruik de knop ‘Weergave maken’ om een weergave te maken die de huidige camerapositie en -richting van Vistrel vastlegt.</translation>
    </message>
    <message>
        <source>Favorite Views</source>
        <translation>Favoriete weergaven</translation>
    </message>
    <message>
        <source>Favorite views can be selected all at once in the Batch Rendering dialog. They can also be switched between in Exe Standalones.</source>
        <translation>Favoriete weergaven kunnen in het venster Batchrendering in één keer worden gekozen. In zelfstandige exe-bestanden kunt u ertussen wisselen.</translation>
    </message>
    <message>
        <source>Link Presets</source>
        <translation>Voorinstellingen koppelen</translation>
    </message>
    <message>
        <source>Each view can be linked to a Preset from the Visual Settings window. This makes it easy to reproduce a rendered image at a later date.</source>
        <translation>Elke weergave kan worden gekoppeld aan een voorinstelling uit het venster Visuele instellingen. Zo maakt u een gerenderde afbeelding later eenvoudig opnieuw.</translation>
    </message>
    <message>
        <source>Walk-through</source>
        <translation>Rondleiding</translation>
    </message>
    <message>
        <source>Collapse the toolbar with the arrow icon to present your project without distracting elements.</source>
        <translation>Klap de werkbalk in met het pijlpictogram om uw project zonder afleidende elementen te presenteren.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Bediening</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Basis</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Fly Up / Down</source>
        <translation>Omhoog / omlaag vliegen</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Lopen / Vliegen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Spatie&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Draaien</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Omcirkelen</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Verschuiven</translation>
    </message>
    <message>
        <source>Teleport</source>
        <translation>Teleporteren</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Tijd van de dag</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Geavanceerd</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Venster sluiten</translation>
    </message>
    <message>
        <source>&lt;b&gt;Esc&lt;/b&gt;</source>
        <translation>&lt;b&gt;Esc&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Move Fast</source>
        <translation>Snel bewegen</translation>
    </message>
    <message>
        <source>Move Faster</source>
        <translation>Sneller bewegen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ctrl&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ctrl&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Standard Views</source>
        <translation>Standaardweergaven</translation>
    </message>
    <message>
        <source>Solar Angle</source>
        <translation>Zonnehoek</translation>
    </message>
    <message>
        <source>Solar Rotation</source>
        <translation>Zonnerotatie</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Zon herstellen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Home&lt;/b&gt;</source>
        <translation>&lt;b&gt;Home&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>Contextmenu</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkbalk</translation>
    </message>
    <message>
        <source>Application Modes</source>
        <translation>Toepassingsmodi</translation>
    </message>
    <message>
        <source>Changing the mode will open up a side panel providing contextual functionality.</source>
        <translation>Bij een andere modus opent een zijpaneel met passende functies.</translation>
    </message>
    <message>
        <source>Toggles</source>
        <translation>Schakelaars</translation>
    </message>
    <message>
        <source>The toggle buttons are context sensitive. Some of them will be disabled in certain application modes.</source>
        <translation>De schakelaars zijn contextgevoelig. Sommige zijn in bepaalde toepassingsmodi uitgeschakeld.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>The settings allow you to change the preferences for the renderer window or for its currently displayed image.</source>
        <translation>Met de instellingen wijzigt u de voorkeuren voor het rendervenster of voor het getoonde beeld.</translation>
    </message>
    <message>
        <source>Get Help</source>
        <translation>Hulp krijgen</translation>
    </message>
    <message>
        <source>Side Panel</source>
        <translation>Zijpaneel</translation>
    </message>
    <message>
        <source>You can always enable the help by clicking on the upper right corner of the toolbar or with the {0} key.</source>
        <translation>U kunt de help altijd tonen door op de rechterbovenhoek van de werkbalk te klikken of met de toets {0}.</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Kennisbank</translation>
    </message>
    <message>
        <source>Visit our {0} to learn more about Vistrel functions.</source>
        <translation>Bezoek onze {0} voor meer over de functies van Vistrel.</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Community</translation>
    </message>
    <message>
        <source>Visit our {0} to get more information or to take advantage of the shared knowledge of power users.</source>
        <translation>Bezoek onze {0} voor meer informatie of om gebruik te maken van de kennis van ervaren gebruikers.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Spatie</translation>
    </message>
</context>
<context>
    <name>MaterialsView</name>
    <message>
        <source>Search</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Vistrel Material Editor</source>
        <translation>Vistrel-materiaaleditor</translation>
    </message>
    <message>
        <source>Select a material to edit it.</source>
        <translation>Kies een materiaal om het te bewerken.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Self-Illumination</source>
        <translation>Zelfverlichting</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Luminantie</translation>
    </message>
    <message>
        <source>cd/m²</source>
        <translation>cd/m²</translation>
    </message>
    <message>
        <source>The color of the emitted light. Try to select a color similair to the material&apos;s albedo color.</source>
        <translation>De kleur van het uitgestraalde licht. Kies bij voorkeur een kleur die lijkt op de albedokleur van het materiaal.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Kleur</translation>
    </message>
    <message>
        <source>Carpet Settings</source>
        <translation>Tapijtinstellingen</translation>
    </message>
    <message>
        <source>Controls the maximum height of the carpet fibers, the density increases with the height.</source>
        <translation>Regelt de grootste hoogte van de tapijtvezels; de dichtheid neemt toe met de hoogte.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hoogte</translation>
    </message>
    <message>
        <source>Controls the variation of the carpet fibres regarding height and size.</source>
        <translation>Regelt de variatie van de tapijtvezels in hoogte en grootte.</translation>
    </message>
    <message>
        <source>Height Variation</source>
        <translation>Hoogtevariatie</translation>
    </message>
    <message>
        <source>Grass Settings</source>
        <translation>Grasinstellingen</translation>
    </message>
    <message>
        <source>Controls the maximum height of the grass blades, the density increases with the height.</source>
        <translation>Regelt de grootste hoogte van de grassprieten; de dichtheid neemt toe met de hoogte.</translation>
    </message>
    <message>
        <source>Controls the variation of the grass blades regarding height and size.</source>
        <translation>Regelt de variatie van de grassprieten in hoogte en grootte.</translation>
    </message>
    <message>
        <source>Albedo</source>
        <translation>Albedo (basiskleur)</translation>
    </message>
    <message>
        <source>Allows for image-based albedo color values.</source>
        <translation>Maakt albedokleuren op basis van een afbeelding mogelijk.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textuur</translation>
    </message>
    <message>
        <source>According to physically based rendering, the albedo is a measure of the diffuse reflectance and can be interpreted as the object&apos;s color. Reference average sRGB (brightness) values are:</source>
        <translation>Bij fysiek gebaseerde rendering is de albedo een maat voor de diffuse reflectie en kan worden gezien als de kleur van het object. Gemiddelde sRGB-referentiewaarden (helderheid):</translation>
    </message>
    <message>
        <source>The tint color works as a per-channel multiplier for the albedo texture.</source>
        <translation>De tintkleur werkt als vermenigvuldiger per kanaal op de albedotextuur.</translation>
    </message>
    <message>
        <source>Tint Color</source>
        <translation>Tintkleur</translation>
    </message>
    <message>
        <source>Allows blending between the albdeo texture and color.</source>
        <translation>Maakt overvloeien tussen albedotextuur en -kleur mogelijk.</translation>
    </message>
    <message>
        <source>Image Fade</source>
        <translation>Beeldovervloeiing</translation>
    </message>
    <message>
        <source>Height Map</source>
        <translation>Hoogtekaart</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>Bumpmap</translation>
    </message>
    <message>
        <source>Normal map</source>
        <translation>Normaalkaart</translation>
    </message>
    <message>
        <source>Displacement map</source>
        <translation>Verplaatsingskaart</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Albedo gebruiken</translation>
    </message>
    <message>
        <source>Controls texture-based modifications of the surface orientation, giving the illusion of height variation.</source>
        <translation>Regelt op textuur gebaseerde wijzigingen van de oppervlakterichting, die hoogteverschillen suggereren.</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Hoeveelheid</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensiteit</translation>
    </message>
    <message>
        <source>Reflections</source>
        <translation>Weerspiegelingen</translation>
    </message>
    <message>
        <source>Allows specifying roughness values across the surface by providing a grayscale texture where high values (white) indicate a high roughness.</source>
        <translation>Maakt ruwheidswaarden over het oppervlak mogelijk met een grijswaardentextuur; hoge waarden (wit) betekenen hoge ruwheid.</translation>
    </message>
    <message>
        <source>Defines the amount of microscopic surface structure that affects the sharpness of reflections.</source>
        <translation>Bepaalt de hoeveelheid microscopische oppervlaktestructuur die de scherpte van weerspiegelingen beïnvloedt.</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Ruwheid</translation>
    </message>
    <message>
        <source>Controls the material&apos;s Fresnel properties. At 100% the material is metallic, at 0% it is non-metallic. All other values do not occur in reality.</source>
        <translation>Regelt de Fresnel-eigenschappen van het materiaal. Bij 100% is het metallisch, bij 0% niet-metallisch. Andere waarden komen in werkelijkheid niet voor.</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>Metallisch</translation>
    </message>
    <message>
        <source>Controls the Fresnel intensity at 0° incident angle for non-metals. Most real surfaces have a value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at 30%.</source>
        <translation>Regelt de Fresnel-sterkte bij 0° invalshoek voor niet-metalen. De meeste echte oppervlakken liggen rond 50%. Keramiek zit op 70%, de laagste waarden voor ondoorzichtige vloeistoffen (melk) en teflon op 30%.</translation>
    </message>
    <message>
        <source>Specular</source>
        <translation>Spiegelend</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparantie</translation>
    </message>
    <message>
        <source>Cutout-Transparency</source>
        <translation>Uitsnijtransparantie</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Uitsnede</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Doorlaatbaarheid</translation>
    </message>
    <message>
        <source>Sets how opaque each part of the surface is, from the texture.</source>
        <translation>Maakt wisselende dekking over het oppervlak mogelijk.</translation>
    </message>
    <message>
        <source>Blurs the background based on the material roughness.</source>
        <translation>Maakt de achtergrond onscherp naar de ruwheid van het materiaal.</translation>
    </message>
    <message>
        <source>Frosted Glass</source>
        <translation>Matglas</translation>
    </message>
    <message>
        <source>Controls the amount of light that is absorbed when traveling through the material. Reflections are not affected. Window glass should be roughly 9%.</source>
        <translation>Regelt hoeveel licht wordt geabsorbeerd bij het doorlopen van het materiaal. Weerspiegelingen veranderen niet. Vensterglas ligt rond 9%.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Dekking</translation>
    </message>
    <message>
        <source>Defines how much a light ray is being bent towards the surface normal when entering the material.</source>
        <translation>Bepaalt hoe sterk een lichtstraal bij het binnengaan van het materiaal naar de normaal wordt afgebogen.</translation>
    </message>
    <message>
        <source>Refractive Index</source>
        <translation>Brekingsindex</translation>
    </message>
    <message>
        <source>Filters the light behind the glass, but does not affect the shadow color.</source>
        <translation>Filtert het licht achter het glas, maar verandert de schaduwkleur niet.</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Water</translation>
    </message>
    <message>
        <source>Describes dirt particles or water turbidity, white translates as clear water.</source>
        <translation>Beschrijft vuildeeltjes of troebelheid van het water; wit betekent helder water.</translation>
    </message>
    <message>
        <source>Water Color</source>
        <translation>Waterkleur</translation>
    </message>
    <message>
        <source>Wind Settings</source>
        <translation>Windinstellingen</translation>
    </message>
    <message>
        <source>Overrides the global wind settings, located in &apos;Visual Settings&apos;.</source>
        <translation>Overschrijft de algemene windinstellingen uit ‘Visuele instellingen’.</translation>
    </message>
    <message>
        <source>Override Global Wind Settings</source>
        <translation>Algemene windinstellingen overschrijven</translation>
    </message>
    <message>
        <source>Defines the speed of the water movement.</source>
        <translation>Bepaalt de snelheid van de waterbeweging.</translation>
    </message>
    <message>
        <source>Defines the direction on the horizontal plane.</source>
        <translation>Bepaalt de richting in het horizontale vlak.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Richtingshoek</translation>
    </message>
    <message>
        <source>Wave Settings</source>
        <translation>Golfinstellingen</translation>
    </message>
    <message>
        <source>The height of the waves.</source>
        <translation>De hoogte van de golven.</translation>
    </message>
    <message>
        <source>The scale/tiling of the waves.</source>
        <translation>De schaal of tegeling van de golven.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Schaal</translation>
    </message>
    <message>
        <source>Detail Settings</source>
        <translation>Detailinstellingen</translation>
    </message>
    <message>
        <source>Defines the  brightness of the sun light&apos;s caustics on the ground surface.</source>
        <translation>Bepaalt de helderheid van de caustiek van het zonlicht op de bodem.</translation>
    </message>
    <message>
        <source>Caustics Intensity</source>
        <translation>Sterkte van de caustiek</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>Imported Texture Path...</source>
        <translation>Pad van geïmporteerde texturen...</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialen</translation>
    </message>
</context>
<context>
    <name>MaterialsTextureView</name>
    <message>
        <source>Image</source>
        <translation>Afbeelding</translation>
    </message>
    <message>
        <source>Allows brightness reduction of the texture.</source>
        <translation>Maakt het mogelijk de helderheid van de textuur te verlagen.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helderheid</translation>
    </message>
    <message>
        <source>Inverts the texture&apos;s color</source>
        <translation>Keert de kleur van de textuur om</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Omgekeerd</translation>
    </message>
    <message>
        <source>Controls the scaling and orientation. When inactive, the original texture transformation provided by the CAD will be used.</source>
        <translation>Regelt schaal en richting. Indien inactief, wordt de oorspronkelijke textuurtransformatie uit de CAD gebruikt.</translation>
    </message>
    <message>
        <source>Explicit Texture Transformation</source>
        <translation>Expliciete textuurtransformatie</translation>
    </message>
    <message>
        <source>Width of the texture.</source>
        <translation>Breedte van de textuur.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breedte</translation>
    </message>
    <message>
        <source>Height of the texture.</source>
        <translation>Hoogte van de textuur.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hoogte</translation>
    </message>
    <message>
        <source>Angle of rotation applied to the texture.</source>
        <translation>Rotatiehoek van de textuur.</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotatie</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Clear</source>
        <translation>Wissen</translation>
    </message>
    <message>
        <source>Cancel assets download</source>
        <translation>Downloaden van assets annuleren</translation>
    </message>
    <message>
        <source>Refreshing Assets ...</source>
        <translation>Assets worden vernieuwd ...</translation>
    </message>
    <message>
        <source>The asset library cannot load its assets: this installation has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). Set the services&apos; address and start Vistrel again.</source>
        <translation>De assetbibliotheek kan haar assets niet laden: deze installatie heeft geen adres voor de webdiensten van de maker (de instelling VISTREL_HOST_PRODUCTION_API noemt een tijdelijke host). Stel het adres van de diensten in en start Vistrel opnieuw.</translation>
    </message>
    <message>
        <source>The asset library could not load its assets: %1. Check the connection to the maker&apos;s web services and open the asset library again.</source>
        <translation>De assetbibliotheek kon haar assets niet laden: %1. Controleer de verbinding met de webdiensten van de maker en open de assetbibliotheek opnieuw.</translation>
    </message>
    <message>
        <source>Assets downloaded before stay usable with &quot;Offline Asset Library&quot;.</source>
        <translation>Eerder gedownloade assets blijven bruikbaar met ‘Offline assetbibliotheek’.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favorieten</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Offline assetbibliotheek</translation>
    </message>
    <message>
        <source>To use offline assets, please select a directory where the downloaded Vistrel assets should be located.</source>
        <translation>Kies om assets offline te gebruiken een map waarin de gedownloade Vistrel-assets moeten staan.</translation>
    </message>
    <message>
        <source>Do you want to download the latest version of all Vistrel Assets, now? Assets pre-existing in the desination folder will be updated. This could take a while.</source>
        <translation>Wilt u nu de nieuwste versie van alle Vistrel-assets downloaden? Assets die al in de doelmap staan worden bijgewerkt. Dit kan even duren.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Downloaden</translation>
    </message>
    <message>
        <source>Use Existing</source>
        <translation>Bestaande gebruiken</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Asset Storage Location</source>
        <translation>Opslaglocatie van assets</translation>
    </message>
    <message>
        <source>Downloading Assets…</source>
        <translation>Assets worden gedownload…</translation>
    </message>
</context>
<context>
    <name>AssetView</name>
    <message>
        <source>Vistrel Asset Library</source>
        <translation>Vistrel-assetbibliotheek</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Offline assetbibliotheek</translation>
    </message>
</context>
<context>
    <name>VistrelCore</name>
    <message>
        <source>%1 is still running. Stop it and close the window, or keep it going?</source>
        <translation>%1 loopt nog. Stoppen en het venster sluiten, of laten doorgaan?</translation>
    </message>
    <message>
        <source>Close Vistrel</source>
        <translation>Vistrel sluiten</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Stoppen en sluiten</translation>
    </message>
    <message>
        <source>Keep Going</source>
        <translation>Laten doorgaan</translation>
    </message>
</context>
<context>
    <name>Vistrel::Panorama</name>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>‘{}’ in uw map Afbeeldingen ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>‘{}’ in de map {}</translation>
    </message>
</context>
</TS>
