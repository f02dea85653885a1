/*
 * Turns a file path into a small pixmap and keeps recent results in a list ordered by use. load()
 * looks there first and otherwise calls loadPreview(), which has a thumbnail file generated for a
 * video or decodes an image at reduced size.
 */
#include "PreviewLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Vistrel.h"
#include "logging/Log.h"

namespace Vistrel {

namespace {

// Numbers the video thumbnails of this process.
int disambiguator = 0;

std::wstring toWide(QString const& text)
{
    return text.toStdWString();
}

} // namespace

bool isVideoFile(QString const& suffix)
{
    static QStringList const extensions{"mp4", "mpg", "m2v", "3gp", "avi", "mov", "mkv"};
    return extensions.contains(suffix, Qt::CaseSensitive);
}

// Both limits apply: 16384x4096 is exactly 2^26 pixels and passes, while 16384x8192 fits the side
// limit but has too many pixels.
bool isDecodableImageSize(QSize declared, QString const& path)
{
    constexpr std::int64_t MaxSide = 16384;
    constexpr std::int64_t MaxPixels = std::int64_t(1) << 26;
    std::int64_t const width = declared.width(), height = declared.height();
    if (width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels) {
        return true;
    }
    Log::Warning("The image {} declares {} x {} pixels; at most {} a side and {} pixels are read", path.toStdString(),
                 width, height, MaxSide, MaxPixels);
    return false;
}

PreviewLoader::PixmapData PreviewLoader::load(QString const& path)
{
    auto const found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&path](PixmapData const& entry) { return entry.filePath == path; });
    if (found != m_entries.end()) {
        // Moves the hit to the back without copying it, so the front is always the least recently
        // used entry, the one pop_front() drops.
        m_entries.splice(m_entries.end(), m_entries, found);
        return m_entries.back();
    }
    if (static_cast<int>(m_entries.size()) > CacheLimit) {
        m_entries.pop_front();
    }
    PixmapData loaded = loadPreview(path);
    // Failures are not stored, so the next request for the same path tries again.
    if (loaded.pixmap.isNull()) {
        return {};
    }
    m_entries.push_back(loaded);
    return loaded;
}

PreviewLoader::PixmapData PreviewLoader::loadPreview(QString const& path)
{
    QFileInfo const info(path);
    if (!info.isFile()) {
        return {};
    }
    if (isVideoFile(info.suffix())) {
        if (!m_folder.isValid()) {
            Log::Warning("Can't greate temporary dir for video texture {}", path.toStdString());
            return {};
        }
        // The counter keeps videos with the same base name from different folders apart.
        QString const thumbnail = m_folder.path() + QStringLiteral("/") + info.baseName()
                                  + QStringLiteral("_thumbnail_") + QString::number(++disambiguator)
                                  + QStringLiteral(".jpg");
        QFile::remove(thumbnail);
        if (Vistrel_GenerateVideoThumbnail(toWide(path).c_str(), toWide(thumbnail).c_str()) != 0) {
            return {};
        }
        return {QPixmap(thumbnail), path, thumbnail};
    }
    QImageReader reader(path);
    reader.setQuality(50);
    // The declared size is checked before read() decodes any pixels.
    QSize const stored = reader.size();
    if (stored.isValid() && !isDecodableImageSize(stored, path)) {
        return {};
    }
    if (stored.isValid() && stored.height() > 0) {
        double const ratio = static_cast<double>(stored.width()) / static_cast<double>(stored.height());
        QSize const box = imageViewSize();
        // The longer side takes the box's length and the other follows the ratio: in a 200x200
        // box, 4000x2000 becomes 200x100 and 1000x2000 becomes 100x200.
        reader.setScaledSize(ratio >= 1 ? QSize(box.width(), static_cast<int>(std::lround(box.width() / ratio)))
                                        : QSize(static_cast<int>(std::lround(box.height() * ratio)), box.height()));
    }
    QImage const image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return {QPixmap::fromImage(image), path, QString()};
}

} // namespace Vistrel
