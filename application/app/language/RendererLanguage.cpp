#include "language/RendererLanguage.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <stdexcept>
#include <vector>

namespace Vistrel::App::RendererLanguage {

namespace {

std::runtime_error failure(QString const& text)
{
    return std::runtime_error(text.toStdString());
}

void load(QFile& file, QDomDocument& document)
{
    if (!file.open(QIODevice::ReadOnly)) {
        throw failure(QStringLiteral("Can't open file to read: ") + file.fileName());
    }
    if (!document.setContent(&file)) {
        file.close();
        throw failure(QStringLiteral("Can't parse XML file: ") + file.fileName());
    }
    file.close();
}

void ensureFolder(QString const& folder)
{
    QDir const dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        throw failure(QStringLiteral("Can't create directory ") + folder);
    }
}

// The source reference of an image entry as a path below the resource root.
QString sourcePath(QString reference, QString const& resourceRoot)
{
    reference.remove(QStringLiteral(";System.Byte[]"));
    reference.replace(QStringLiteral("resources\\"), QStringLiteral("Resources/"));
    reference.replace(QStringLiteral("\\standard\\"), QStringLiteral("/Standard/"));
    reference.replace(QStringLiteral("\\common\\"), QStringLiteral("/Common/"));
    reference.replace(QStringLiteral("\\"), QStringLiteral("/"));
    return resourceRoot + reference;
}

// The file in the source's folder whose name equals the source's ignoring case.
QString findIgnoringCase(QString const& source)
{
    QFileInfo const info(source);
    QDir const folder = info.dir();
    for (QString const& entry : folder.entryList(QDir::Files)) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            return folder.path() + QLatin1Char('/') + entry;
        }
    }
    throw failure(QStringLiteral("Resource file for images not found: ") + source);
}

} // namespace

QString dataFolder()
{
    // Cleaned, so that making its folders does not leave an empty application folder beside.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                           + QStringLiteral("/../Data"))
           + QLatin1Char('/');
}

void parse(QString const& resxPath, std::map<QString, QString>& table)
{
    QFile file(resxPath);
    QDomDocument document;
    load(file, document);
    table.clear();
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement const element = node.toElement();
        if (element.isNull() || element.tagName() != QLatin1String("data")) {
            continue;
        }
        QString const name = element.attribute(QStringLiteral("name"));
        if (name.isEmpty() || table.count(name) != 0) {
            continue;
        }
        QDomNodeList const values = element.elementsByTagName(QStringLiteral("value"));
        if (values.isEmpty()) {
            continue;
        }
        table.emplace(name, values.at(0).toElement().text());
    }
}

void resx2csv(QString const& resxPath, QString const& csvPath)
{
    std::map<QString, QString> table;
    parse(resxPath, table);
    QFile csv(csvPath);
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        throw failure(QStringLiteral("Can't open file ") + csvPath + QStringLiteral(": ") + csv.errorString());
    }
    QTextStream stream(&csv);
    stream << "key,text\n";
    for (auto const& [key, text] : table) {
        stream << key << ',' << text << '\n';
    }
}

void copyImages(QString const& resxPath, QString const& resourceRoot, QString const& targetFolder)
{
    std::map<QString, QString> table;
    parse(resxPath, table);
    std::vector<QString> backups;
    for (auto const& [name, reference] : table) {
        // The tables name the targets with a backslash between folder and file ("Common\\logo.png"):
        // on disk that is a folder of the images folder.
        QString const target = targetFolder + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        ensureFolder(QFileInfo(target).path());
        QString const found = findIgnoringCase(sourcePath(reference, resourceRoot));
        QString const backup = target + QStringLiteral(".bak");
        QFile::remove(backup);
        if (QFile::rename(target, backup)) {
            backups.push_back(backup);
        }
        if (!QFile::copy(found, target)) {
            for (QString const& kept : backups) {
                QString const original = kept.left(kept.size() - 4);
                QFile::remove(original);
                QFile::rename(kept, original);
            }
            throw failure(QStringLiteral("Can't copy file ") + found + QStringLiteral(" to ") + target);
        }
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
}

void prepareRendererLanguage(QString const& language)
{
    QString const suffix = (language == QLatin1String("en-US") || language == QLatin1String("en"))
                               ? QString()
                               : language + QLatin1Char('.');
    QString const data = dataFolder();
    QString const images = data + QStringLiteral("Textures/Vistrel/");
    QString const texts = data + QStringLiteral("Localization/");
    ensureFolder(images);
    ensureFolder(texts);
    resx2csv(QStringLiteral(":/Localization/Renderer.") + suffix + QStringLiteral("resx"),
             texts + QStringLiteral("displayText.csv"));
    copyImages(QStringLiteral(":/Localization/RendererImages.") + suffix + QStringLiteral("resx"),
               QStringLiteral(":/Localization/"), images);
}

} // namespace Vistrel::App::RendererLanguage
