<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ImportedTexturePath</name>
    <message>
        <source>Imported Texture Path</source>
        <translation>Ścieżka importowanych tekstur</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Home Mode</source>
        <translation>Tryb startowy</translation>
    </message>
    <message>
        <source>Collaborative Annotation</source>
        <translation>Wspólne adnotacje</translation>
    </message>
    <message>
        <source>BIM Mode</source>
        <translation>Tryb BIM</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Zarządzanie widokami</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Edytor wideo</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Zrzut ekranu</translation>
    </message>
    <message>
        <source>Create a rendering of the current Vistrel view.</source>
        <translation>Utwórz rendering bieżącego widoku Vistrel.</translation>
    </message>
    <message>
        <source>Batch Rendering</source>
        <translation>Renderowanie wsadowe</translation>
    </message>
    <message>
        <source>Create a Batch Rendering of multiple images, mono or stereo panoramas in a row.</source>
        <translation>Utwórz kolejno renderowanie wsadowe wielu obrazów oraz panoram mono lub stereo.</translation>
    </message>
    <message>
        <source>Mono Panorama</source>
        <translation>Panorama mono</translation>
    </message>
    <message>
        <source>Create a 360° image of your current position.</source>
        <translation>Utwórz obraz 360° z bieżącej pozycji.</translation>
    </message>
    <message>
        <source>Stereo Panorama</source>
        <translation>Panorama stereo</translation>
    </message>
    <message>
        <source>Create a 360° stereo image for Google Cardboard.</source>
        <translation>Utwórz obraz stereo 360° dla Google Cardboard.</translation>
    </message>
    <message>
        <source>Exe Standalone</source>
        <translation>Wersja samodzielna exe</translation>
    </message>
    <message>
        <source>Export the current project as an executable standalone. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Eksportuj bieżący projekt jako samodzielny plik wykonywalny. Możesz go wtedy udostępnić także osobom bez Vistrel i bez Twojego oprogramowania CAD.</translation>
    </message>
    <message>
        <source>Web Standalone</source>
        <translation>Wersja samodzielna web</translation>
    </message>
    <message>
        <source>Export the current project to the web. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Eksportuj bieżący projekt do sieci. Możesz go wtedy udostępnić także osobom bez Vistrel i bez Twojego oprogramowania CAD.</translation>
    </message>
    <message>
        <source>Minimap</source>
        <translation>Minimapa</translation>
    </message>
    <message>
        <source>Toggle the interactive minimap</source>
        <translation>Pokaż lub ukryj interaktywną minimapę</translation>
    </message>
    <message>
        <source>Safe Frame</source>
        <translation>Bezpieczna ramka</translation>
    </message>
    <message>
        <source>Limit the visible area to the projected rendering result</source>
        <translation>Ogranicz widoczny obszar do rzutowanego wyniku renderowania</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Wybiera rzutowanie (wyłączone dla VR, widoków zsynchronizowanych i edytora wideo: tylko perspektywa).</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspektywa</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Dwupunktowa</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Ortogonalny</translation>
    </message>
    <message>
        <source>Fly Mode</source>
        <translation>Tryb lotu</translation>
    </message>
    <message>
        <source>Walk Mode</source>
        <translation>Tryb chodzenia</translation>
    </message>
    <message>
        <source>Navigation Mode</source>
        <translation>Tryb nawigacji</translation>
    </message>
    <message>
        <source>Choose whether to walk or fly through your scene.</source>
        <translation>Wybierz, czy chcesz chodzić, czy latać po scenie.</translation>
    </message>
    <message>
        <source>VR Headset</source>
        <translation>Gogle VR</translation>
    </message>
    <message>
        <source>Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed Reality Headsets.</source>
        <translation>Włącz gogle wirtualnej rzeczywistości (VR). Vistrel obsługuje gogle HTC Vive, Oculus Rift i Windows Mixed Reality.</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Ustawienia wizualne</translation>
    </message>
    <message>
        <source>Open the Vistrel Visual Settings window</source>
        <translation>Otwórz okno Ustawienia wizualne Vistrel</translation>
    </message>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Ustawienia okna Vistrel</translation>
    </message>
    <message>
        <source>Open the Vistrel Window Settings</source>
        <translation>Otwórz ustawienia okna Vistrel</translation>
    </message>
    <message>
        <source>Help Panel</source>
        <translation>Panel pomocy</translation>
    </message>
    <message>
        <source>Toggle a sidebar containing contextual help information </source>
        <translation>Pokaż lub ukryj pasek boczny z pomocą kontekstową </translation>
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
        <translation>Ten panel nie jest jeszcze częścią tej wersji Vistrel.</translation>
    </message>
</context>
<context>
    <name>QFrame</name>
    <message>
        <source>Loading…</source>
        <translation>Wczytywanie…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An error occurred while trying to send your feedback. Make sure your internet connection is working and your proxy server is configured correctly in the General Settings window. If the problem persist please contact </source>
        <translation>Podczas wysyłania opinii wystąpił błąd. Sprawdź połączenie z internetem i ustawienia proxy w oknie Ustawienia ogólne. Jeśli problem nie ustąpi, skontaktuj się z </translation>
    </message>
    <message>
        <source> directly.</source>
        <translation> bezpośrednio.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Opinia</translation>
    </message>
    <message>
        <source>Move Light</source>
        <translation>Przesuń światło</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Bez tytułu]</translation>
    </message>
    <message>
        <source>Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may not be able to properly access and display the standalone once it&apos;s uploaded.

Do you want to continue the upload?</source>
        <translation>Rozmiar wysyłki ({0} MB) przekracza zalecane {1} MB. Niektórzy użytkownicy mogą nie móc poprawnie otworzyć i wyświetlić wersji samodzielnej po wysłaniu.

Czy chcesz kontynuować wysyłanie?</translation>
    </message>
    <message>
        <source>The uploaded web standalone was not deleted.</source>
        <translation>Wysłana wersja samodzielna web nie została usunięta.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Bez tytułu</translation>
    </message>
    <message>
        <source>Login failed please check your username and password</source>
        <translation>Logowanie nie powiodło się: sprawdź nazwę użytkownika i hasło</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Dzisiaj</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Wczoraj</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Ostatnie 7 dni</translation>
    </message>
    <message>
        <source>NO PANORAMA&lt;br&gt;SELECTED</source>
        <translation>NIE WYBRANO&lt;br&gt;PANORAMY</translation>
    </message>
    <message>
        <source>No Panorama Selected&lt;br&gt;Use CTRL and/or SHIFT to select more than one panorama</source>
        <translation>Nie wybrano panoramy&lt;br&gt;Użyj CTRL i/lub SHIFT, aby wybrać więcej niż jedną</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pikseli</translation>
    </message>
    <message>
        <source>Selected Panoramas:</source>
        <translation>Wybrane panoramy:</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Przesyłanie…</translation>
    </message>
    <message>
        <source>Deleting from cloud...</source>
        <translation>Usuwanie z chmury...</translation>
    </message>
    <message>
        <source>Delete panorama?</source>
        <translation>Usunąć panoramę?</translation>
    </message>
    <message>
        <source>Delete panoramas?</source>
        <translation>Usunąć panoramy?</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Obraz JPEG</translation>
    </message>
    <message>
        <source>Save panorama as file...</source>
        <translation>Zapisz panoramę jako plik...</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Usuń panoramę ...</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Kopiuj adres łącza</translation>
    </message>
    <message>
        <source>Copy QR code</source>
        <translation>Kopiuj kod QR</translation>
    </message>
    <message>
        <source>Save QR code as file...</source>
        <translation>Zapisz kod QR jako plik...</translation>
    </message>
    <message>
        <source>Save QR code</source>
        <translation>Zapisz kod QR</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Usuń panoramę z chmury …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Ostrzeżenie</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informacja</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Anulowano</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Wyjątek</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potwierdzenie</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Panorama została zapisana jako {}. Okno „Zarządzaj wysłanymi” ją wyświetla.</translation>
    </message>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>Zrzut ekranu został zapisany jako {}.</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>„{}” w folderze Obrazy ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>„{}” w folderze {}</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Zapisano jako %1</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Postęp</translation>
    </message>
</context>
<context>
    <name>StandaloneItem</name>
    <message>
        <source>Uploaded</source>
        <translation>Wysłano</translation>
    </message>
</context>
<context>
    <name>UserAccountsLoginWindow</name>
    <message>
        <source>User Account (Login)</source>
        <translation>Konto użytkownika (logowanie)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nazwa użytkownika</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Hasło</translation>
    </message>
    <message>
        <source>Not registered? Ask your administrator to add an account in the Customer Center.</source>
        <translation>Nie masz konta? Poproś administratora o założenie konta w Centrum klienta.</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>szary</translation>
    </message>
    <message>
        <source>here</source>
        <translation>tutaj</translation>
    </message>
    <message>
        <source>link</source>
        <translation>łącze</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Zaloguj</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>Untitled</source>
        <translation>Bez tytułu</translation>
    </message>
</context>
<context>
    <name>Vistrel::Api</name>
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
<context>
    <name>Vistrel::Commands</name>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>Zrzut ekranu został zapisany jako {}.</translation>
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
        <source>Save Screenshot</source>
        <translation>Zapisz zrzut ekranu</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Przechwytywanie...</translation>
    </message>
    <message>
        <source>the first view</source>
        <translation>pierwszy widok</translation>
    </message>
    <message>
        <source>Batch rendering stopped at &quot;{}&quot;: {}</source>
        <translation>Renderowanie wsadowe zatrzymało się na „{}”: {}</translation>
    </message>
</context>
<context>
    <name>Vistrel::File</name>
    <message>
        <source>invalid
Texture</source>
        <translation>nieprawidłowa
tekstura</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui</name>
    <message>
        <source>[Untitled]</source>
        <translation>[Bez tytułu]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::About</name>
    <message>
        <source>Vistrel for SketchUp</source>
        <translation>Vistrel dla SketchUp</translation>
    </message>
    <message>
        <source>Vistrel™</source>
        <translation>Vistrel™</translation>
    </message>
    <message>
        <source>Vistrel version</source>
        <translation>Wersja Vistrel</translation>
    </message>
    <message>
        <source>Renderer version</source>
        <translation>Wersja renderera</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Data kompilacji</translation>
    </message>
    <message>
        <source>License acknowledgement</source>
        <translation>Informacje o licencjach</translation>
    </message>
    <message>
        <source>Check for new version</source>
        <translation>Sprawdź nową wersję</translation>
    </message>
    <message>
        <source>Visit download area</source>
        <translation>Przejdź do strefy pobierania</translation>
    </message>
    <message>
        <source>User Account (Login)</source>
        <translation>Konto użytkownika (logowanie)</translation>
    </message>
    <message>
        <source>User Account (Logout)</source>
        <translation>Konto użytkownika (wylogowanie)</translation>
    </message>
    <message>
        <source>Send Personalized Usage Data</source>
        <translation>Wysyłaj spersonalizowane dane o użyciu</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Umowa licencyjna użytkownika końcowego</translation>
    </message>
    <message>
        <source>For more information please read our {0}</source>
        <translation>Więcej informacji znajdziesz w naszym {0}</translation>
    </message>
    <message>
        <source>Vistrel License</source>
        <translation>Licencja Vistrel</translation>
    </message>
    <message>
        <source>About Vistrel</source>
        <translation>O programie Vistrel</translation>
    </message>
    <message>
        <source>This build sends no usage data.</source>
        <translation>Ta wersja nie wysyła danych o użytkowaniu.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::BatchRendering</name>
    <message>
        <source>Batch Rendering</source>
        <translation>Renderowanie wsadowe</translation>
    </message>
    <message>
        <source>Render Images</source>
        <translation>Renderuj obrazy</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Select all in project</source>
        <translation>Zaznacz wszystko w projekcie</translation>
    </message>
    <message>
        <source>Select favorites in project</source>
        <translation>Zaznacz ulubione w projekcie</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::Feedback::Feedback</name>
    <message>
        <source>1. I started Vistrel with…</source>
        <translation>1. Uruchomiłem Vistrel z…</translation>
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
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Od</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Temat</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>np.</translation>
    </message>
    <message>
        <source>e.g. render image</source>
        <translation>np. renderuj obraz</translation>
    </message>
    <message>
        <source>Sending Feedback…</source>
        <translation>Wysyłanie opinii…</translation>
    </message>
    <message>
        <source>Your feedback cannot be sent from this installation: it has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What you wrote stays in this form; you can also send it to </source>
        <translation>Twojej opinii nie można wysłać z tej instalacji: nie ma ona adresu usług internetowych producenta (ustawienie VISTREL_HOST_PRODUCTION_API wskazuje zastępczy host). To, co napisano, pozostaje w tym formularzu; można to też wysłać na adres </translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::FirstTips</name>
    <message>
        <source>Welcome to Vistrel {0}</source>
        <translation>Witamy w Vistrel {0}</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::GeneralSettingsView</name>
    <message>
        <source>General Settings</source>
        <translation>Ustawienia ogólne</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Renderowanie</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Sieć</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencje</translation>
    </message>
    <message>
        <source>Hardware Features</source>
        <translation>Funkcje sprzętowe</translation>
    </message>
    <message>
        <source>Auto Resolution</source>
        <translation>Automatyczna rozdzielczość</translation>
    </message>
    <message>
        <source>Auto Upsampling</source>
        <translation>Automatyczne skalowanie w górę</translation>
    </message>
    <message>
        <source>Grass/Carpet Rendering</source>
        <translation>Renderowanie trawy i dywanu</translation>
    </message>
    <message>
        <source>Restmode</source>
        <translation>Tryb spoczynku</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Wydajność</translation>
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
        <translation>Port</translation>
    </message>
    <message>
        <source>Proxy can be configured in:</source>
        <translation>Proxy można skonfigurować w:</translation>
    </message>
    <message>
        <source>the system&apos;s network settings (or the http_proxy and https_proxy variables)</source>
        <translation>ustawienia sieci systemu (lub zmienne http_proxy i https_proxy)</translation>
    </message>
    <message>
        <source>Any available Proxy configuration will be activated upon Application Startup.</source>
        <translation>Dostępna konfiguracja proxy zostanie włączona przy uruchomieniu aplikacji.</translation>
    </message>
    <message>
        <source>Get notified whenever a new preview version is released</source>
        <translation>Powiadamiaj o każdej nowej wersji zapoznawczej</translation>
    </message>
    <message>
        <source>Show First Steps or Latest Changes Window</source>
        <translation>Pokaż okno Pierwsze kroki lub Najnowsze zmiany</translation>
    </message>
    <message>
        <source>Suppress Critical Graphics Driver Warnings</source>
        <translation>Pomijaj krytyczne ostrzeżenia sterownika grafiki</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the native window resolution will be used. This has no effect on VR or rendered export.</source>
        <translation>Obniża rozdzielczość w razie potrzeby, aby nawigacja i liczba klatek były płynne. Wyłączone: używana jest rozdzielczość okna. Bez wpływu na VR i renderowane eksporty.</translation>
    </message>
    <message>
        <source>Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. Disable in case of quality degradation.</source>
        <translation>Skalowanie w górę włącza się samo, gdy karcie graficznej zabraknie pamięci podczas przechwytywania. Wyłącz je, jeśli jakość się pogorszy.</translation>
    </message>
    <message>
        <source>Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or carpet keywords or are specified as grass/carpet in the Vistrel material editor.</source>
        <translation>Renderuje geometryczne źdźbła trawy i włókna dywanu na materiałach zawierających słowa kluczowe trawy lub dywanu albo oznaczonych tak w edytorze materiałów Vistrel.</translation>
    </message>
    <message>
        <source>Pauses animations and improves quality when movement stops.</source>
        <translation>Wstrzymuje animacje i poprawia jakość, gdy ruch się zatrzyma.</translation>
    </message>
    <message>
        <source>Language changes will be applied after restart.</source>
        <translation>Zmiana języka zostanie zastosowana po ponownym uruchomieniu.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ImportedTexturePath</name>
    <message>
        <source>All textures imported via the Material Library or via the Material Package (*.matpkg) will be stored within the folder.</source>
        <translation>Wszystkie tekstury zaimportowane przez bibliotekę materiałów lub pakiet materiałów (*.matpkg) są zapisywane w tym folderze.</translation>
    </message>
    <message>
        <source>Changes to this setting will have no effect on previously imported materials.</source>
        <translation>Zmiany tego ustawienia nie wpływają na wcześniej zaimportowane materiały.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsTextureView</name>
    <message>
        <source>Texture file</source>
        <translation>Plik tekstury</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Użyj albedo</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Odwróć</translation>
    </message>
    <message>
        <source>Explicit size</source>
        <translation>Rozmiar jawny</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Jasność</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Szerokość</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Wysokość</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Obrót</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Brak podglądu</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsView</name>
    <message>
        <source>Export Material Package</source>
        <translation>Eksportuj pakiet materiałów</translation>
    </message>
    <message>
        <source>Import Material Package</source>
        <translation>Importuj pakiet materiałów</translation>
    </message>
    <message>
        <source>Material Package</source>
        <translation>Pakiet materiałów</translation>
    </message>
    <message>
        <source>Batch import *.matpkg...</source>
        <translation>Import wsadowy *.matpkg...</translation>
    </message>
    <message>
        <source>Vistrel Material Editor - {0}</source>
        <translation>Edytor materiałów Vistrel – {0}</translation>
    </message>
    <message>
        <source>A material named “{0}” already exists. Do you want to replace it?</source>
        <translation>Materiał o nazwie „{0}” już istnieje. Czy chcesz go zastąpić?</translation>
    </message>
    <message>
        <source>Replace Existing Material?</source>
        <translation>Zastąpić istniejący materiał?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Zastąp</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Zachowaj oba</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Pliki obrazów</translation>
    </message>
    <message>
        <source>Video Texture Files</source>
        <translation>Pliki tekstur wideo</translation>
    </message>
    <message>
        <source>All Supported Files</source>
        <translation>Wszystkie obsługiwane pliki</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>General purpose material.</source>
        <translation>Materiał ogólnego przeznaczenia.</translation>
    </message>
    <message>
        <source>Carpet fibres with the color of the surface</source>
        <translation>Włókna dywanu w kolorze powierzchni</translation>
    </message>
    <message>
        <source>Adds a glossy clear top coat layer to the material, which can be used to simulate car paint.</source>
        <translation>Dodaje do materiału błyszczącą warstwę bezbarwnego lakieru, np. do lakieru samochodowego.</translation>
    </message>
    <message>
        <source>Simulates materials like leaves/curtains where the direct light scatters through a single surface.</source>
        <translation>Symuluje materiały takie jak liście lub zasłony, przez których pojedynczą powierzchnię przenika światło bezpośrednie.</translation>
    </message>
    <message>
        <source>Grass blades with the color of the surface.</source>
        <translation>Źdźbła trawy w kolorze powierzchni.</translation>
    </message>
    <message>
        <source>Surface emits light based on material parameters.</source>
        <translation>Powierzchnia emituje światło zgodnie z parametrami materiału.</translation>
    </message>
    <message>
        <source>Transparent water surface.</source>
        <translation>Przezroczysta powierzchnia wody.</translation>
    </message>
    <message>
        <source>Coal</source>
        <translation>Węgiel</translation>
    </message>
    <message>
        <source>Green grass</source>
        <translation>Zielona trawa</translation>
    </message>
    <message>
        <source>Desert sand</source>
        <translation>Piasek pustynny</translation>
    </message>
    <message>
        <source>New concrete</source>
        <translation>Nowy beton</translation>
    </message>
    <message>
        <source>Fresh snow</source>
        <translation>Świeży śnieg</translation>
    </message>
    <message>
        <source>Defines pertubations of the surface normals.</source>
        <translation>Określa zaburzenia normalnych powierzchni.</translation>
    </message>
    <message>
        <source>Allows rendering of complex surface reliefs via parallax-based depth impressions, but cannot be used with transmittant transparency.</source>
        <translation>Pozwala renderować złożone rzeźbienia powierzchni z głębią paralaksy, ale nie razem z przezroczystością przepuszczającą światło.</translation>
    </message>
    <message>
        <source>Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette.</source>
        <translation>Nakłada maskę na nieprzezroczystą powierzchnię, aby uzyskać czarno-białą sylwetkę na podstawie obrazu.</translation>
    </message>
    <message>
        <source>Allows full control over light transmittance parameters for (semi)-transparent materials.</source>
        <translation>Daje pełną kontrolę nad przepuszczalnością światła materiałów (pół)przezroczystych.</translation>
    </message>
    <message>
        <source>LCD monitor</source>
        <translation>Monitor LCD</translation>
    </message>
    <message>
        <source>Cloudy sky</source>
        <translation>Pochmurne niebo</translation>
    </message>
    <message>
        <source>Fluorescent lamp</source>
        <translation>Świetlówka</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Przepuszczalność</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Wycięcie</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normalna</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Przemieszczenie</translation>
    </message>
    <message>
        <source>Bump</source>
        <translation>Wypukłość</translation>
    </message>
    <message>
        <source>The selected image contains an alpha channel. Do you want to use it?</source>
        <translation>Wybrany obraz zawiera kanał alfa. Czy chcesz go użyć?</translation>
    </message>
    <message>
        <source>The file &quot;{0}&quot; cannot be used as a texture: it is not an image that can be read.</source>
        <translation>Pliku „{0}” nie można użyć jako tekstury: nie jest to czytelny obraz.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ObjectsView</name>
    <message>
        <source>Vistrel Lights</source>
        <translation>Światła Vistrel</translation>
    </message>
    <message>
        <source>Spot</source>
        <translation>Reflektor</translation>
    </message>
    <message>
        <source>Add a spotlight to the model.</source>
        <translation>Dodaj do modelu reflektor.</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Prostokąt</translation>
    </message>
    <message>
        <source>Add a rectangular area light to the model.</source>
        <translation>Dodaj do modelu prostokątne światło powierzchniowe.</translation>
    </message>
    <message>
        <source>Select object</source>
        <translation>Wybierz obiekt</translation>
    </message>
    <message>
        <source>Select a light, sound source or linked model to edit its properties.</source>
        <translation>Wybierz światło, źródło dźwięku lub powiązany model, aby edytować jego właściwości.</translation>
    </message>
    <message>
        <source>Luminous Power</source>
        <translation>Strumień świetlny</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Szerokość</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Długość</translation>
    </message>
    <message>
        <source>Luminous Intensity</source>
        <translation>Światłość</translation>
    </message>
    <message>
        <source>Beam Angle</source>
        <translation>Kąt wiązki</translation>
    </message>
    <message>
        <source>Load IES Profile</source>
        <translation>Wczytaj profil IES</translation>
    </message>
    <message>
        <source>IES Profile</source>
        <translation>Profil IES</translation>
    </message>
    <message>
        <source>IES Profiles</source>
        <translation>Profile IES</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::PathField</name>
    <message>
        <source>[None]</source>
        <translation>[Brak]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RendererSettingsView</name>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Ustawienia okna Vistrel</translation>
    </message>
    <message>
        <source>Mouse Settings</source>
        <translation>Ustawienia myszy</translation>
    </message>
    <message>
        <source>Mouse Speed</source>
        <translation>Szybkość myszy</translation>
    </message>
    <message>
        <source>Adjusts the speed of the mouse movement.</source>
        <translation>Ustawia szybkość ruchu myszy.</translation>
    </message>
    <message>
        <source>Mouse Smoothing</source>
        <translation>Wygładzanie myszy</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of mouse-controlled camera rotation.</source>
        <translation>Ustawia wygładzanie obrotu kamery myszą.</translation>
    </message>
    <message>
        <source>Invert Mouse X-Axis</source>
        <translation>Odwróć oś X myszy</translation>
    </message>
    <message>
        <source>Inverts left/right movement when you look around with the mouse.</source>
        <translation>Odwraca ruch lewo-prawo, gdy rozglądasz się myszą.</translation>
    </message>
    <message>
        <source>Invert Mouse Y-Axis</source>
        <translation>Odwróć oś Y myszy</translation>
    </message>
    <message>
        <source>Inverts up/down movement when you look around with the mouse.</source>
        <translation>Odwraca ruch góra-dół, gdy rozglądasz się myszą.</translation>
    </message>
    <message>
        <source>Invert Gamepad Y-Axis</source>
        <translation>Odwróć oś Y gamepada</translation>
    </message>
    <message>
        <source>Inverts up/down when you look around with the gamepad.</source>
        <translation>Odwraca górę i dół, gdy rozglądasz się gamepadem.</translation>
    </message>
    <message>
        <source>Invert SpaceMouse</source>
        <translation>Odwróć SpaceMouse</translation>
    </message>
    <message>
        <source>Movement Speed</source>
        <translation>Szybkość ruchu</translation>
    </message>
    <message>
        <source>Adjusts the movement speed of the camera.</source>
        <translation>Ustawia szybkość ruchu kamery.</translation>
    </message>
    <message>
        <source>Movement Smoothing</source>
        <translation>Wygładzanie ruchu</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of camera movement (translation) during Fly mode.</source>
        <translation>Ustawia wygładzanie ruchu (przesunięcia) kamery w trybie lotu.</translation>
    </message>
    <message>
        <source>Height Reference</source>
        <translation>Odniesienie wysokości</translation>
    </message>
    <message>
        <source>Spectator Height</source>
        <translation>Wysokość obserwatora</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s height. The average US woman is 1.63m tall. The average US man is 1.76m tall.</source>
        <translation>Zmienia wysokość oczu wirtualnego obserwatora. Przeciętna Amerykanka ma 1,63 m wzrostu, przeciętny Amerykanin 1,76 m.</translation>
    </message>
    <message>
        <source>Spectator Width</source>
        <translation>Szerokość obserwatora</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s width. Reduce the value if you need to walk though tight spots.</source>
        <translation>Zmienia szerokość wirtualnego obserwatora. Zmniejsz wartość, aby przejść przez wąskie miejsca.</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Skróty klawiszowe</translation>
    </message>
    <message>
        <source>Screenshot Hotkey</source>
        <translation>Klawisz zrzutu ekranu</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Brak]</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wyczyść</translation>
    </message>
    <message>
        <source>Choose a hotkey which triggers a rendering of an image when you press it. Combinations like CTRL + ALT + S are possible. To disable the hotkey, press Clear.</source>
        <translation>Wybierz klawisz, który po naciśnięciu renderuje obraz. Możliwe są kombinacje, np. CTRL + ALT + S. Aby wyłączyć klawisz, naciśnij Wyczyść.</translation>
    </message>
    <message>
        <source>Register Hotkey Without Modifier</source>
        <translation>Zarejestruj klawisz bez modyfikatora</translation>
    </message>
    <message>
        <source>You did not choose a modifier key.

Modifier Keys include: Ctrl, Alt, Shift etc. and combinations thereof. Not using a modifier key might prevent you from using your keyboard in a normal way.

It&apos;s recommended to choose a hot key with a modifier, e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can&apos;t be selected without modifier characters.

Do you want to proceed anyway?</source>
        <translation>Nie wybrano klawisza modyfikującego.

Klawisze modyfikujące to Ctrl, Alt, Shift itd. oraz ich kombinacje. Bez modyfikatora możesz nie móc normalnie korzystać z klawiatury.

Zalecamy klawisz z modyfikatorem, np. SHIFT + F11. Klawiszy specjalnych, takich jak ENTER czy ESC, nie można wybrać bez modyfikatora.

Czy mimo to chcesz kontynuować?</translation>
    </message>
    <message>
        <source>[Press a key]</source>
        <translation>[Naciśnij klawisz]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ViewManagementView</name>
    <message>
        <source>Favorites</source>
        <translation>Ulubione</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Utwórz widok</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>Edytuj widok</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Zarządzanie widokami</translation>
    </message>
    <message>
        <source>No favorites available</source>
        <translation>Brak ulubionych</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Grupa</translation>
    </message>
    <message>
        <source>No views available</source>
        <translation>Brak widoków</translation>
    </message>
    <message>
        <source>CAD View Name</source>
        <translation>Nazwa widoku CAD</translation>
    </message>
    <message>
        <source>Linked Visual Preset</source>
        <translation>Powiązane ustawienie wizualne</translation>
    </message>
    <message>
        <source>No Preset is linked. The view will track the current Visual Settings.</source>
        <translation>Nie powiązano ustawienia. Widok podąża za bieżącymi ustawieniami wizualnymi.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Utwórz</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Wpisz nazwę</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>Nazwa już istnieje</translation>
    </message>
    <message>
        <source>Unsaved View Changes</source>
        <translation>Niezapisane zmiany widoku</translation>
    </message>
    <message>
        <source>There are unsaved changes to the current view.
Do you want to save them?</source>
        <translation>Bieżący widok ma niezapisane zmiany.
Czy chcesz je zapisać?</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsItem</name>
    <message>
        <source>Custom Preset</source>
        <translation>Własne ustawienie</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Wiadomość</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Wpisz nazwę</translation>
    </message>
    <message>
        <source>Preset name already exists</source>
        <translation>Nazwa ustawienia już istnieje</translation>
    </message>
    <message>
        <source>Press ENTER to confirm</source>
        <translation>Naciśnij ENTER, aby potwierdzić</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsView</name>
    <message>
        <source>All compatible skybox formats</source>
        <translation>Wszystkie zgodne formaty skyboxa</translation>
    </message>
    <message>
        <source>HDR Cross format</source>
        <translation>Format krzyża HDR</translation>
    </message>
    <message>
        <source>Image in Long/Lat format</source>
        <translation>Obraz w formacie długość/szerokość</translation>
    </message>
    <message>
        <source>Disables texture rendering. Makes your visualization look like its made out of paper.</source>
        <translation>Wyłącza tekstury. Wizualizacja wygląda, jakby była z papieru.</translation>
    </message>
    <message>
        <source>Makes the rendering look like polystyrol. The sunlight scatters through thin geometry.</source>
        <translation>Nadaje renderingowi wygląd styropianu. Światło słońca przenika przez cienką geometrię.</translation>
    </message>
    <message>
        <source>Displays how much light is hitting each surface as a heatmap.</source>
        <translation>Pokazuje jako mapę cieplną, ile światła pada na każdą powierzchnię.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Poziomo</translation>
    </message>
    <message>
        <source>Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.</source>
        <translation>Wybierz rozdzielczość obrazów i filmów w pikselach. Największa rozdzielczość przechwytywania to 8192x8192.</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Obraz JPEG</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Zmień nazwę</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplikuj</translation>
    </message>
    <message>
        <source>Save as file...</source>
        <translation>Zapisz jako plik...</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Przywróć wartość domyślną</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Visual Settings Preset</source>
        <translation>Ustawienie wizualne</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Zapisz jako</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>All Supported Formats</source>
        <translation>Wszystkie obsługiwane formaty</translation>
    </message>
    <message>
        <source>Legacy Settings</source>
        <translation>Starsze ustawienia</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Pionowo</translation>
    </message>
    <message>
        <source>Loading skybox from file</source>
        <translation>Wczytywanie skyboxa z pliku</translation>
    </message>
    <message>
        <source>Vistrel was unable to load this file.
Make sure you use an image file with the aspect ratio either 4:3, 3:4 or 2:1.</source>
        <translation>Vistrel nie mógł wczytać tego pliku.
Użyj obrazu o proporcjach 4:3, 3:4 lub 2:1.</translation>
    </message>
    <message>
        <source>Go to knowledge base</source>
        <translation>Przejdź do bazy wiedzy</translation>
    </message>
    <message>
        <source>Vistrel was unable to load skybox file {0}.
Perhaps the installation&apos;s resources are missing.</source>
        <translation>Vistrel nie mógł wczytać pliku skyboxa {0}.
Być może brakuje plików instalacji.</translation>
    </message>
    <message>
        <source>Aspect Ratio: {0:F2}</source>
        <translation>Proporcje obrazu: {0:F2}</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Własne ustawienie</translation>
    </message>
</context>
<context>
    <name>Vistrel::SearchBox</name>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands</name>
    <message>
        <source>An error occurred during the upload, please try again later.</source>
        <translation>Podczas wysyłania wystąpił błąd. Spróbuj ponownie później.</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Panorama została zapisana jako {}. Okno „Zarządzaj wysłanymi” ją wyświetla.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::CapturePanoramaCommand::Executor</name>
    <message>
        <source>Panoramas</source>
        <translation>Panoramy</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands::StandaloneWebExportCommand::Executor</name>
    <message>
        <source>Web Standalone</source>
        <translation>Wersja samodzielna web</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Wysyłanie…</translation>
    </message>
</context>
<context>
    <name>Vistrel::UserAccountsLoginWindow</name>
    <message>
        <source>Forgot your password? Reset it {0}.</source>
        <translation>Nie pamiętasz hasła? Zresetuj je {0}.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Value</name>
    <message>
        <source>Reset to Default</source>
        <translation>Przywróć domyślne</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Ustaw wartość</translation>
    </message>
</context>
<context>
    <name>VisualSettingsView</name>
    <message>
        <source>Desert</source>
        <translation>Pustynia</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Las</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Góry</translation>
    </message>
    <message>
        <source>Construction Site</source>
        <translation>Plac budowy</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Miasto</translation>
    </message>
    <message>
        <source>Urban</source>
        <translation>Miejski</translation>
    </message>
    <message>
        <source>White Cubes</source>
        <translation>Białe sześciany</translation>
    </message>
    <message>
        <source>White Ground</source>
        <translation>Biały grunt</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Jakość renderowania</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Szkic</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Średnia</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Wysoka</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ultra</translation>
    </message>
    <message>
        <source>Adjusts the complexity of light calculations and various other techniques. Results in a higher quality image but may impact performance.</source>
        <translation>Ustawia złożoność obliczeń światła i innych technik. Daje obraz wyższej jakości, ale może obniżyć wydajność.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Główny</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Obraz</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Atmosfera</translation>
    </message>
    <message>
        <source>The preset to be used for the horizon plate (if any) or a custom skybox.</source>
        <translation>Ustawienie używane dla płyty horyzontu (jeśli jest) lub własnego skyboxa.</translation>
    </message>
    <message>
        <source>Load Skybox from File</source>
        <translation>Wczytaj skybox z pliku</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Niebo</translation>
    </message>
    <message>
        <source>Default Folder</source>
        <translation>Folder domyślny</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Wybierz folder wyjściowy</translation>
    </message>
    <message>
        <source>Rendered images will be saved to this folder by default. If you do not choose a folder, they will be saved to your Pictures folder.</source>
        <translation>Renderowane obrazy są domyślnie zapisywane w tym folderze. Bez wybranego folderu trafiają do folderu Obrazy.</translation>
    </message>
    <message>
        <source>A higher compression quality increases the file size but reduces compression artifacts in the video. The export time is unaffected by this setting.</source>
        <translation>Wyższa jakość kompresji zwiększa rozmiar pliku, ale zmniejsza artefakty kompresji w filmie. Czas eksportu nie zależy od tego ustawienia.</translation>
    </message>
    <message>
        <source>The “Lossless” option will export your video as a series of images. To export a video file, please select “Maximum” or lower.</source>
        <translation>Opcja „Bezstratna” eksportuje film jako serię obrazów. Aby uzyskać plik wideo, wybierz „Maksymalna” lub niższą.</translation>
    </message>
    <message>
        <source>Frames per Second. Takes proportionally longer to render, higher values yield a smoother video.</source>
        <translation>Klatki na sekundę. Renderowanie trwa odpowiednio dłużej; wyższe wartości dają płynniejszy film.</translation>
    </message>
    <message>
        <source>The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: 8000x16000 px;</source>
        <translation>Rozdzielczość panoramy: Niska: 2000x4000 px; Normalna: 4000x8000 px; Wysoka: 8000x16000 px;</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Wyjście</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Ustawienia wizualne</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Ustawienia wstępne</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importuj</translation>
    </message>
    <message>
        <source>Create Preset</source>
        <translation>Utwórz ustawienie</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Własne ustawienie</translation>
    </message>
    <message>
        <source>A higher value means more clouds.</source>
        <translation>Wyższa wartość oznacza więcej chmur.</translation>
    </message>
    <message>
        <source>Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and orthographic projection).</source>
        <translation>Dostosowuje poziome pole widzenia. Może służyć jako zoom (wyłączone w VR i w rzucie ortograficznym).</translation>
    </message>
    <message>
        <source>Adjusts the moon and star brightness to increase their visibility and the amount of light in night scenes.</source>
        <translation>Dostosowuje jasność księżyca i gwiazd, zwiększając ich widoczność i ilość światła w scenach nocnych.</translation>
    </message>
    <message>
        <source>Allows to control the intensity of colors in the image.</source>
        <translation>Pozwala sterować intensywnością kolorów na obrazie.</translation>
    </message>
    <message>
        <source>Ambient Brightness</source>
        <translation>Jasność otoczenia</translation>
    </message>
    <message>
        <source>Applies the viewport aspect ratio to render exports.</source>
        <translation>Stosuje proporcje widoku do renderowanych eksportów.</translation>
    </message>
    <message>
        <source>Artificial Light Brightness</source>
        <translation>Jasność światła sztucznego</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Automatyczny kontrast</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>Automatyczna ekspozycja</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Autofokus</translation>
    </message>
    <message>
        <source>Automatic Naming</source>
        <translation>Automatyczne nazewnictwo</translation>
    </message>
    <message>
        <source>Automatic Scale</source>
        <translation>Skala automatyczna</translation>
    </message>
    <message>
        <source>Automatically sets the exposure brightness.</source>
        <translation>Automatycznie ustawia jasność ekspozycji.</translation>
    </message>
    <message>
        <source>Automatically sets the focal point to the object at the center of the view (disabled in orthographic projection).</source>
        <translation>Automatycznie ustawia punkt ostrości na obiekcie w środku widoku (wyłączone w rzucie ortograficznym).</translation>
    </message>
    <message>
        <source>Bloom</source>
        <translation>Poświata</translation>
    </message>
    <message>
        <source>BluRay</source>
        <translation>Blu-ray</translation>
    </message>
    <message>
        <source>Brightest Point as Sun Direction</source>
        <translation>Najjaśniejszy punkt jako kierunek słońca</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Jasność</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Can be useful for brightening indoor lighting at daylight. Compensates for multi-bounce lighting by adding atmospheric brightness instead.</source>
        <translation>Może rozjaśnić wnętrza przy świetle dziennym. Kompensuje wielokrotne odbicia światła, dodając jasność atmosferyczną.</translation>
    </message>
    <message>
        <source>Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects is not influenced.</source>
        <translation>Zmienia jasność wszystkich sztucznych źródeł światła. Jasność słońca i obiektów emisyjnych pozostaje bez zmian.</translation>
    </message>
    <message>
        <source>Chromatic Aberration</source>
        <translation>Aberracja chromatyczna</translation>
    </message>
    <message>
        <source>Cirrus Amount</source>
        <translation>Ilość cirrusów</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Bezchmurnie</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Chmury</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Temperatura barwowa</translation>
    </message>
    <message>
        <source>Compression Quality</source>
        <translation>Jakość kompresji</translation>
    </message>
    <message>
        <source>Contrails</source>
        <translation>Smugi kondensacyjne</translation>
    </message>
    <message>
        <source>Controls the amount of airplane contrails visible in the sky.</source>
        <translation>Steruje ilością widocznych na niebie smug kondensacyjnych samolotów.</translation>
    </message>
    <message>
        <source>Controls the amount of high-altitude cirrus clouds.</source>
        <translation>Steruje ilością wysokich chmur cirrus.</translation>
    </message>
    <message>
        <source>Controls the cloud variety in space and shape.</source>
        <translation>Steruje różnorodnością chmur w przestrzeni i kształcie.</translation>
    </message>
    <message>
        <source>Controls the sharpness of the shadows caused by both sun and moon.</source>
        <translation>Steruje ostrością cieni rzucanych przez słońce i księżyc.</translation>
    </message>
    <message>
        <source>Controls the visibility of fog and therefore the sun rays scattering through it (disabled in VR).</source>
        <translation>Steruje widocznością mgły, a tym samym rozpraszanych w niej promieni słońca (wyłączone w VR).</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>Korekty</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Niestandardowy</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Gęstość</translation>
    </message>
    <message>
        <source>Depth Range</source>
        <translation>Zakres głębi</translation>
    </message>
    <message>
        <source>Depth of Field</source>
        <translation>Głębia ostrości</translation>
    </message>
    <message>
        <source>Determines how much light is transmitted through geometry.</source>
        <translation>Określa, ile światła przechodzi przez geometrię.</translation>
    </message>
    <message>
        <source>Determines the amount of outshining for bright objects and lights (disabled in VR).</source>
        <translation>Określa siłę poświaty jasnych obiektów i świateł (wyłączone w VR).</translation>
    </message>
    <message>
        <source>Determines the intensity and number of light reflections on the lens (disabled in VR).</source>
        <translation>Określa intensywność i liczbę odbić światła na obiektywie (wyłączone w VR).</translation>
    </message>
    <message>
        <source>Determines the thickness of the outlines.</source>
        <translation>Określa grubość konturów.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Kąt kierunku</translation>
    </message>
    <message>
        <source>Direction from where the wind originates.</source>
        <translation>Kierunek, z którego wieje wiatr.</translation>
    </message>
    <message>
        <source>Displays a white background without changing the scene&apos;s lighting or reflections.</source>
        <translation>Wyświetla białe tło bez zmiany oświetlenia i odbić sceny.</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Efekty</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Enables automatic adjustment of the image histogram for an optimal contrast range.</source>
        <translation>Automatycznie dopasowuje histogram obrazu do optymalnego zakresu kontrastu.</translation>
    </message>
    <message>
        <source>Export Object-ID, Material-ID, Depth Channel and Alpha Channel</source>
        <translation>Eksportuj ID obiektu, ID materiału, kanał głębi i kanał alfa</translation>
    </message>
    <message>
        <source>Exports separate images for easy composition. The background (sky) in the rendered layers is always black.</source>
        <translation>Eksportuje osobne obrazy do łatwego komponowania. Tło (niebo) w renderowanych warstwach jest zawsze czarne.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Ekspozycja</translation>
    </message>
    <message>
        <source>Field of View</source>
        <translation>Pole widzenia</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Format pliku</translation>
    </message>
    <message>
        <source>Focal Point</source>
        <translation>Punkt ostrości</translation>
    </message>
    <message>
        <source>Fog</source>
        <translation>Mgła</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Klatki na sekundę</translation>
    </message>
    <message>
        <source>Full HD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Ogólne</translation>
    </message>
    <message>
        <source>HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Wysokość</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Światła</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Horyzont</translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation>Oświetlenie</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensywność</translation>
    </message>
    <message>
        <source>JPEG Image (*.jpg)</source>
        <translation>Obraz JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Szerokość</translation>
    </message>
    <message>
        <source>Lens Flare</source>
        <translation>Flara obiektywu</translation>
    </message>
    <message>
        <source>Light View</source>
        <translation>Widok światła</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Długość</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Bezstratna</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niska</translation>
    </message>
    <message>
        <source>Lux</source>
        <translation>Luksy</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maksimum</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Tryb</translation>
    </message>
    <message>
        <source>Moon Size</source>
        <translation>Rozmiar księżyca</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Rozmycie ruchu</translation>
    </message>
    <message>
        <source>Night Sky Brightness</source>
        <translation>Jasność nocnego nieba</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normalny</translation>
    </message>
    <message>
        <source>Normalize the average brightness to the value set below.</source>
        <translation>Normalizuj średnią jasność do wartości ustawionej poniżej.</translation>
    </message>
    <message>
        <source>OpenEXR (*.exr)</source>
        <translation>Obraz OpenEXR (*.exr)</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Ortograficzny</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Kontury</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspektywa</translation>
    </message>
    <message>
        <source>Polystyrol</source>
        <translation>Styropian</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Obraz PNG (*.png)</translation>
    </message>
    <message>
        <source>Project-wide wind intensity affecting the water, vegetation and clouds.</source>
        <translation>Siła wiatru w całym projekcie, działająca na wodę, roślinność i chmury.</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Rzut</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Rozdzielczość</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Obrót</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Nasycenie</translation>
    </message>
    <message>
        <source>Scales the visibility of bright image regions to partially increase or decrease the image contrast.</source>
        <translation>Skaluje widoczność jasnych obszarów obrazu, częściowo zwiększając lub zmniejszając kontrast.</translation>
    </message>
    <message>
        <source>Scales the visibility of dark image regions to partially increase or decrease the image contrast.</source>
        <translation>Skaluje widoczność ciemnych obszarów obrazu, częściowo zwiększając lub zmniejszając kontrast.</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Wybiera tryb rzutu (wyłączone dla VR, widoków synchronizowanych i edytora wideo, tylko perspektywa).</translation>
    </message>
    <message>
        <source>Sets the Color temperature in Kelvin.</source>
        <translation>Ustawia temperaturę barwową w kelwinach.</translation>
    </message>
    <message>
        <source>Sets the desired brightness. If Auto Exposure is enabled, this is the target image brightness.</source>
        <translation>Ustawia żądaną jasność. Przy automatycznej ekspozycji jest to docelowa jasność obrazu.</translation>
    </message>
    <message>
        <source>Shadow Sharpness</source>
        <translation>Ostrość cieni</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Cienie</translation>
    </message>
    <message>
        <source>Simulates a color shift caused by optical dispersion. Slightly decreases image sharpness.</source>
        <translation>Symuluje przesunięcie barw wywołane dyspersją optyczną. Nieco zmniejsza ostrość obrazu.</translation>
    </message>
    <message>
        <source>Simulates a keyhole effect filter. This results in a darkening towards the image corners.</source>
        <translation>Symuluje filtr efektu dziurki od klucza. Narożniki obrazu stają się ciemniejsze.</translation>
    </message>
    <message>
        <source>Simulates blur caused by the length of time the camera shutter is open, multiplied by motion (disabled in VR).</source>
        <translation>Symuluje rozmycie wynikające z czasu otwarcia migawki, pomnożone przez ruch (wyłączone w VR).</translation>
    </message>
    <message>
        <source>Skybox</source>
        <translation>Skybox (niebo)</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Źródło</translation>
    </message>
    <message>
        <source>Specifies the rotation of the horizon background.</source>
        <translation>Określa obrót tła horyzontu.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Styl</translation>
    </message>
    <message>
        <source>Sun Brightness</source>
        <translation>Jasność słońca</translation>
    </message>
    <message>
        <source>Targa File (*.tga)</source>
        <translation>Plik Targa (*.tga)</translation>
    </message>
    <message>
        <source>The amount of blurriness for objects located at the near and far side of the focal point (disabled in VR and orthographic projection).</source>
        <translation>Stopień rozmycia obiektów przed i za punktem ostrości (wyłączone w VR i w rzucie ortograficznym).</translation>
    </message>
    <message>
        <source>The average brightness value of the skybox.</source>
        <translation>Średnia jasność skyboxa.</translation>
    </message>
    <message>
        <source>The distance at which objects appear sharp (disabled in orthographic projection).</source>
        <translation>Odległość, z której obiekty są ostre (wyłączone w rzucie ortograficznym).</translation>
    </message>
    <message>
        <source>The height at which the fog dissipates.</source>
        <translation>Wysokość, na której mgła się rozprasza.</translation>
    </message>
    <message>
        <source>The latitude cloud offset.</source>
        <translation>Przesunięcie chmur w szerokości.</translation>
    </message>
    <message>
        <source>The longitude cloud offset.</source>
        <translation>Przesunięcie chmur w długości.</translation>
    </message>
    <message>
        <source>The maximum Light View intensity (red).</source>
        <translation>Maksymalna intensywność widoku światła (czerwony).</translation>
    </message>
    <message>
        <source>The maximum distance from the camera that is encoded as black in the depth image.</source>
        <translation>Maksymalna odległość od kamery zapisywana jako czerń w obrazie głębi.</translation>
    </message>
    <message>
        <source>The minimum Light View intensity (blue).</source>
        <translation>Minimalna intensywność widoku światła (niebieski).</translation>
    </message>
    <message>
        <source>The size of the moon in the sky. 100% equals the real moon size.</source>
        <translation>Rozmiar księżyca na niebie. 100% odpowiada rzeczywistemu rozmiarowi.</translation>
    </message>
    <message>
        <source>This value regulates the brightness of the sun and affects the contrast of the sun shadows.</source>
        <translation>Ta wartość reguluje jasność słońca i wpływa na kontrast cieni słonecznych.</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Przepuszczalność</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Dwupunktowy</translation>
    </message>
    <message>
        <source>Ultra HD</source>
        <translation>Ultra HD</translation>
    </message>
    <message>
        <source>Use Viewport Aspect Ratio</source>
        <translation>Użyj proporcji widoku</translation>
    </message>
    <message>
        <source>Variety</source>
        <translation>Różnorodność</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Wideo</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Winieta</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Sieć</translation>
    </message>
    <message>
        <source>When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light source in Vistrel with the sun direction in your skybox.</source>
        <translation>Gdy aktywne, słońce znajduje się w najjaśniejszym punkcie skyboxa. Dzięki temu światło słońca w Vistrel zgadza się z kierunkiem słońca w skyboxie.</translation>
    </message>
    <message>
        <source>When enabled, the default folder is used when rendering images; file name includes a timestamp.</source>
        <translation>Po włączeniu renderowane obrazy trafiają do domyślnego folderu; nazwa pliku zawiera znacznik czasu.</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Białe tło</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Biały</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Wiatr</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Okno</translation>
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
        <translation>Zapisz zrzut ekranu</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Panorama</source>
        <translation>Zapisz panoramę</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Standalone</source>
        <translation>Zapisz wersję samodzielną</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Load VUR</source>
        <translation>Wczytaj VUR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Update World</source>
        <translation>Aktualizuj świat</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Exporting Images...</source>
        <translation>Eksportowanie obrazów...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Select output directory</source>
        <translation>Wybierz folder wyjściowy</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Capturing...</source>
        <translation>Przechwytywanie...</translation>
    </message>
</context>
<context>
    <name>UploadManagementView</name>
    <message>
        <source>Uploads need the maker&apos;s web services, and this installation has no address for them (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host): nothing can be uploaded or listed from the cloud. Set the services&apos; address and start Vistrel again.</source>
        <translation>Przesyłanie wymaga usług internetowych producenta, a ta instalacja nie ma dla nich adresu (ustawienie VISTREL_HOST_PRODUCTION_API wskazuje zastępczy host): nie można niczego przesłać do chmury ani z niej wyświetlić. Ustaw adres usług i uruchom Vistrel ponownie.</translation>
    </message>
    <message>
        <source>Manage Uploads</source>
        <translation>Zarządzaj wysłanymi</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Podgląd</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Grupuj według</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>View panorama in browser</source>
        <translation>Wyświetl panoramę w przeglądarce</translation>
    </message>
    <message>
        <source>Upload panorama to cloud</source>
        <translation>Wyślij panoramę do chmury</translation>
    </message>
    <message>
        <source>Fly to panorama position</source>
        <translation>Leć do pozycji panoramy</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Usuń panoramę z chmury …</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Usuń panoramę ...</translation>
    </message>
    <message>
        <source>Do more ...</source>
        <translation>Więcej ...</translation>
    </message>
    <message>
        <source>Panoramas</source>
        <translation>Panoramy</translation>
    </message>
    <message>
        <source>Web Standalones</source>
        <translation>Wersje samodzielne web</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RenderViewMenu</name>
    <message>
        <source>Standard Views</source>
        <translation>Widoki standardowe</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Przód</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Tył</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Lewo</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Prawo</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Góra</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Resetuj słońce</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Chodzenie / Latanie</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Zrzut ekranu</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Feedback</source>
        <translation>Opinia</translation>
    </message>
    <message>
        <source>Thank you for your Feedback</source>
        <translation>Dziękujemy za opinię</translation>
    </message>
    <message>
        <source>Your feedback was successfully submitted. The Customer Service team will take care of your request and get back to you.</source>
        <translation>Twoja opinia została wysłana. Nasz dział obsługi klienta zajmie się zgłoszeniem i odpowie.</translation>
    </message>
    <message>
        <source>Feel free to close this window</source>
        <translation>Możesz zamknąć to okno</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Baza wiedzy</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Często zadawane pytania</translation>
    </message>
    <message>
        <source>Include Logfiles</source>
        <translation>Dołącz pliki dziennika</translation>
    </message>
    <message>
        <source>Describe your issue</source>
        <translation>Opisz swój problem</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Wyślij</translation>
    </message>
</context>
<context>
    <name>FirstTips</name>
    <message>
        <source>How To Get Started</source>
        <translation>Jak zacząć</translation>
    </message>
    <message>
        <source>First Steps</source>
        <translation>Pierwsze kroki</translation>
    </message>
    <message>
        <source>Open the Vistrel toolbar</source>
        <translation>Otwórz pasek narzędzi Vistrel</translation>
    </message>
    <message>
        <source>Right click the tool area and open the Vistrel toolbar.</source>
        <translation>Kliknij prawym przyciskiem obszar narzędzi i otwórz pasek narzędzi Vistrel.</translation>
    </message>
    <message>
        <source>Start Vistrel</source>
        <translation>Uruchom Vistrel</translation>
    </message>
    <message>
        <source>Click the Start button to open the Vistrel Render Window.</source>
        <translation>Kliknij Start, aby otworzyć okno renderowania Vistrel.</translation>
    </message>
    <message>
        <source>Starting point</source>
        <translation>Punkt początkowy</translation>
    </message>
    <message>
        <source>In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed.</source>
        <translation>W oknie renderowania zaczynasz w trybie startowym. Pasek narzędzi można zwinąć.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Nawigacja</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Przesuń</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Chodzenie / Lot</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Obróć</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbita</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Pora dnia</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Nie pokazuj ponownie</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>In the host&apos;s window, the Vistrel toolbar lies below the menu bar; its commands are also in the Extensions menu, under Vistrel.</source>
        <translation>W oknie hosta pasek narzędzi Vistrel znajduje się pod paskiem menu; jego polecenia są też w menu Rozszerzenia, w pozycji Vistrel.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Spacja&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainViewHelp</name>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Ogólne</translation>
    </message>
    <message>
        <source>Home Mode</source>
        <translation>Tryb startowy</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Zarządzanie widokami</translation>
    </message>
    <message>
        <source>Mode Specific Controls</source>
        <translation>Sterowanie zależne od trybu</translation>
    </message>
    <message>
        <source>Previous / Next Favorite View</source>
        <translation>Poprzedni / następny ulubiony widok</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Utwórz widok</translation>
    </message>
    <message>
        <source>Use the &quot;Create View&quot; button to create a view that captures Vistrel&apos;s current camera position and orientation.</source>
        <translation>Przycisk „Utwórz widok” tworzy widok zapamiętujący bieżące położenie i kierunek kamery Vistrel.</translation>
    </message>
    <message>
        <source>Favorite Views</source>
        <translation>Ulubione widoki</translation>
    </message>
    <message>
        <source>Favorite views can be selected all at once in the Batch Rendering dialog. They can also be switched between in Exe Standalones.</source>
        <translation>Ulubione widoki można zaznaczyć naraz w oknie Renderowanie wsadowe. W samodzielnych plikach exe można się między nimi przełączać.</translation>
    </message>
    <message>
        <source>Link Presets</source>
        <translation>Łączenie ustawień wstępnych</translation>
    </message>
    <message>
        <source>Each view can be linked to a Preset from the Visual Settings window. This makes it easy to reproduce a rendered image at a later date.</source>
        <translation>Każdy widok można połączyć z ustawieniem wstępnym z okna Ustawienia wizualne. Ułatwia to późniejsze odtworzenie wyrenderowanego obrazu.</translation>
    </message>
    <message>
        <source>Walk-through</source>
        <translation>Przechadzka</translation>
    </message>
    <message>
        <source>Collapse the toolbar with the arrow icon to present your project without distracting elements.</source>
        <translation>Zwiń pasek narzędzi ikoną strzałki, aby pokazać projekt bez rozpraszających elementów.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Sterowanie</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Podstawy</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Ruch</translation>
    </message>
    <message>
        <source>Fly Up / Down</source>
        <translation>Lot w górę / w dół</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Chodzenie / Latanie</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Spacja&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Obrót</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbita</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Przesuwanie</translation>
    </message>
    <message>
        <source>Teleport</source>
        <translation>Teleportacja</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Pora dnia</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Zaawansowane</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Zamknij okno</translation>
    </message>
    <message>
        <source>&lt;b&gt;Esc&lt;/b&gt;</source>
        <translation>&lt;b&gt;Esc&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Move Fast</source>
        <translation>Szybki ruch</translation>
    </message>
    <message>
        <source>Move Faster</source>
        <translation>Szybszy ruch</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ctrl&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ctrl&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Standard Views</source>
        <translation>Widoki standardowe</translation>
    </message>
    <message>
        <source>Solar Angle</source>
        <translation>Kąt słońca</translation>
    </message>
    <message>
        <source>Solar Rotation</source>
        <translation>Obrót słońca</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Resetuj słońce</translation>
    </message>
    <message>
        <source>&lt;b&gt;Home&lt;/b&gt;</source>
        <translation>&lt;b&gt;Home&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>Menu kontekstowe</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Pasek narzędzi</translation>
    </message>
    <message>
        <source>Application Modes</source>
        <translation>Tryby aplikacji</translation>
    </message>
    <message>
        <source>Changing the mode will open up a side panel providing contextual functionality.</source>
        <translation>Zmiana trybu otwiera panel boczny z funkcjami zależnymi od kontekstu.</translation>
    </message>
    <message>
        <source>Toggles</source>
        <translation>Przełączniki</translation>
    </message>
    <message>
        <source>The toggle buttons are context sensitive. Some of them will be disabled in certain application modes.</source>
        <translation>Przełączniki zależą od kontekstu. Niektóre są wyłączone w pewnych trybach aplikacji.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>The settings allow you to change the preferences for the renderer window or for its currently displayed image.</source>
        <translation>Ustawienia pozwalają zmienić preferencje okna renderowania lub wyświetlanego obrazu.</translation>
    </message>
    <message>
        <source>Get Help</source>
        <translation>Uzyskaj pomoc</translation>
    </message>
    <message>
        <source>Side Panel</source>
        <translation>Panel boczny</translation>
    </message>
    <message>
        <source>You can always enable the help by clicking on the upper right corner of the toolbar or with the {0} key.</source>
        <translation>Pomoc można zawsze włączyć, klikając prawy górny róg paska narzędzi lub klawiszem {0}.</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Baza wiedzy</translation>
    </message>
    <message>
        <source>Visit our {0} to learn more about Vistrel functions.</source>
        <translation>Odwiedź naszą {0}, aby dowiedzieć się więcej o funkcjach Vistrel.</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Społeczność</translation>
    </message>
    <message>
        <source>Visit our {0} to get more information or to take advantage of the shared knowledge of power users.</source>
        <translation>Odwiedź naszą {0}, aby uzyskać więcej informacji lub skorzystać z wiedzy doświadczonych użytkowników.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Spacja</translation>
    </message>
</context>
<context>
    <name>MaterialsView</name>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Vistrel Material Editor</source>
        <translation>Edytor materiałów Vistrel</translation>
    </message>
    <message>
        <source>Select a material to edit it.</source>
        <translation>Wybierz materiał, aby go edytować.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Self-Illumination</source>
        <translation>Samoświecenie</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Luminancja</translation>
    </message>
    <message>
        <source>cd/m²</source>
        <translation>cd/m²</translation>
    </message>
    <message>
        <source>The color of the emitted light. Try to select a color similair to the material&apos;s albedo color.</source>
        <translation>Kolor emitowanego światła. Wybierz kolor zbliżony do koloru albedo materiału.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Kolor</translation>
    </message>
    <message>
        <source>Carpet Settings</source>
        <translation>Ustawienia dywanu</translation>
    </message>
    <message>
        <source>Controls the maximum height of the carpet fibers, the density increases with the height.</source>
        <translation>Steruje maksymalną wysokością włókien dywanu; gęstość rośnie wraz z wysokością.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Wysokość</translation>
    </message>
    <message>
        <source>Controls the variation of the carpet fibres regarding height and size.</source>
        <translation>Steruje zróżnicowaniem włókien dywanu pod względem wysokości i rozmiaru.</translation>
    </message>
    <message>
        <source>Height Variation</source>
        <translation>Zmienność wysokości</translation>
    </message>
    <message>
        <source>Grass Settings</source>
        <translation>Ustawienia trawy</translation>
    </message>
    <message>
        <source>Controls the maximum height of the grass blades, the density increases with the height.</source>
        <translation>Steruje maksymalną wysokością źdźbeł trawy; gęstość rośnie wraz z wysokością.</translation>
    </message>
    <message>
        <source>Controls the variation of the grass blades regarding height and size.</source>
        <translation>Steruje zróżnicowaniem źdźbeł trawy pod względem wysokości i rozmiaru.</translation>
    </message>
    <message>
        <source>Albedo</source>
        <translation>Albedo (kolor bazowy)</translation>
    </message>
    <message>
        <source>Allows for image-based albedo color values.</source>
        <translation>Pozwala na wartości koloru albedo oparte na obrazie.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Tekstura</translation>
    </message>
    <message>
        <source>According to physically based rendering, the albedo is a measure of the diffuse reflectance and can be interpreted as the object&apos;s color. Reference average sRGB (brightness) values are:</source>
        <translation>W renderowaniu fizycznym albedo jest miarą odbicia rozproszonego i można je traktować jako kolor obiektu. Referencyjne średnie wartości sRGB (jasność):</translation>
    </message>
    <message>
        <source>The tint color works as a per-channel multiplier for the albedo texture.</source>
        <translation>Kolor zabarwienia działa jako mnożnik każdego kanału tekstury albedo.</translation>
    </message>
    <message>
        <source>Tint Color</source>
        <translation>Kolor zabarwienia</translation>
    </message>
    <message>
        <source>Allows blending between the albdeo texture and color.</source>
        <translation>Pozwala mieszać teksturę i kolor albedo.</translation>
    </message>
    <message>
        <source>Image Fade</source>
        <translation>Przenikanie obrazu</translation>
    </message>
    <message>
        <source>Height Map</source>
        <translation>Mapa wysokości</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>Mapa wypukłości</translation>
    </message>
    <message>
        <source>Normal map</source>
        <translation>Mapa normalnych</translation>
    </message>
    <message>
        <source>Displacement map</source>
        <translation>Mapa przemieszczeń</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Użyj albedo</translation>
    </message>
    <message>
        <source>Controls texture-based modifications of the surface orientation, giving the illusion of height variation.</source>
        <translation>Steruje zmianami orientacji powierzchni opartymi na teksturze, dającymi złudzenie zróżnicowania wysokości.</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Siła</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensywność</translation>
    </message>
    <message>
        <source>Reflections</source>
        <translation>Odbicia</translation>
    </message>
    <message>
        <source>Allows specifying roughness values across the surface by providing a grayscale texture where high values (white) indicate a high roughness.</source>
        <translation>Pozwala określić chropowatość na powierzchni teksturą w skali szarości, gdzie wysokie wartości (biel) oznaczają dużą chropowatość.</translation>
    </message>
    <message>
        <source>Defines the amount of microscopic surface structure that affects the sharpness of reflections.</source>
        <translation>Określa ilość mikroskopijnej struktury powierzchni wpływającej na ostrość odbić.</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Chropowatość</translation>
    </message>
    <message>
        <source>Controls the material&apos;s Fresnel properties. At 100% the material is metallic, at 0% it is non-metallic. All other values do not occur in reality.</source>
        <translation>Steruje właściwościami Fresnela materiału. Przy 100% materiał jest metaliczny, przy 0% niemetaliczny. Inne wartości nie występują w rzeczywistości.</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>Metaliczność</translation>
    </message>
    <message>
        <source>Controls the Fresnel intensity at 0° incident angle for non-metals. Most real surfaces have a value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at 30%.</source>
        <translation>Steruje siłą efektu Fresnela przy kącie padania 0° dla niemetali. Większość prawdziwych powierzchni ma około 50%. Ceramika ma 70%, najniższe wartości, dla nieprzezroczystych cieczy (mleko) i teflonu, to 30%.</translation>
    </message>
    <message>
        <source>Specular</source>
        <translation>Połysk</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Przezroczystość</translation>
    </message>
    <message>
        <source>Cutout-Transparency</source>
        <translation>Przezroczystość wycięcia</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Wycięcie</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Transmitancja</translation>
    </message>
    <message>
        <source>Sets how opaque each part of the surface is, from the texture.</source>
        <translation>Pozwala określić zmienną nieprzezroczystość na powierzchni.</translation>
    </message>
    <message>
        <source>Blurs the background based on the material roughness.</source>
        <translation>Rozmywa tło zależnie od chropowatości materiału.</translation>
    </message>
    <message>
        <source>Frosted Glass</source>
        <translation>Szkło matowe</translation>
    </message>
    <message>
        <source>Controls the amount of light that is absorbed when traveling through the material. Reflections are not affected. Window glass should be roughly 9%.</source>
        <translation>Steruje ilością światła pochłanianego przy przechodzeniu przez materiał. Nie wpływa na odbicia. Szkło okienne to około 9%.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Nieprzezroczystość</translation>
    </message>
    <message>
        <source>Defines how much a light ray is being bent towards the surface normal when entering the material.</source>
        <translation>Określa, jak bardzo promień światła załamuje się ku normalnej powierzchni przy wejściu w materiał.</translation>
    </message>
    <message>
        <source>Refractive Index</source>
        <translation>Współczynnik załamania</translation>
    </message>
    <message>
        <source>Filters the light behind the glass, but does not affect the shadow color.</source>
        <translation>Filtruje światło za szkłem, ale nie zmienia koloru cienia.</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Woda</translation>
    </message>
    <message>
        <source>Describes dirt particles or water turbidity, white translates as clear water.</source>
        <translation>Opisuje cząstki brudu lub mętność wody; biel oznacza czystą wodę.</translation>
    </message>
    <message>
        <source>Water Color</source>
        <translation>Kolor wody</translation>
    </message>
    <message>
        <source>Wind Settings</source>
        <translation>Ustawienia wiatru</translation>
    </message>
    <message>
        <source>Overrides the global wind settings, located in &apos;Visual Settings&apos;.</source>
        <translation>Zastępuje globalne ustawienia wiatru z „Ustawień wizualnych”.</translation>
    </message>
    <message>
        <source>Override Global Wind Settings</source>
        <translation>Zastąp globalne ustawienia wiatru</translation>
    </message>
    <message>
        <source>Defines the speed of the water movement.</source>
        <translation>Określa prędkość ruchu wody.</translation>
    </message>
    <message>
        <source>Defines the direction on the horizontal plane.</source>
        <translation>Określa kierunek w płaszczyźnie poziomej.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Kąt kierunku</translation>
    </message>
    <message>
        <source>Wave Settings</source>
        <translation>Ustawienia fal</translation>
    </message>
    <message>
        <source>The height of the waves.</source>
        <translation>Wysokość fal.</translation>
    </message>
    <message>
        <source>The scale/tiling of the waves.</source>
        <translation>Skala lub powtarzanie fal.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skala</translation>
    </message>
    <message>
        <source>Detail Settings</source>
        <translation>Ustawienia szczegółów</translation>
    </message>
    <message>
        <source>Defines the  brightness of the sun light&apos;s caustics on the ground surface.</source>
        <translation>Określa jasność kaustyk światła słonecznego na dnie.</translation>
    </message>
    <message>
        <source>Caustics Intensity</source>
        <translation>Intensywność kaustyk</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Wsad</translation>
    </message>
    <message>
        <source>Imported Texture Path...</source>
        <translation>Ścieżka importowanych tekstur...</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materiały</translation>
    </message>
</context>
<context>
    <name>MaterialsTextureView</name>
    <message>
        <source>Image</source>
        <translation>Obraz</translation>
    </message>
    <message>
        <source>Allows brightness reduction of the texture.</source>
        <translation>Pozwala zmniejszyć jasność tekstury.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Jasność</translation>
    </message>
    <message>
        <source>Inverts the texture&apos;s color</source>
        <translation>Odwraca kolor tekstury</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Odwrócona</translation>
    </message>
    <message>
        <source>Controls the scaling and orientation. When inactive, the original texture transformation provided by the CAD will be used.</source>
        <translation>Steruje skalą i orientacją. Gdy nieaktywne, używane jest oryginalne przekształcenie tekstury z CAD.</translation>
    </message>
    <message>
        <source>Explicit Texture Transformation</source>
        <translation>Jawne przekształcenie tekstury</translation>
    </message>
    <message>
        <source>Width of the texture.</source>
        <translation>Szerokość tekstury.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Szerokość</translation>
    </message>
    <message>
        <source>Height of the texture.</source>
        <translation>Wysokość tekstury.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Wysokość</translation>
    </message>
    <message>
        <source>Angle of rotation applied to the texture.</source>
        <translation>Kąt obrotu tekstury.</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Obrót</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Clear</source>
        <translation>Wyczyść</translation>
    </message>
    <message>
        <source>Cancel assets download</source>
        <translation>Anuluj pobieranie zasobów</translation>
    </message>
    <message>
        <source>Refreshing Assets ...</source>
        <translation>Odświeżanie zasobów ...</translation>
    </message>
    <message>
        <source>The asset library cannot load its assets: this installation has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). Set the services&apos; address and start Vistrel again.</source>
        <translation>Biblioteka zasobów nie może wczytać zasobów: ta instalacja nie ma adresu usług internetowych producenta (ustawienie VISTREL_HOST_PRODUCTION_API wskazuje zastępczy host). Ustaw adres usług i uruchom Vistrel ponownie.</translation>
    </message>
    <message>
        <source>The asset library could not load its assets: %1. Check the connection to the maker&apos;s web services and open the asset library again.</source>
        <translation>Biblioteka zasobów nie mogła wczytać zasobów: %1. Sprawdź połączenie z usługami internetowymi producenta i otwórz bibliotekę ponownie.</translation>
    </message>
    <message>
        <source>Assets downloaded before stay usable with &quot;Offline Asset Library&quot;.</source>
        <translation>Wcześniej pobrane zasoby pozostają dostępne w „Bibliotece zasobów offline”.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Ulubione</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Biblioteka zasobów offline</translation>
    </message>
    <message>
        <source>To use offline assets, please select a directory where the downloaded Vistrel assets should be located.</source>
        <translation>Aby używać zasobów offline, wybierz folder, w którym mają się znaleźć pobrane zasoby Vistrel.</translation>
    </message>
    <message>
        <source>Do you want to download the latest version of all Vistrel Assets, now? Assets pre-existing in the desination folder will be updated. This could take a while.</source>
        <translation>Czy pobrać teraz najnowszą wersję wszystkich zasobów Vistrel? Zasoby istniejące już w folderze docelowym zostaną zaktualizowane. Może to chwilę potrwać.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message>
        <source>Use Existing</source>
        <translation>Użyj istniejących</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Asset Storage Location</source>
        <translation>Lokalizacja zasobów</translation>
    </message>
    <message>
        <source>Downloading Assets…</source>
        <translation>Pobieranie zasobów…</translation>
    </message>
</context>
<context>
    <name>AssetView</name>
    <message>
        <source>Vistrel Asset Library</source>
        <translation>Biblioteka zasobów Vistrel</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Tagi</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Biblioteka zasobów offline</translation>
    </message>
</context>
<context>
    <name>VistrelCore</name>
    <message>
        <source>%1 is still running. Stop it and close the window, or keep it going?</source>
        <translation>%1 nadal trwa. Zatrzymać i zamknąć okno, czy pozwolić kontynuować?</translation>
    </message>
    <message>
        <source>Close Vistrel</source>
        <translation>Zamknij Vistrel</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Zatrzymaj i zamknij</translation>
    </message>
    <message>
        <source>Keep Going</source>
        <translation>Kontynuuj</translation>
    </message>
</context>
<context>
    <name>Vistrel::Panorama</name>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>„{}” w folderze Obrazy ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>„{}” w folderze {}</translation>
    </message>
</context>
</TS>
