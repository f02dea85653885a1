<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ImportedTexturePath</name>
    <message>
        <source>Imported Texture Path</source>
        <translation>Chemin des textures importées</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>MainToolBar</name>
    <message>
        <source>Home Mode</source>
        <translation>Mode d’accueil</translation>
    </message>
    <message>
        <source>Collaborative Annotation</source>
        <translation>Annotations collaboratives</translation>
    </message>
    <message>
        <source>BIM Mode</source>
        <translation>Mode BIM</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestion des vues</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Éditeur vidéo</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Capture d’écran</translation>
    </message>
    <message>
        <source>Create a rendering of the current Vistrel view.</source>
        <translation>Créer un rendu de la vue Vistrel actuelle.</translation>
    </message>
    <message>
        <source>Batch Rendering</source>
        <translation>Rendu par lots</translation>
    </message>
    <message>
        <source>Create a Batch Rendering of multiple images, mono or stereo panoramas in a row.</source>
        <translation>Créer à la suite un rendu par lots de plusieurs images et panoramas mono ou stéréo.</translation>
    </message>
    <message>
        <source>Mono Panorama</source>
        <translation>Panorama mono</translation>
    </message>
    <message>
        <source>Create a 360° image of your current position.</source>
        <translation>Créer une image à 360° de votre position actuelle.</translation>
    </message>
    <message>
        <source>Stereo Panorama</source>
        <translation>Panorama stéréo</translation>
    </message>
    <message>
        <source>Create a 360° stereo image for Google Cardboard.</source>
        <translation>Créer une image stéréo à 360° pour Google Cardboard.</translation>
    </message>
    <message>
        <source>Exe Standalone</source>
        <translation>Version autonome exe</translation>
    </message>
    <message>
        <source>Export the current project as an executable standalone. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Exporter le projet actuel en version autonome exécutable. Vous pouvez ainsi le partager, même avec des personnes qui n’ont ni Vistrel ni votre logiciel de CAO.</translation>
    </message>
    <message>
        <source>Web Standalone</source>
        <translation>Version autonome Web</translation>
    </message>
    <message>
        <source>Export the current project to the web. This way, you can share it with others, even if they don&apos;t have Vistrel or your CAD software installed.</source>
        <translation>Exporter le projet actuel sur le Web. Vous pouvez ainsi le partager, même avec des personnes qui n’ont ni Vistrel ni votre logiciel de CAO.</translation>
    </message>
    <message>
        <source>Minimap</source>
        <translation>Mini-carte</translation>
    </message>
    <message>
        <source>Toggle the interactive minimap</source>
        <translation>Afficher ou masquer la mini-carte interactive</translation>
    </message>
    <message>
        <source>Safe Frame</source>
        <translation>Cadre de sécurité</translation>
    </message>
    <message>
        <source>Limit the visible area to the projected rendering result</source>
        <translation>Limiter la zone visible au résultat du rendu projeté</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Choisit la projection (désactivé en VR, pour les vues synchronisées et l’éditeur vidéo : perspective seulement).</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspective</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Deux points</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Orthographique</translation>
    </message>
    <message>
        <source>Fly Mode</source>
        <translation>Mode vol</translation>
    </message>
    <message>
        <source>Walk Mode</source>
        <translation>Mode marche</translation>
    </message>
    <message>
        <source>Navigation Mode</source>
        <translation>Mode de navigation</translation>
    </message>
    <message>
        <source>Choose whether to walk or fly through your scene.</source>
        <translation>Choisissez de marcher ou de voler dans votre scène.</translation>
    </message>
    <message>
        <source>VR Headset</source>
        <translation>Casque VR</translation>
    </message>
    <message>
        <source>Enable your Virtual Reality (VR) Headset. Vistrel supports the HTC Vive, Oculus Rift and Windows Mixed Reality Headsets.</source>
        <translation>Activer votre casque de réalité virtuelle (VR). Vistrel prend en charge les casques HTC Vive, Oculus Rift et Windows Mixed Reality.</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Paramètres visuels</translation>
    </message>
    <message>
        <source>Open the Vistrel Visual Settings window</source>
        <translation>Ouvrir la fenêtre Paramètres visuels de Vistrel</translation>
    </message>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Paramètres de fenêtre de Vistrel</translation>
    </message>
    <message>
        <source>Open the Vistrel Window Settings</source>
        <translation>Ouvrir les paramètres de fenêtre de Vistrel</translation>
    </message>
    <message>
        <source>Help Panel</source>
        <translation>Panneau d’aide</translation>
    </message>
    <message>
        <source>Toggle a sidebar containing contextual help information </source>
        <translation>Afficher ou masquer un panneau latéral d’aide contextuelle </translation>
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
        <translation>Ce panneau ne fait pas encore partie de cette version de Vistrel.</translation>
    </message>
</context>
<context>
    <name>QFrame</name>
    <message>
        <source>Loading…</source>
        <translation>Chargement…</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>An error occurred while trying to send your feedback. Make sure your internet connection is working and your proxy server is configured correctly in the General Settings window. If the problem persist please contact </source>
        <translation>Une erreur s’est produite lors de l’envoi de vos commentaires. Vérifiez votre connexion à Internet et la configuration du proxy dans la fenêtre Paramètres généraux. Si le problème persiste, veuillez contacter </translation>
    </message>
    <message>
        <source> directly.</source>
        <translation> directement.</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Move Light</source>
        <translation>Déplacer la lumière</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Sans titre]</translation>
    </message>
    <message>
        <source>Your upload size ({0} MB) is exceeding the recommended size of {1} MB. Some users may not be able to properly access and display the standalone once it&apos;s uploaded.

Do you want to continue the upload?</source>
        <translation>Votre envoi ({0} Mo) dépasse la taille recommandée de {1} Mo. Certains utilisateurs risquent de ne pas pouvoir ouvrir et afficher correctement la version autonome une fois envoyée.

Voulez-vous poursuivre l’envoi ?</translation>
    </message>
    <message>
        <source>The uploaded web standalone was not deleted.</source>
        <translation>La version autonome Web envoyée n’a pas été supprimée.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>Login failed please check your username and password</source>
        <translation>Échec de la connexion : vérifiez votre nom d’utilisateur et votre mot de passe</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Hier</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>7 derniers jours</translation>
    </message>
    <message>
        <source>NO PANORAMA&lt;br&gt;SELECTED</source>
        <translation>AUCUN PANORAMA&lt;br&gt;SÉLECTIONNÉ</translation>
    </message>
    <message>
        <source>No Panorama Selected&lt;br&gt;Use CTRL and/or SHIFT to select more than one panorama</source>
        <translation>Aucun panorama sélectionné&lt;br&gt;Utilisez CTRL et/ou MAJ pour en sélectionner plusieurs</translation>
    </message>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>Selected Panoramas:</source>
        <translation>Panoramas sélectionnés :</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Envoi en cours…</translation>
    </message>
    <message>
        <source>Deleting from cloud...</source>
        <translation>Suppression du cloud...</translation>
    </message>
    <message>
        <source>Delete panorama?</source>
        <translation>Supprimer le panorama ?</translation>
    </message>
    <message>
        <source>Delete panoramas?</source>
        <translation>Supprimer les panoramas ?</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Image JPEG</translation>
    </message>
    <message>
        <source>Save panorama as file...</source>
        <translation>Enregistrer le panorama dans un fichier...</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Supprimer le panorama ...</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Copier l&apos;adresse du lien</translation>
    </message>
    <message>
        <source>Copy QR code</source>
        <translation>Copier le code QR</translation>
    </message>
    <message>
        <source>Save QR code as file...</source>
        <translation>Enregistrer le code QR dans un fichier...</translation>
    </message>
    <message>
        <source>Save QR code</source>
        <translation>Enregistrer le code QR</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Retirer le panorama du cloud …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Exception</source>
        <translation>Exception</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Le panorama est enregistré sous {}. La fenêtre « Gérer les envois » le répertorie.</translation>
    </message>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>La capture d’écran est enregistrée sous {}.</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>« {} » dans votre dossier Images ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>« {} » dans le dossier {}</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Enregistré sous %1</translation>
    </message>
</context>
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
</context>
<context>
    <name>StandaloneItem</name>
    <message>
        <source>Uploaded</source>
        <translation>Envoyé</translation>
    </message>
</context>
<context>
    <name>UserAccountsLoginWindow</name>
    <message>
        <source>User Account (Login)</source>
        <translation>Compte utilisateur (connexion)</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d’utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Not registered? Ask your administrator to add an account in the Customer Center.</source>
        <translation>Pas encore inscrit ? Demandez à votre administrateur de créer un compte dans le Centre client.</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>gris</translation>
    </message>
    <message>
        <source>here</source>
        <translation>ici</translation>
    </message>
    <message>
        <source>link</source>
        <translation>lien</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
</context>
<context>
    <name>Vistrel</name>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
</context>
<context>
    <name>Vistrel::Api</name>
    <message>
        <source>Save Screenshot</source>
        <translation>Enregistrer la capture d’écran</translation>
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
        <translation>Charger un VUR</translation>
    </message>
    <message>
        <source>Update World</source>
        <translation>Mettre à jour le monde</translation>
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
<context>
    <name>Vistrel::Commands</name>
    <message>
        <source>The screenshot is saved as {}.</source>
        <translation>La capture d’écran est enregistrée sous {}.</translation>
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
        <source>Save Screenshot</source>
        <translation>Enregistrer la capture d’écran</translation>
    </message>
    <message>
        <source>Capturing...</source>
        <translation>Capture en cours...</translation>
    </message>
    <message>
        <source>the first view</source>
        <translation>la première vue</translation>
    </message>
    <message>
        <source>Batch rendering stopped at &quot;{}&quot;: {}</source>
        <translation>Le rendu par lots s&apos;est arrêté à « {} » : {}</translation>
    </message>
</context>
<context>
    <name>Vistrel::File</name>
    <message>
        <source>invalid
Texture</source>
        <translation>texture
non valide</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui</name>
    <message>
        <source>[Untitled]</source>
        <translation>[Sans titre]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::About</name>
    <message>
        <source>Vistrel for SketchUp</source>
        <translation>Vistrel pour SketchUp</translation>
    </message>
    <message>
        <source>Vistrel™</source>
        <translation>Vistrel™</translation>
    </message>
    <message>
        <source>Vistrel version</source>
        <translation>Version de Vistrel</translation>
    </message>
    <message>
        <source>Renderer version</source>
        <translation>Version du moteur de rendu</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Date de compilation</translation>
    </message>
    <message>
        <source>License acknowledgement</source>
        <translation>Mentions de licence</translation>
    </message>
    <message>
        <source>Check for new version</source>
        <translation>Rechercher une nouvelle version</translation>
    </message>
    <message>
        <source>Visit download area</source>
        <translation>Aller à l’espace de téléchargement</translation>
    </message>
    <message>
        <source>User Account (Login)</source>
        <translation>Compte utilisateur (connexion)</translation>
    </message>
    <message>
        <source>User Account (Logout)</source>
        <translation>Compte utilisateur (déconnexion)</translation>
    </message>
    <message>
        <source>Send Personalized Usage Data</source>
        <translation>Envoyer des données d’utilisation personnalisées</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Contrat de licence utilisateur final</translation>
    </message>
    <message>
        <source>For more information please read our {0}</source>
        <translation>Pour en savoir plus, lisez notre {0}</translation>
    </message>
    <message>
        <source>Vistrel License</source>
        <translation>Licence Vistrel</translation>
    </message>
    <message>
        <source>About Vistrel</source>
        <translation>À propos de Vistrel</translation>
    </message>
    <message>
        <source>This build sends no usage data.</source>
        <translation>Cette version n’envoie aucune donnée d’utilisation.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::BatchRendering</name>
    <message>
        <source>Batch Rendering</source>
        <translation>Rendu par lots</translation>
    </message>
    <message>
        <source>Render Images</source>
        <translation>Rendre des images</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Select all in project</source>
        <translation>Tout sélectionner dans le projet</translation>
    </message>
    <message>
        <source>Select favorites in project</source>
        <translation>Sélectionner les favoris du projet</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::Feedback::Feedback</name>
    <message>
        <source>1. I started Vistrel with…</source>
        <translation>1. J’ai démarré Vistrel avec…</translation>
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
        <translation>Nom</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Objet</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>p. ex.</translation>
    </message>
    <message>
        <source>e.g. render image</source>
        <translation>p. ex. rendre une image</translation>
    </message>
    <message>
        <source>Sending Feedback…</source>
        <translation>Envoi des commentaires…</translation>
    </message>
    <message>
        <source>Your feedback cannot be sent from this installation: it has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What you wrote stays in this form; you can also send it to </source>
        <translation>Vos commentaires ne peuvent pas être envoyés depuis cette installation : elle n&apos;a pas d&apos;adresse pour les services web de l&apos;éditeur (le paramètre VISTREL_HOST_PRODUCTION_API désigne un hôte fictif). Ce que vous avez écrit reste dans ce formulaire ; vous pouvez aussi l&apos;envoyer à </translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::FirstTips</name>
    <message>
        <source>Welcome to Vistrel {0}</source>
        <translation>Bienvenue dans Vistrel {0}</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::GeneralSettingsView</name>
    <message>
        <source>General Settings</source>
        <translation>Paramètres généraux</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>Rendu</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Hardware Features</source>
        <translation>Fonctions matérielles</translation>
    </message>
    <message>
        <source>Auto Resolution</source>
        <translation>Résolution automatique</translation>
    </message>
    <message>
        <source>Auto Upsampling</source>
        <translation>Suréchantillonnage automatique</translation>
    </message>
    <message>
        <source>Grass/Carpet Rendering</source>
        <translation>Rendu de l’herbe et de la moquette</translation>
    </message>
    <message>
        <source>Restmode</source>
        <translation>Mode repos</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Performances</translation>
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
        <translation>Le proxy se configure dans :</translation>
    </message>
    <message>
        <source>the system&apos;s network settings (or the http_proxy and https_proxy variables)</source>
        <translation>les paramètres réseau du système (ou les variables http_proxy et https_proxy)</translation>
    </message>
    <message>
        <source>Any available Proxy configuration will be activated upon Application Startup.</source>
        <translation>Toute configuration de proxy disponible sera activée au démarrage de l’application.</translation>
    </message>
    <message>
        <source>Get notified whenever a new preview version is released</source>
        <translation>Être averti à chaque nouvelle version préliminaire</translation>
    </message>
    <message>
        <source>Show First Steps or Latest Changes Window</source>
        <translation>Afficher la fenêtre Premiers pas ou Nouveautés</translation>
    </message>
    <message>
        <source>Suppress Critical Graphics Driver Warnings</source>
        <translation>Masquer les avertissements critiques du pilote graphique</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the native window resolution will be used. This has no effect on VR or rendered export.</source>
        <translation>Réduit la résolution au besoin pour une navigation et une cadence fluides. Désactivé, la résolution de la fenêtre est utilisée. Sans effet en VR et sur les exports rendus.</translation>
    </message>
    <message>
        <source>Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. Disable in case of quality degradation.</source>
        <translation>Le suréchantillonnage s’active quand la carte graphique manque de mémoire pendant la capture. Désactivez-le si la qualité se dégrade.</translation>
    </message>
    <message>
        <source>Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or carpet keywords or are specified as grass/carpet in the Vistrel material editor.</source>
        <translation>Rend des brins d’herbe et des fibres de moquette géométriques sur les matériaux qui contiennent les mots-clés herbe ou moquette ou sont définis comme tels dans l’éditeur de matériaux Vistrel.</translation>
    </message>
    <message>
        <source>Pauses animations and improves quality when movement stops.</source>
        <translation>Met les animations en pause et améliore la qualité quand le mouvement s’arrête.</translation>
    </message>
    <message>
        <source>Language changes will be applied after restart.</source>
        <translation>Le changement de langue s’applique après un redémarrage.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ImportedTexturePath</name>
    <message>
        <source>All textures imported via the Material Library or via the Material Package (*.matpkg) will be stored within the folder.</source>
        <translation>Toutes les textures importées par la bibliothèque de matériaux ou par un paquet de matériaux (*.matpkg) sont enregistrées dans ce dossier.</translation>
    </message>
    <message>
        <source>Changes to this setting will have no effect on previously imported materials.</source>
        <translation>Ce réglage ne s’applique pas aux matériaux déjà importés.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsTextureView</name>
    <message>
        <source>Texture file</source>
        <translation>Fichier de texture</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Utiliser l’albédo</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverser</translation>
    </message>
    <message>
        <source>Explicit size</source>
        <translation>Taille explicite</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Pas d’aperçu</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::MaterialsView</name>
    <message>
        <source>Export Material Package</source>
        <translation>Exporter un paquet de matériaux</translation>
    </message>
    <message>
        <source>Import Material Package</source>
        <translation>Importer un paquet de matériaux</translation>
    </message>
    <message>
        <source>Material Package</source>
        <translation>Paquet de matériaux</translation>
    </message>
    <message>
        <source>Batch import *.matpkg...</source>
        <translation>Importer des *.matpkg par lots...</translation>
    </message>
    <message>
        <source>Vistrel Material Editor - {0}</source>
        <translation>Éditeur de matériaux Vistrel – {0}</translation>
    </message>
    <message>
        <source>A material named “{0}” already exists. Do you want to replace it?</source>
        <translation>Un matériau nommé « {0} » existe déjà. Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>Replace Existing Material?</source>
        <translation>Remplacer le matériau existant ?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conserver les deux</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Fichiers image</translation>
    </message>
    <message>
        <source>Video Texture Files</source>
        <translation>Fichiers de texture vidéo</translation>
    </message>
    <message>
        <source>All Supported Files</source>
        <translation>Tous les fichiers pris en charge</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>General purpose material.</source>
        <translation>Matériau universel.</translation>
    </message>
    <message>
        <source>Carpet fibres with the color of the surface</source>
        <translation>Fibres de moquette de la couleur de la surface</translation>
    </message>
    <message>
        <source>Adds a glossy clear top coat layer to the material, which can be used to simulate car paint.</source>
        <translation>Ajoute au matériau une couche de vernis brillante, par exemple pour une peinture de voiture.</translation>
    </message>
    <message>
        <source>Simulates materials like leaves/curtains where the direct light scatters through a single surface.</source>
        <translation>Simule des matériaux comme des feuilles ou des rideaux, à travers lesquels la lumière directe passe en une seule surface.</translation>
    </message>
    <message>
        <source>Grass blades with the color of the surface.</source>
        <translation>Brins d’herbe de la couleur de la surface.</translation>
    </message>
    <message>
        <source>Surface emits light based on material parameters.</source>
        <translation>La surface émet de la lumière selon les paramètres du matériau.</translation>
    </message>
    <message>
        <source>Transparent water surface.</source>
        <translation>Surface d’eau transparente.</translation>
    </message>
    <message>
        <source>Coal</source>
        <translation>Charbon</translation>
    </message>
    <message>
        <source>Green grass</source>
        <translation>Herbe verte</translation>
    </message>
    <message>
        <source>Desert sand</source>
        <translation>Sable du désert</translation>
    </message>
    <message>
        <source>New concrete</source>
        <translation>Béton neuf</translation>
    </message>
    <message>
        <source>Fresh snow</source>
        <translation>Neige fraîche</translation>
    </message>
    <message>
        <source>Defines pertubations of the surface normals.</source>
        <translation>Définit les perturbations des normales de la surface.</translation>
    </message>
    <message>
        <source>Allows rendering of complex surface reliefs via parallax-based depth impressions, but cannot be used with transmittant transparency.</source>
        <translation>Permet de rendre des reliefs de surface complexes par un effet de profondeur en parallaxe, mais pas avec la transparence transmissive.</translation>
    </message>
    <message>
        <source>Applies a mask to an opaque surface. Apply to achieve a black/white image-based silhouette.</source>
        <translation>Applique un masque à une surface opaque, pour obtenir une silhouette en noir et blanc à partir d’une image.</translation>
    </message>
    <message>
        <source>Allows full control over light transmittance parameters for (semi)-transparent materials.</source>
        <translation>Permet de régler entièrement la transmission de la lumière des matériaux (semi-)transparents.</translation>
    </message>
    <message>
        <source>LCD monitor</source>
        <translation>Écran LCD</translation>
    </message>
    <message>
        <source>Cloudy sky</source>
        <translation>Ciel nuageux</translation>
    </message>
    <message>
        <source>Fluorescent lamp</source>
        <translation>Lampe fluorescente</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Découpe</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Déplacement</translation>
    </message>
    <message>
        <source>Bump</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>The selected image contains an alpha channel. Do you want to use it?</source>
        <translation>L’image choisie contient un canal alpha. Voulez-vous l’utiliser ?</translation>
    </message>
    <message>
        <source>The file &quot;{0}&quot; cannot be used as a texture: it is not an image that can be read.</source>
        <translation>Le fichier « {0} » ne peut pas servir de texture : ce n&apos;est pas une image lisible.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ObjectsView</name>
    <message>
        <source>Vistrel Lights</source>
        <translation>Lumières Vistrel</translation>
    </message>
    <message>
        <source>Spot</source>
        <translation>Spot</translation>
    </message>
    <message>
        <source>Add a spotlight to the model.</source>
        <translation>Ajouter un spot au modèle.</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Add a rectangular area light to the model.</source>
        <translation>Ajouter une lumière surfacique rectangulaire au modèle.</translation>
    </message>
    <message>
        <source>Select object</source>
        <translation>Sélectionner un objet</translation>
    </message>
    <message>
        <source>Select a light, sound source or linked model to edit its properties.</source>
        <translation>Sélectionnez une lumière, une source sonore ou un modèle lié pour modifier ses propriétés.</translation>
    </message>
    <message>
        <source>Luminous Power</source>
        <translation>Flux lumineux</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Longueur</translation>
    </message>
    <message>
        <source>Luminous Intensity</source>
        <translation>Intensité lumineuse</translation>
    </message>
    <message>
        <source>Beam Angle</source>
        <translation>Angle du faisceau</translation>
    </message>
    <message>
        <source>Load IES Profile</source>
        <translation>Charger un profil IES</translation>
    </message>
    <message>
        <source>IES Profile</source>
        <translation>Profil IES</translation>
    </message>
    <message>
        <source>IES Profiles</source>
        <translation>Profils IES</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::PathField</name>
    <message>
        <source>[None]</source>
        <translation>[Aucun]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RendererSettingsView</name>
    <message>
        <source>Vistrel Window Settings</source>
        <translation>Paramètres de fenêtre de Vistrel</translation>
    </message>
    <message>
        <source>Mouse Settings</source>
        <translation>Paramètres de la souris</translation>
    </message>
    <message>
        <source>Mouse Speed</source>
        <translation>Vitesse de la souris</translation>
    </message>
    <message>
        <source>Adjusts the speed of the mouse movement.</source>
        <translation>Règle la vitesse des mouvements de la souris.</translation>
    </message>
    <message>
        <source>Mouse Smoothing</source>
        <translation>Lissage de la souris</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of mouse-controlled camera rotation.</source>
        <translation>Règle le lissage de la rotation de la caméra à la souris.</translation>
    </message>
    <message>
        <source>Invert Mouse X-Axis</source>
        <translation>Inverser l’axe X de la souris</translation>
    </message>
    <message>
        <source>Inverts left/right movement when you look around with the mouse.</source>
        <translation>Inverse le mouvement gauche-droite quand vous regardez autour de vous avec la souris.</translation>
    </message>
    <message>
        <source>Invert Mouse Y-Axis</source>
        <translation>Inverser l’axe Y de la souris</translation>
    </message>
    <message>
        <source>Inverts up/down movement when you look around with the mouse.</source>
        <translation>Inverse le mouvement haut-bas quand vous regardez autour de vous avec la souris.</translation>
    </message>
    <message>
        <source>Invert Gamepad Y-Axis</source>
        <translation>Inverser l’axe Y de la manette</translation>
    </message>
    <message>
        <source>Inverts up/down when you look around with the gamepad.</source>
        <translation>Inverse le haut et le bas quand vous regardez autour de vous avec la manette.</translation>
    </message>
    <message>
        <source>Invert SpaceMouse</source>
        <translation>Inverser la SpaceMouse</translation>
    </message>
    <message>
        <source>Movement Speed</source>
        <translation>Vitesse de déplacement</translation>
    </message>
    <message>
        <source>Adjusts the movement speed of the camera.</source>
        <translation>Règle la vitesse de déplacement de la caméra.</translation>
    </message>
    <message>
        <source>Movement Smoothing</source>
        <translation>Lissage du mouvement</translation>
    </message>
    <message>
        <source>Adjusts the smoothing of camera movement (translation) during Fly mode.</source>
        <translation>Règle le lissage du déplacement (translation) de la caméra en mode vol.</translation>
    </message>
    <message>
        <source>Height Reference</source>
        <translation>Référence de hauteur</translation>
    </message>
    <message>
        <source>Spectator Height</source>
        <translation>Hauteur de l’observateur</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s height. The average US woman is 1.63m tall. The average US man is 1.76m tall.</source>
        <translation>Change la hauteur des yeux de l’observateur virtuel. Aux États-Unis, une femme mesure en moyenne 1,63 m, un homme 1,76 m.</translation>
    </message>
    <message>
        <source>Spectator Width</source>
        <translation>Largeur de l’observateur</translation>
    </message>
    <message>
        <source>Changes the virtual viewer&apos;s width. Reduce the value if you need to walk though tight spots.</source>
        <translation>Change la largeur de l’observateur virtuel. Réduisez la valeur pour passer dans des endroits étroits.</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>Screenshot Hotkey</source>
        <translation>Touche de capture d’écran</translation>
    </message>
    <message>
        <source>[None]</source>
        <translation>[Aucun]</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Choose a hotkey which triggers a rendering of an image when you press it. Combinations like CTRL + ALT + S are possible. To disable the hotkey, press Clear.</source>
        <translation>Choisissez une touche qui lance le rendu d’une image. Des combinaisons comme CTRL + ALT + S sont possibles. Pour désactiver la touche, appuyez sur Effacer.</translation>
    </message>
    <message>
        <source>Register Hotkey Without Modifier</source>
        <translation>Enregistrer la touche sans touche de modification</translation>
    </message>
    <message>
        <source>You did not choose a modifier key.

Modifier Keys include: Ctrl, Alt, Shift etc. and combinations thereof. Not using a modifier key might prevent you from using your keyboard in a normal way.

It&apos;s recommended to choose a hot key with a modifier, e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can&apos;t be selected without modifier characters.

Do you want to proceed anyway?</source>
        <translation>Vous n’avez pas choisi de touche de modification.

Les touches de modification sont Ctrl, Alt, Maj, etc. et leurs combinaisons. Sans elles, vous risquez de ne plus pouvoir utiliser votre clavier normalement.

Nous recommandons une touche avec modification, par exemple MAJ + F11. Les touches spéciales comme ENTRÉE ou ÉCHAP ne peuvent pas être choisies sans touche de modification.

Voulez-vous continuer quand même ?</translation>
    </message>
    <message>
        <source>[Press a key]</source>
        <translation>[Appuyez sur une touche]</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::ViewManagementView</name>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Créer une vue</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>Modifier la vue</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestion des vues</translation>
    </message>
    <message>
        <source>No favorites available</source>
        <translation>Aucun favori</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Groupe</translation>
    </message>
    <message>
        <source>No views available</source>
        <translation>Aucune vue</translation>
    </message>
    <message>
        <source>CAD View Name</source>
        <translation>Nom de la vue CAO</translation>
    </message>
    <message>
        <source>Linked Visual Preset</source>
        <translation>Préréglage visuel associé</translation>
    </message>
    <message>
        <source>No Preset is linked. The view will track the current Visual Settings.</source>
        <translation>Aucun préréglage associé. La vue suit les paramètres visuels actuels.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Veuillez saisir un nom</translation>
    </message>
    <message>
        <source>Name already exists</source>
        <translation>Ce nom existe déjà</translation>
    </message>
    <message>
        <source>Unsaved View Changes</source>
        <translation>Modifications de vue non enregistrées</translation>
    </message>
    <message>
        <source>There are unsaved changes to the current view.
Do you want to save them?</source>
        <translation>La vue actuelle a des modifications non enregistrées.
Voulez-vous les enregistrer ?</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsItem</name>
    <message>
        <source>Custom Preset</source>
        <translation>Préréglage personnalisé</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Please enter a name</source>
        <translation>Veuillez saisir un nom</translation>
    </message>
    <message>
        <source>Preset name already exists</source>
        <translation>Ce nom de préréglage existe déjà</translation>
    </message>
    <message>
        <source>Press ENTER to confirm</source>
        <translation>Appuyez sur ENTRÉE pour confirmer</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::VisualSettingsView</name>
    <message>
        <source>All compatible skybox formats</source>
        <translation>Tous les formats de skybox compatibles</translation>
    </message>
    <message>
        <source>HDR Cross format</source>
        <translation>Format croix HDR</translation>
    </message>
    <message>
        <source>Image in Long/Lat format</source>
        <translation>Image au format longitude/latitude</translation>
    </message>
    <message>
        <source>Disables texture rendering. Makes your visualization look like its made out of paper.</source>
        <translation>Désactive les textures. Votre visualisation semble faite de papier.</translation>
    </message>
    <message>
        <source>Makes the rendering look like polystyrol. The sunlight scatters through thin geometry.</source>
        <translation>Donne au rendu l’aspect du polystyrène. La lumière du soleil traverse la géométrie fine.</translation>
    </message>
    <message>
        <source>Displays how much light is hitting each surface as a heatmap.</source>
        <translation>Affiche en carte de chaleur la quantité de lumière reçue par chaque surface.</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Choose the image and video resolution in pixels. Maximum capture resolution is 8192x8192.</source>
        <translation>Choisissez la résolution des images et des vidéos en pixels. La résolution de capture maximale est de 8192x8192.</translation>
    </message>
    <message>
        <source>JPEG Image</source>
        <translation>Image JPEG</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Dupliquer</translation>
    </message>
    <message>
        <source>Save as file...</source>
        <translation>Enregistrer dans un fichier...</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Rétablir la valeur par défaut</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Visual Settings Preset</source>
        <translation>Préréglage visuel</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>All Supported Formats</source>
        <translation>Tous les formats pris en charge</translation>
    </message>
    <message>
        <source>Legacy Settings</source>
        <translation>Anciens paramètres</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Loading skybox from file</source>
        <translation>Chargement de la skybox depuis un fichier</translation>
    </message>
    <message>
        <source>Vistrel was unable to load this file.
Make sure you use an image file with the aspect ratio either 4:3, 3:4 or 2:1.</source>
        <translation>Vistrel n’a pas pu charger ce fichier.
Utilisez une image au format 4:3, 3:4 ou 2:1.</translation>
    </message>
    <message>
        <source>Go to knowledge base</source>
        <translation>Aller à la base de connaissances</translation>
    </message>
    <message>
        <source>Vistrel was unable to load skybox file {0}.
Perhaps the installation&apos;s resources are missing.</source>
        <translation>Vistrel n’a pas pu charger le fichier de skybox {0}.
Des fichiers de l’installation manquent peut-être.</translation>
    </message>
    <message>
        <source>Aspect Ratio: {0:F2}</source>
        <translation>Format d’image : {0:F2}</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Préréglage personnalisé</translation>
    </message>
</context>
<context>
    <name>Vistrel::SearchBox</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
</context>
<context>
    <name>Vistrel::Sketchup::Plugin::Commands</name>
    <message>
        <source>An error occurred during the upload, please try again later.</source>
        <translation>Une erreur s’est produite pendant l’envoi. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>The panorama is saved as {}. The Manage Uploads window lists it.</source>
        <translation>Le panorama est enregistré sous {}. La fenêtre « Gérer les envois » le répertorie.</translation>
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
        <translation>Version autonome Web</translation>
    </message>
    <message>
        <source>Uploading…</source>
        <translation>Envoi en cours…</translation>
    </message>
</context>
<context>
    <name>Vistrel::UserAccountsLoginWindow</name>
    <message>
        <source>Forgot your password? Reset it {0}.</source>
        <translation>Mot de passe oublié ? Réinitialisez-le {0}.</translation>
    </message>
</context>
<context>
    <name>Vistrel::Value</name>
    <message>
        <source>Reset to Default</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Définir la valeur</translation>
    </message>
</context>
<context>
    <name>VisualSettingsView</name>
    <message>
        <source>Desert</source>
        <translation>Désert</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Forêt</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Montagnes</translation>
    </message>
    <message>
        <source>Construction Site</source>
        <translation>Chantier</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>Urban</source>
        <translation>Urbain</translation>
    </message>
    <message>
        <source>White Cubes</source>
        <translation>Cubes blancs</translation>
    </message>
    <message>
        <source>White Ground</source>
        <translation>Sol blanc</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Qualité du rendu</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>Brouillon</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ultra</translation>
    </message>
    <message>
        <source>Adjusts the complexity of light calculations and various other techniques. Results in a higher quality image but may impact performance.</source>
        <translation>Règle la complexité des calculs de lumière et d’autres techniques. Donne une image de meilleure qualité mais peut réduire les performances.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Atmosphere</source>
        <translation>Atmosphère</translation>
    </message>
    <message>
        <source>The preset to be used for the horizon plate (if any) or a custom skybox.</source>
        <translation>Le préréglage de la plaque d’horizon (s’il y en a une) ou une skybox personnalisée.</translation>
    </message>
    <message>
        <source>Load Skybox from File</source>
        <translation>Charger une skybox depuis un fichier</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation>Ciel</translation>
    </message>
    <message>
        <source>Default Folder</source>
        <translation>Dossier par défaut</translation>
    </message>
    <message>
        <source>Select output directory</source>
        <translation>Choisir le dossier de sortie</translation>
    </message>
    <message>
        <source>Rendered images will be saved to this folder by default. If you do not choose a folder, they will be saved to your Pictures folder.</source>
        <translation>Les images rendues sont enregistrées par défaut dans ce dossier. Sans dossier choisi, elles vont dans votre dossier Images.</translation>
    </message>
    <message>
        <source>A higher compression quality increases the file size but reduces compression artifacts in the video. The export time is unaffected by this setting.</source>
        <translation>Une qualité de compression plus élevée augmente la taille du fichier mais réduit les artefacts de compression de la vidéo. La durée d’exportation n’en dépend pas.</translation>
    </message>
    <message>
        <source>The “Lossless” option will export your video as a series of images. To export a video file, please select “Maximum” or lower.</source>
        <translation>L’option « Sans perte » exporte votre vidéo en série d’images. Pour un fichier vidéo, choisissez « Maximale » ou moins.</translation>
    </message>
    <message>
        <source>Frames per Second. Takes proportionally longer to render, higher values yield a smoother video.</source>
        <translation>Images par seconde. Le rendu dure d’autant plus longtemps ; des valeurs plus élevées donnent une vidéo plus fluide.</translation>
    </message>
    <message>
        <source>The panorama resolution: Low: 2000x4000 px; Normal: 4000x8000 px; High: 8000x16000 px;</source>
        <translation>La résolution du panorama : Basse : 2000x4000 px ; Normale : 4000x8000 px ; Haute : 8000x16000 px ;</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Visual Settings</source>
        <translation>Paramètres visuels</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Create Preset</source>
        <translation>Créer un préréglage</translation>
    </message>
    <message>
        <source>Custom Preset</source>
        <translation>Préréglage personnalisé</translation>
    </message>
    <message>
        <source>A higher value means more clouds.</source>
        <translation>Une valeur plus élevée signifie plus de nuages.</translation>
    </message>
    <message>
        <source>Adjusts the horizontal field of view. Can be used as a zoom function (disabled in VR and orthographic projection).</source>
        <translation>Ajuste le champ de vision horizontal. Peut servir de zoom (désactivé en RV et en projection orthographique).</translation>
    </message>
    <message>
        <source>Adjusts the moon and star brightness to increase their visibility and the amount of light in night scenes.</source>
        <translation>Ajuste la luminosité de la lune et des étoiles pour accroître leur visibilité et la lumière des scènes de nuit.</translation>
    </message>
    <message>
        <source>Allows to control the intensity of colors in the image.</source>
        <translation>Permet de régler l&apos;intensité des couleurs de l&apos;image.</translation>
    </message>
    <message>
        <source>Ambient Brightness</source>
        <translation>Luminosité ambiante</translation>
    </message>
    <message>
        <source>Applies the viewport aspect ratio to render exports.</source>
        <translation>Applique le rapport d&apos;aspect de la fenêtre d&apos;affichage aux exports rendus.</translation>
    </message>
    <message>
        <source>Artificial Light Brightness</source>
        <translation>Luminosité des lumières artificielles</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Contraste automatique</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>Exposition automatique</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>Mise au point automatique</translation>
    </message>
    <message>
        <source>Automatic Naming</source>
        <translation>Nommage automatique</translation>
    </message>
    <message>
        <source>Automatic Scale</source>
        <translation>Échelle automatique</translation>
    </message>
    <message>
        <source>Automatically sets the exposure brightness.</source>
        <translation>Règle automatiquement la luminosité de l&apos;exposition.</translation>
    </message>
    <message>
        <source>Automatically sets the focal point to the object at the center of the view (disabled in orthographic projection).</source>
        <translation>Place automatiquement le point focal sur l&apos;objet au centre de la vue (désactivé en projection orthographique).</translation>
    </message>
    <message>
        <source>Bloom</source>
        <translation>Halo lumineux</translation>
    </message>
    <message>
        <source>BluRay</source>
        <translation>Blu-ray</translation>
    </message>
    <message>
        <source>Brightest Point as Sun Direction</source>
        <translation>Point le plus lumineux comme direction du soleil</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Can be useful for brightening indoor lighting at daylight. Compensates for multi-bounce lighting by adding atmospheric brightness instead.</source>
        <translation>Peut éclaircir l&apos;éclairage intérieur en plein jour. Compense les rebonds multiples de la lumière en ajoutant de la luminosité atmosphérique.</translation>
    </message>
    <message>
        <source>Changes brightness of all the artificial light sources. Brightness of the sun and emissive objects is not influenced.</source>
        <translation>Modifie la luminosité de toutes les sources de lumière artificielle. La luminosité du soleil et des objets émissifs n&apos;est pas modifiée.</translation>
    </message>
    <message>
        <source>Chromatic Aberration</source>
        <translation>Aberration chromatique</translation>
    </message>
    <message>
        <source>Cirrus Amount</source>
        <translation>Quantité de cirrus</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Dégagé</translation>
    </message>
    <message>
        <source>Clouds</source>
        <translation>Nuages</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Température de couleur</translation>
    </message>
    <message>
        <source>Compression Quality</source>
        <translation>Qualité de compression</translation>
    </message>
    <message>
        <source>Contrails</source>
        <translation>Traînées de condensation</translation>
    </message>
    <message>
        <source>Controls the amount of airplane contrails visible in the sky.</source>
        <translation>Règle la quantité de traînées d&apos;avions visibles dans le ciel.</translation>
    </message>
    <message>
        <source>Controls the amount of high-altitude cirrus clouds.</source>
        <translation>Règle la quantité de cirrus de haute altitude.</translation>
    </message>
    <message>
        <source>Controls the cloud variety in space and shape.</source>
        <translation>Règle la variété des nuages dans l&apos;espace et la forme.</translation>
    </message>
    <message>
        <source>Controls the sharpness of the shadows caused by both sun and moon.</source>
        <translation>Règle la netteté des ombres du soleil et de la lune.</translation>
    </message>
    <message>
        <source>Controls the visibility of fog and therefore the sun rays scattering through it (disabled in VR).</source>
        <translation>Règle la visibilité du brouillard et donc des rayons du soleil qui s&apos;y diffusent (désactivé en RV).</translation>
    </message>
    <message>
        <source>Corrections</source>
        <translation>Corrections</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densité</translation>
    </message>
    <message>
        <source>Depth Range</source>
        <translation>Plage de profondeur</translation>
    </message>
    <message>
        <source>Depth of Field</source>
        <translation>Profondeur de champ</translation>
    </message>
    <message>
        <source>Determines how much light is transmitted through geometry.</source>
        <translation>Détermine la quantité de lumière transmise à travers la géométrie.</translation>
    </message>
    <message>
        <source>Determines the amount of outshining for bright objects and lights (disabled in VR).</source>
        <translation>Détermine l&apos;intensité du halo des objets lumineux et des lumières (désactivé en RV).</translation>
    </message>
    <message>
        <source>Determines the intensity and number of light reflections on the lens (disabled in VR).</source>
        <translation>Détermine l&apos;intensité et le nombre de reflets de lumière sur l&apos;objectif (désactivé en RV).</translation>
    </message>
    <message>
        <source>Determines the thickness of the outlines.</source>
        <translation>Détermine l&apos;épaisseur des contours.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Angle de direction</translation>
    </message>
    <message>
        <source>Direction from where the wind originates.</source>
        <translation>Direction d&apos;où vient le vent.</translation>
    </message>
    <message>
        <source>Displays a white background without changing the scene&apos;s lighting or reflections.</source>
        <translation>Affiche un fond blanc sans modifier l&apos;éclairage ni les reflets de la scène.</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Enables automatic adjustment of the image histogram for an optimal contrast range.</source>
        <translation>Ajuste automatiquement l&apos;histogramme de l&apos;image pour une plage de contraste optimale.</translation>
    </message>
    <message>
        <source>Export Object-ID, Material-ID, Depth Channel and Alpha Channel</source>
        <translation>Exporter l&apos;ID d&apos;objet, l&apos;ID de matériau, le canal de profondeur et le canal alpha</translation>
    </message>
    <message>
        <source>Exports separate images for easy composition. The background (sky) in the rendered layers is always black.</source>
        <translation>Exporte des images séparées pour faciliter la composition. Le fond (ciel) des calques rendus est toujours noir.</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Field of View</source>
        <translation>Champ de vision</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>Format de fichier</translation>
    </message>
    <message>
        <source>Focal Point</source>
        <translation>Point focal</translation>
    </message>
    <message>
        <source>Fog</source>
        <translation>Brouillard</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Images par seconde</translation>
    </message>
    <message>
        <source>Full HD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Horizon</source>
        <translation>Horizon</translation>
    </message>
    <message>
        <source>Illumination</source>
        <translation>Éclairage</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>JPEG Image (*.jpg)</source>
        <translation>Image JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Lens Flare</source>
        <translation>Reflets d&apos;objectif</translation>
    </message>
    <message>
        <source>Light View</source>
        <translation>Vue de la lumière</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sans perte</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Basse</translation>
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
        <translation>Mode</translation>
    </message>
    <message>
        <source>Moon Size</source>
        <translation>Taille de la lune</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Flou de mouvement</translation>
    </message>
    <message>
        <source>Night Sky Brightness</source>
        <translation>Luminosité du ciel nocturne</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normalize the average brightness to the value set below.</source>
        <translation>Normaliser la luminosité moyenne à la valeur définie ci-dessous.</translation>
    </message>
    <message>
        <source>OpenEXR (*.exr)</source>
        <translation>Image OpenEXR (*.exr)</translation>
    </message>
    <message>
        <source>Orthographic</source>
        <translation>Orthographique</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Contours</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Panorama</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Perspective</translation>
    </message>
    <message>
        <source>Polystyrol</source>
        <translation>Polystyrène</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Image PNG (*.png)</translation>
    </message>
    <message>
        <source>Project-wide wind intensity affecting the water, vegetation and clouds.</source>
        <translation>Intensité du vent pour tout le projet, agissant sur l&apos;eau, la végétation et les nuages.</translation>
    </message>
    <message>
        <source>Projection</source>
        <translation>Projection</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Scales the visibility of bright image regions to partially increase or decrease the image contrast.</source>
        <translation>Ajuste la visibilité des zones claires de l&apos;image pour augmenter ou réduire en partie le contraste.</translation>
    </message>
    <message>
        <source>Scales the visibility of dark image regions to partially increase or decrease the image contrast.</source>
        <translation>Ajuste la visibilité des zones sombres de l&apos;image pour augmenter ou réduire en partie le contraste.</translation>
    </message>
    <message>
        <source>Selects the projection mode (disabled for VR, Synchronized Views and the Video Editor, perspective projection only).</source>
        <translation>Choisit le mode de projection (désactivé en RV, pour les vues synchronisées et l&apos;éditeur vidéo, perspective seulement).</translation>
    </message>
    <message>
        <source>Sets the Color temperature in Kelvin.</source>
        <translation>Règle la température de couleur en kelvins.</translation>
    </message>
    <message>
        <source>Sets the desired brightness. If Auto Exposure is enabled, this is the target image brightness.</source>
        <translation>Règle la luminosité souhaitée. Avec l&apos;exposition automatique, c&apos;est la luminosité visée de l&apos;image.</translation>
    </message>
    <message>
        <source>Shadow Sharpness</source>
        <translation>Netteté des ombres</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Simulates a color shift caused by optical dispersion. Slightly decreases image sharpness.</source>
        <translation>Simule un décalage de couleur dû à la dispersion optique. Réduit légèrement la netteté de l&apos;image.</translation>
    </message>
    <message>
        <source>Simulates a keyhole effect filter. This results in a darkening towards the image corners.</source>
        <translation>Simule un filtre d&apos;effet trou de serrure. Les coins de l&apos;image s&apos;assombrissent.</translation>
    </message>
    <message>
        <source>Simulates blur caused by the length of time the camera shutter is open, multiplied by motion (disabled in VR).</source>
        <translation>Simule le flou dû au temps d&apos;ouverture de l&apos;obturateur, multiplié par le mouvement (désactivé en RV).</translation>
    </message>
    <message>
        <source>Skybox</source>
        <translation>Skybox (boîte de ciel)</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Specifies the rotation of the horizon background.</source>
        <translation>Définit la rotation de l&apos;arrière-plan de l&apos;horizon.</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Sun Brightness</source>
        <translation>Luminosité du soleil</translation>
    </message>
    <message>
        <source>Targa File (*.tga)</source>
        <translation>Fichier Targa (*.tga)</translation>
    </message>
    <message>
        <source>The amount of blurriness for objects located at the near and far side of the focal point (disabled in VR and orthographic projection).</source>
        <translation>Le flou des objets situés en deçà et au-delà du point focal (désactivé en RV et en projection orthographique).</translation>
    </message>
    <message>
        <source>The average brightness value of the skybox.</source>
        <translation>La luminosité moyenne de la skybox.</translation>
    </message>
    <message>
        <source>The distance at which objects appear sharp (disabled in orthographic projection).</source>
        <translation>La distance à laquelle les objets sont nets (désactivé en projection orthographique).</translation>
    </message>
    <message>
        <source>The height at which the fog dissipates.</source>
        <translation>La hauteur à laquelle le brouillard se dissipe.</translation>
    </message>
    <message>
        <source>The latitude cloud offset.</source>
        <translation>Le décalage des nuages en latitude.</translation>
    </message>
    <message>
        <source>The longitude cloud offset.</source>
        <translation>Le décalage des nuages en longitude.</translation>
    </message>
    <message>
        <source>The maximum Light View intensity (red).</source>
        <translation>L&apos;intensité maximale de la vue de la lumière (rouge).</translation>
    </message>
    <message>
        <source>The maximum distance from the camera that is encoded as black in the depth image.</source>
        <translation>La distance maximale à la caméra codée en noir dans l&apos;image de profondeur.</translation>
    </message>
    <message>
        <source>The minimum Light View intensity (blue).</source>
        <translation>L&apos;intensité minimale de la vue de la lumière (bleu).</translation>
    </message>
    <message>
        <source>The size of the moon in the sky. 100% equals the real moon size.</source>
        <translation>La taille de la lune dans le ciel. 100 % correspond à sa taille réelle.</translation>
    </message>
    <message>
        <source>This value regulates the brightness of the sun and affects the contrast of the sun shadows.</source>
        <translation>Cette valeur règle la luminosité du soleil et influe sur le contraste des ombres solaires.</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>Two-Point</source>
        <translation>Deux points</translation>
    </message>
    <message>
        <source>Ultra HD</source>
        <translation>Ultra HD</translation>
    </message>
    <message>
        <source>Use Viewport Aspect Ratio</source>
        <translation>Utiliser le rapport d&apos;aspect de la fenêtre</translation>
    </message>
    <message>
        <source>Variety</source>
        <translation>Variété</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Vignettage</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>When active, the sun position is fixed to the brightest point on the skybox. This should align the sun light source in Vistrel with the sun direction in your skybox.</source>
        <translation>Si actif, le soleil est placé au point le plus lumineux de la skybox. La lumière solaire de Vistrel suit ainsi la direction du soleil de votre skybox.</translation>
    </message>
    <message>
        <source>When enabled, the default folder is used when rendering images; file name includes a timestamp.</source>
        <translation>Si activé, les images rendues vont dans le dossier par défaut ; le nom du fichier contient un horodatage.</translation>
    </message>
    <message>
        <source>White Background</source>
        <translation>Fond blanc</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Wind</source>
        <translation>Vent</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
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
        <translation>Enregistrer la capture d&apos;écran</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Panorama</source>
        <translation>Enregistrer le panorama</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Standalone</source>
        <translation>Enregistrer la version autonome</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Load VUR</source>
        <translation>Charger VUR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Update World</source>
        <translation>Mettre à jour le monde</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Exporting Images...</source>
        <translation>Exportation des images...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Select output directory</source>
        <translation>Choisir le dossier de sortie</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Capturing...</source>
        <translation>Capture en cours...</translation>
    </message>
</context>
<context>
    <name>UploadManagementView</name>
    <message>
        <source>Uploads need the maker&apos;s web services, and this installation has no address for them (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host): nothing can be uploaded or listed from the cloud. Set the services&apos; address and start Vistrel again.</source>
        <translation>Les envois ont besoin des services web de l&apos;éditeur, et cette installation n&apos;a pas d&apos;adresse pour eux (le paramètre VISTREL_HOST_PRODUCTION_API désigne un hôte fictif) : rien ne peut être envoyé vers le cloud ni listé depuis celui-ci. Définissez l&apos;adresse des services et redémarrez Vistrel.</translation>
    </message>
    <message>
        <source>Manage Uploads</source>
        <translation>Gérer les envois</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Grouper par</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projet</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>View panorama in browser</source>
        <translation>Voir le panorama dans le navigateur</translation>
    </message>
    <message>
        <source>Upload panorama to cloud</source>
        <translation>Envoyer le panorama dans le cloud</translation>
    </message>
    <message>
        <source>Fly to panorama position</source>
        <translation>Voler jusqu’à la position du panorama</translation>
    </message>
    <message>
        <source>Remove panorama from cloud …</source>
        <translation>Retirer le panorama du cloud …</translation>
    </message>
    <message>
        <source>Delete panorama ...</source>
        <translation>Supprimer le panorama ...</translation>
    </message>
    <message>
        <source>Do more ...</source>
        <translation>Plus ...</translation>
    </message>
    <message>
        <source>Panoramas</source>
        <translation>Panoramas</translation>
    </message>
    <message>
        <source>Web Standalones</source>
        <translation>Versions autonomes Web</translation>
    </message>
</context>
<context>
    <name>Vistrel::Gui::RenderViewMenu</name>
    <message>
        <source>Standard Views</source>
        <translation>Vues standard</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Dessus</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Réinitialiser le soleil</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Marcher / Voler</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Capture d’écran</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Feedback</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Thank you for your Feedback</source>
        <translation>Merci pour vos commentaires</translation>
    </message>
    <message>
        <source>Your feedback was successfully submitted. The Customer Service team will take care of your request and get back to you.</source>
        <translation>Vos commentaires ont bien été envoyés. Notre service client traitera votre demande et vous répondra.</translation>
    </message>
    <message>
        <source>Feel free to close this window</source>
        <translation>Vous pouvez fermer cette fenêtre</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Base de connaissances</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Questions fréquentes</translation>
    </message>
    <message>
        <source>Include Logfiles</source>
        <translation>Joindre les fichiers journaux</translation>
    </message>
    <message>
        <source>Describe your issue</source>
        <translation>Décrivez votre problème</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
</context>
<context>
    <name>FirstTips</name>
    <message>
        <source>How To Get Started</source>
        <translation>Pour bien commencer</translation>
    </message>
    <message>
        <source>First Steps</source>
        <translation>Premiers pas</translation>
    </message>
    <message>
        <source>Open the Vistrel toolbar</source>
        <translation>Ouvrir la barre d’outils Vistrel</translation>
    </message>
    <message>
        <source>Right click the tool area and open the Vistrel toolbar.</source>
        <translation>Cliquez avec le bouton droit sur la zone d’outils et ouvrez la barre d’outils Vistrel.</translation>
    </message>
    <message>
        <source>Start Vistrel</source>
        <translation>Démarrer Vistrel</translation>
    </message>
    <message>
        <source>Click the Start button to open the Vistrel Render Window.</source>
        <translation>Cliquez sur Démarrer pour ouvrir la fenêtre de rendu de Vistrel.</translation>
    </message>
    <message>
        <source>Starting point</source>
        <translation>Point de départ</translation>
    </message>
    <message>
        <source>In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed.</source>
        <translation>Dans la fenêtre de rendu, vous commencez en mode d’accueil. La barre d’outils peut être repliée.</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Marcher / Voler</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Tourner</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbite</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Heure du jour</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Ne plus afficher</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>In the host&apos;s window, the Vistrel toolbar lies below the menu bar; its commands are also in the Extensions menu, under Vistrel.</source>
        <translation>Dans la fenêtre de l&apos;hôte, la barre d&apos;outils Vistrel se trouve sous la barre de menus ; ses commandes sont aussi dans le menu Extensions, sous Vistrel.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Espace&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainViewHelp</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Home Mode</source>
        <translation>Mode d&apos;accueil</translation>
    </message>
    <message>
        <source>View Management</source>
        <translation>Gestion des vues</translation>
    </message>
    <message>
        <source>Mode Specific Controls</source>
        <translation>Commandes propres au mode</translation>
    </message>
    <message>
        <source>Previous / Next Favorite View</source>
        <translation>Vue favorite précédente / suivante</translation>
    </message>
    <message>
        <source>Create View</source>
        <translation>Créer une vue</translation>
    </message>
    <message>
        <source>Use the &quot;Create View&quot; button to create a view that captures Vistrel&apos;s current camera position and orientation.</source>
        <translation>Utilisez le bouton « Créer une vue » pour créer une vue qui garde la position et l&apos;orientation actuelles de la caméra de Vistrel.</translation>
    </message>
    <message>
        <source>Favorite Views</source>
        <translation>Vues favorites</translation>
    </message>
    <message>
        <source>Favorite views can be selected all at once in the Batch Rendering dialog. They can also be switched between in Exe Standalones.</source>
        <translation>Les vues favorites peuvent être toutes sélectionnées d&apos;un coup dans la boîte Rendu par lots. On peut aussi passer de l&apos;une à l&apos;autre dans les exécutables autonomes.</translation>
    </message>
    <message>
        <source>Link Presets</source>
        <translation>Lier des préréglages</translation>
    </message>
    <message>
        <source>Each view can be linked to a Preset from the Visual Settings window. This makes it easy to reproduce a rendered image at a later date.</source>
        <translation>Chaque vue peut être liée à un préréglage de la fenêtre Réglages visuels. Il est ainsi facile de reproduire plus tard une image rendue.</translation>
    </message>
    <message>
        <source>Walk-through</source>
        <translation>Visite</translation>
    </message>
    <message>
        <source>Collapse the toolbar with the arrow icon to present your project without distracting elements.</source>
        <translation>Repliez la barre d&apos;outils avec l&apos;icône de flèche pour présenter votre projet sans éléments gênants.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Se déplacer</translation>
    </message>
    <message>
        <source>Fly Up / Down</source>
        <translation>Voler vers le haut / le bas</translation>
    </message>
    <message>
        <source>Walk / Fly</source>
        <translation>Marcher / Voler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Space&lt;/b&gt;</source>
        <translation>&lt;b&gt;Espace&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Pivoter</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbiter</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Décaler</translation>
    </message>
    <message>
        <source>Teleport</source>
        <translation>Téléporter</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Heure du jour</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Fermer la fenêtre</translation>
    </message>
    <message>
        <source>&lt;b&gt;Esc&lt;/b&gt;</source>
        <translation>&lt;b&gt;Échap&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Move Fast</source>
        <translation>Se déplacer vite</translation>
    </message>
    <message>
        <source>Move Faster</source>
        <translation>Se déplacer plus vite</translation>
    </message>
    <message>
        <source>&lt;b&gt;Ctrl&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ctrl&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Standard Views</source>
        <translation>Vues standard</translation>
    </message>
    <message>
        <source>Solar Angle</source>
        <translation>Angle solaire</translation>
    </message>
    <message>
        <source>Solar Rotation</source>
        <translation>Rotation solaire</translation>
    </message>
    <message>
        <source>Reset Sun</source>
        <translation>Réinitialiser le soleil</translation>
    </message>
    <message>
        <source>&lt;b&gt;Home&lt;/b&gt;</source>
        <translation>&lt;b&gt;Origine&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>Menu contextuel</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Application Modes</source>
        <translation>Modes de l&apos;application</translation>
    </message>
    <message>
        <source>Changing the mode will open up a side panel providing contextual functionality.</source>
        <translation>Changer de mode ouvre un panneau latéral aux fonctions adaptées.</translation>
    </message>
    <message>
        <source>Toggles</source>
        <translation>Bascules</translation>
    </message>
    <message>
        <source>The toggle buttons are context sensitive. Some of them will be disabled in certain application modes.</source>
        <translation>Les boutons bascules dépendent du contexte. Certains sont désactivés dans certains modes de l&apos;application.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>The settings allow you to change the preferences for the renderer window or for its currently displayed image.</source>
        <translation>Les réglages permettent de modifier les préférences de la fenêtre de rendu ou de l&apos;image affichée.</translation>
    </message>
    <message>
        <source>Get Help</source>
        <translation>Obtenir de l&apos;aide</translation>
    </message>
    <message>
        <source>Side Panel</source>
        <translation>Panneau latéral</translation>
    </message>
    <message>
        <source>You can always enable the help by clicking on the upper right corner of the toolbar or with the {0} key.</source>
        <translation>Vous pouvez toujours afficher l&apos;aide en cliquant dans le coin supérieur droit de la barre d&apos;outils ou avec la touche {0}.</translation>
    </message>
    <message>
        <source>Knowledge Base</source>
        <translation>Base de connaissances</translation>
    </message>
    <message>
        <source>Visit our {0} to learn more about Vistrel functions.</source>
        <translation>Consultez notre {0} pour en savoir plus sur les fonctions de Vistrel.</translation>
    </message>
    <message>
        <source>Community</source>
        <translation>Communauté</translation>
    </message>
    <message>
        <source>Visit our {0} to get more information or to take advantage of the shared knowledge of power users.</source>
        <translation>Rejoignez notre {0} pour en savoir plus ou profiter des connaissances des utilisateurs expérimentés.</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espace</translation>
    </message>
</context>
<context>
    <name>MaterialsView</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Vistrel Material Editor</source>
        <translation>Éditeur de matériaux Vistrel</translation>
    </message>
    <message>
        <source>Select a material to edit it.</source>
        <translation>Sélectionnez un matériau pour le modifier.</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Self-Illumination</source>
        <translation>Auto-illumination</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Luminance</translation>
    </message>
    <message>
        <source>cd/m²</source>
        <translation>cd/m²</translation>
    </message>
    <message>
        <source>The color of the emitted light. Try to select a color similair to the material&apos;s albedo color.</source>
        <translation>La couleur de la lumière émise. Choisissez de préférence une couleur proche de la couleur d&apos;albédo du matériau.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Carpet Settings</source>
        <translation>Réglages du tapis</translation>
    </message>
    <message>
        <source>Controls the maximum height of the carpet fibers, the density increases with the height.</source>
        <translation>Règle la hauteur maximale des fibres du tapis ; la densité augmente avec la hauteur.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Controls the variation of the carpet fibres regarding height and size.</source>
        <translation>Règle la variation des fibres du tapis en hauteur et en taille.</translation>
    </message>
    <message>
        <source>Height Variation</source>
        <translation>Variation de hauteur</translation>
    </message>
    <message>
        <source>Grass Settings</source>
        <translation>Réglages de l&apos;herbe</translation>
    </message>
    <message>
        <source>Controls the maximum height of the grass blades, the density increases with the height.</source>
        <translation>Règle la hauteur maximale des brins d&apos;herbe ; la densité augmente avec la hauteur.</translation>
    </message>
    <message>
        <source>Controls the variation of the grass blades regarding height and size.</source>
        <translation>Règle la variation des brins d&apos;herbe en hauteur et en taille.</translation>
    </message>
    <message>
        <source>Albedo</source>
        <translation>Albédo</translation>
    </message>
    <message>
        <source>Allows for image-based albedo color values.</source>
        <translation>Permet des valeurs de couleur d&apos;albédo issues d&apos;une image.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>According to physically based rendering, the albedo is a measure of the diffuse reflectance and can be interpreted as the object&apos;s color. Reference average sRGB (brightness) values are:</source>
        <translation>En rendu physique, l&apos;albédo mesure la réflectance diffuse et peut se lire comme la couleur de l&apos;objet. Valeurs sRGB moyennes (luminosité) de référence :</translation>
    </message>
    <message>
        <source>The tint color works as a per-channel multiplier for the albedo texture.</source>
        <translation>La couleur de teinte agit comme un multiplicateur par canal sur la texture d&apos;albédo.</translation>
    </message>
    <message>
        <source>Tint Color</source>
        <translation>Couleur de teinte</translation>
    </message>
    <message>
        <source>Allows blending between the albdeo texture and color.</source>
        <translation>Permet de fondre la texture et la couleur d&apos;albédo.</translation>
    </message>
    <message>
        <source>Image Fade</source>
        <translation>Fondu de l&apos;image</translation>
    </message>
    <message>
        <source>Height Map</source>
        <translation>Carte de hauteur</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>Carte de relief</translation>
    </message>
    <message>
        <source>Normal map</source>
        <translation>Carte de normales</translation>
    </message>
    <message>
        <source>Displacement map</source>
        <translation>Carte de déplacement</translation>
    </message>
    <message>
        <source>Use Albedo</source>
        <translation>Utiliser l&apos;albédo</translation>
    </message>
    <message>
        <source>Controls texture-based modifications of the surface orientation, giving the illusion of height variation.</source>
        <translation>Règle les modifications de l&apos;orientation de la surface par texture, qui donnent l&apos;illusion de variations de hauteur.</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Quantité</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Reflections</source>
        <translation>Reflets</translation>
    </message>
    <message>
        <source>Allows specifying roughness values across the surface by providing a grayscale texture where high values (white) indicate a high roughness.</source>
        <translation>Permet de définir la rugosité sur la surface par une texture en niveaux de gris, où les valeurs élevées (blanc) indiquent une forte rugosité.</translation>
    </message>
    <message>
        <source>Defines the amount of microscopic surface structure that affects the sharpness of reflections.</source>
        <translation>Définit la part de structure microscopique de la surface qui influe sur la netteté des reflets.</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rugosité</translation>
    </message>
    <message>
        <source>Controls the material&apos;s Fresnel properties. At 100% the material is metallic, at 0% it is non-metallic. All other values do not occur in reality.</source>
        <translation>Règle les propriétés de Fresnel du matériau. À 100 % il est métallique, à 0 % non métallique. Les autres valeurs n&apos;existent pas dans la réalité.</translation>
    </message>
    <message>
        <source>Metallic</source>
        <translation>Métallique</translation>
    </message>
    <message>
        <source>Controls the Fresnel intensity at 0° incident angle for non-metals. Most real surfaces have a value around 50%. Ceramic is at 70%, the lowest values for opaque liquids (milk) and Teflon are at 30%.</source>
        <translation>Règle l&apos;intensité de Fresnel à 0° d&apos;incidence pour les non-métaux. La plupart des surfaces réelles sont autour de 50 %. La céramique est à 70 %, les valeurs les plus basses, pour les liquides opaques (lait) et le téflon, à 30 %.</translation>
    </message>
    <message>
        <source>Specular</source>
        <translation>Spéculaire</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Cutout-Transparency</source>
        <translation>Transparence par découpe</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Découpe</translation>
    </message>
    <message>
        <source>Transmittance</source>
        <translation>Transmittance</translation>
    </message>
    <message>
        <source>Sets how opaque each part of the surface is, from the texture.</source>
        <translation>Permet de définir une opacité variable sur la surface.</translation>
    </message>
    <message>
        <source>Blurs the background based on the material roughness.</source>
        <translation>Floute l&apos;arrière-plan selon la rugosité du matériau.</translation>
    </message>
    <message>
        <source>Frosted Glass</source>
        <translation>Verre dépoli</translation>
    </message>
    <message>
        <source>Controls the amount of light that is absorbed when traveling through the material. Reflections are not affected. Window glass should be roughly 9%.</source>
        <translation>Règle la quantité de lumière absorbée en traversant le matériau. Les reflets ne sont pas concernés. Le verre de fenêtre est d&apos;environ 9 %.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Defines how much a light ray is being bent towards the surface normal when entering the material.</source>
        <translation>Définit à quel point un rayon lumineux est dévié vers la normale de la surface en entrant dans le matériau.</translation>
    </message>
    <message>
        <source>Refractive Index</source>
        <translation>Indice de réfraction</translation>
    </message>
    <message>
        <source>Filters the light behind the glass, but does not affect the shadow color.</source>
        <translation>Filtre la lumière derrière le verre, sans modifier la couleur de l&apos;ombre.</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Eau</translation>
    </message>
    <message>
        <source>Describes dirt particles or water turbidity, white translates as clear water.</source>
        <translation>Décrit les particules de saleté ou la turbidité de l&apos;eau ; le blanc correspond à une eau claire.</translation>
    </message>
    <message>
        <source>Water Color</source>
        <translation>Couleur de l&apos;eau</translation>
    </message>
    <message>
        <source>Wind Settings</source>
        <translation>Réglages du vent</translation>
    </message>
    <message>
        <source>Overrides the global wind settings, located in &apos;Visual Settings&apos;.</source>
        <translation>Remplace les réglages de vent globaux de « Réglages visuels ».</translation>
    </message>
    <message>
        <source>Override Global Wind Settings</source>
        <translation>Remplacer les réglages de vent globaux</translation>
    </message>
    <message>
        <source>Defines the speed of the water movement.</source>
        <translation>Définit la vitesse du mouvement de l&apos;eau.</translation>
    </message>
    <message>
        <source>Defines the direction on the horizontal plane.</source>
        <translation>Définit la direction dans le plan horizontal.</translation>
    </message>
    <message>
        <source>Direction Angle</source>
        <translation>Angle de direction</translation>
    </message>
    <message>
        <source>Wave Settings</source>
        <translation>Réglages des vagues</translation>
    </message>
    <message>
        <source>The height of the waves.</source>
        <translation>La hauteur des vagues.</translation>
    </message>
    <message>
        <source>The scale/tiling of the waves.</source>
        <translation>L&apos;échelle ou la répétition des vagues.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Detail Settings</source>
        <translation>Réglages des détails</translation>
    </message>
    <message>
        <source>Defines the  brightness of the sun light&apos;s caustics on the ground surface.</source>
        <translation>Définit la luminosité des caustiques de la lumière du soleil sur le fond.</translation>
    </message>
    <message>
        <source>Caustics Intensity</source>
        <translation>Intensité des caustiques</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Lot</translation>
    </message>
    <message>
        <source>Imported Texture Path...</source>
        <translation>Chemin des textures importées...</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Matériaux</translation>
    </message>
</context>
<context>
    <name>MaterialsTextureView</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Allows brightness reduction of the texture.</source>
        <translation>Permet de réduire la luminosité de la texture.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Inverts the texture&apos;s color</source>
        <translation>Inverse la couleur de la texture</translation>
    </message>
    <message>
        <source>Inverted</source>
        <translation>Inversée</translation>
    </message>
    <message>
        <source>Controls the scaling and orientation. When inactive, the original texture transformation provided by the CAD will be used.</source>
        <translation>Règle l&apos;échelle et l&apos;orientation. Si inactif, la transformation de texture d&apos;origine fournie par la CAO est utilisée.</translation>
    </message>
    <message>
        <source>Explicit Texture Transformation</source>
        <translation>Transformation de texture explicite</translation>
    </message>
    <message>
        <source>Width of the texture.</source>
        <translation>Largeur de la texture.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height of the texture.</source>
        <translation>Hauteur de la texture.</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Angle of rotation applied to the texture.</source>
        <translation>Angle de rotation appliqué à la texture.</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Cancel assets download</source>
        <translation>Annuler le téléchargement des ressources</translation>
    </message>
    <message>
        <source>Refreshing Assets ...</source>
        <translation>Actualisation des ressources ...</translation>
    </message>
    <message>
        <source>The asset library cannot load its assets: this installation has no address for the maker&apos;s web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). Set the services&apos; address and start Vistrel again.</source>
        <translation>La bibliothèque de ressources ne peut pas charger ses ressources : cette installation n&apos;a pas d&apos;adresse pour les services web de l&apos;éditeur (le paramètre VISTREL_HOST_PRODUCTION_API désigne un hôte fictif). Définissez l&apos;adresse des services et redémarrez Vistrel.</translation>
    </message>
    <message>
        <source>The asset library could not load its assets: %1. Check the connection to the maker&apos;s web services and open the asset library again.</source>
        <translation>La bibliothèque de ressources n&apos;a pas pu charger ses ressources : %1. Vérifiez la connexion aux services web de l&apos;éditeur et rouvrez la bibliothèque.</translation>
    </message>
    <message>
        <source>Assets downloaded before stay usable with &quot;Offline Asset Library&quot;.</source>
        <translation>Les ressources déjà téléchargées restent utilisables avec « Bibliothèque de ressources hors ligne ».</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Bibliothèque de ressources hors ligne</translation>
    </message>
    <message>
        <source>To use offline assets, please select a directory where the downloaded Vistrel assets should be located.</source>
        <translation>Pour utiliser les ressources hors ligne, sélectionnez un dossier où placer les ressources Vistrel téléchargées.</translation>
    </message>
    <message>
        <source>Do you want to download the latest version of all Vistrel Assets, now? Assets pre-existing in the desination folder will be updated. This could take a while.</source>
        <translation>Voulez-vous télécharger maintenant la dernière version de toutes les ressources Vistrel ? Les ressources déjà présentes dans le dossier de destination seront mises à jour. Cela peut prendre un moment.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Use Existing</source>
        <translation>Utiliser l&apos;existant</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Asset Storage Location</source>
        <translation>Emplacement des ressources</translation>
    </message>
    <message>
        <source>Downloading Assets…</source>
        <translation>Téléchargement des ressources…</translation>
    </message>
</context>
<context>
    <name>AssetView</name>
    <message>
        <source>Vistrel Asset Library</source>
        <translation>Bibliothèque de ressources Vistrel</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Étiquettes</translation>
    </message>
    <message>
        <source>Offline Asset Library</source>
        <translation>Bibliothèque de ressources hors ligne</translation>
    </message>
</context>
<context>
    <name>VistrelCore</name>
    <message>
        <source>%1 is still running. Stop it and close the window, or keep it going?</source>
        <translation>%1 est toujours en cours. L’arrêter et fermer la fenêtre, ou le laisser continuer ?</translation>
    </message>
    <message>
        <source>Close Vistrel</source>
        <translation>Fermer Vistrel</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Arrêter et fermer</translation>
    </message>
    <message>
        <source>Keep Going</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>Vistrel::Panorama</name>
    <message>
        <source>&quot;{}&quot; in your Pictures folder ({})</source>
        <translation>« {} » dans votre dossier Images ({})</translation>
    </message>
    <message>
        <source>&quot;{}&quot; in the folder {}</source>
        <translation>« {} » dans le dossier {}</translation>
    </message>
</context>
</TS>
