#pragma once

// Writes the renderer's texts ("displayText.csv") and its text-bearing images for a language
// into the application's data folder, from the .resx tables compiled into the application: the
// texts into "Localization/", the images into "Textures/Vistrel/", where the renderer looks for
// its own pictures ("Vistrel/Common/...", "Vistrel/Standard/...") in its writable data folder
// before the installation's.
// Every failure is a std::runtime_error naming what failed; files already written stay.

#include <QString>

#include <map>

namespace Vistrel::App::RendererLanguage {

// The writable application data folder followed by "/../Data/".
QString dataFolder();

void prepareRendererLanguage(QString const& language);

// The table's entries by key: the first entry of a name wins; entries without a name or a
// "value" child are skipped.
void parse(QString const& resxPath, std::map<QString, QString>& table);
// "key,text" and one line per entry, in key order, unquoted.
void resx2csv(QString const& resxPath, QString const& csvPath);
// Copies each image the table names from below resourceRoot into targetFolder, keeping the
// file it replaces as "<name>.bak"; a failed copy puts every replaced file of the call back.
void copyImages(QString const& resxPath, QString const& resourceRoot, QString const& targetFolder);

} // namespace Vistrel::App::RendererLanguage
