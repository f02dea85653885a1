#pragma once

// Reduced previews of picture files for the file fields, shared by all of them: at most 101
// entries, the least recently used dropped first, never refreshed from disk while cached. A video
// file is shown by a thumbnail of its first picture that the renderer writes into the loader's own
// temporary folder (removed with the loader). A picture that declares more pixels than
// `isDecodableImageSize` takes is not read. Main thread; loading is synchronous.

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <list>

namespace Vistrel {

class PreviewLoader {
public:
    struct PixmapData {
        QPixmap pixmap;
        QString filePath;
        QString thumbnailFilePath;
    };

    // The box previews are reduced into.
    static QSize imageViewSize() { return {424, 335}; }
    // At most this many entries stay, plus the one just loaded.
    static constexpr int CacheLimit = 100;

    // Cached: a hit becomes the most recently used; a miss that reads nothing is not cached.
    PixmapData load(QString const& path);
    // Uncached: an empty entry for a path that is no regular file or cannot be read.
    PixmapData loadPreview(QString const& path);

    int cachedCount() const { return static_cast<int>(m_entries.size()); }
    QString temporaryPath() const { return m_folder.path(); }

private:
    std::list<PixmapData> m_entries;
    QTemporaryDir m_folder;
};

// Whether the suffix (without its dot) is a video file's, compared case-sensitively.
bool isVideoFile(QString const& suffix);

// Whether a picture of the size its file declares may be decoded: at most 16384 pixels a side and
// 2^26 pixels (256 MiB of RGBA), the renderer's bounds for images. A small file may declare far
// more than it holds; decoding that would take seconds and gigabytes. Logs a refusal with the path.
bool isDecodableImageSize(QSize declared, QString const& path);

} // namespace Vistrel
