// The file field as a person uses it: choosing a file or a folder in the chooser, the name and
// remove buttons, the thumbnail and its pop-up, the picture shown grey, as alpha mask, darker or
// inverted; the shared preview cache; a file field bound to a text.
#include <gtest/gtest.h>

#include <QFrame>
#include <QHoverEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "FileDialogAnswer.h"
#include "gui/Binder.h"
#include "gui/File.h"
#include "gui/PreviewLoader.h"

namespace Vistrel::guitests::filefield {

using testsupport::AnswerNextFileDialog;

// Tests the file field by clicking its child buttons and reading back its path, signals, pixmaps
// and pop-up, and tests PreviewLoader directly with files on disk. The pictures are written at run
// time into a temporary folder, in plain colours and chosen sizes, so expected pixels can be
// worked out. AnswerNextFileDialog() has to be set up before the click that opens the chooser.
// Fixture puts the field into a shown parent, because a child's isVisible() is true only while its
// ancestors are visible too.
QString WriteImage(QTemporaryDir const& dir, QString const& name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QString const path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Looks a button up by its object name and returns null if there is none, so renaming a button in
// the field breaks the tests that ask for it.
QPushButton* Child(File& field, char const* name)
{
    return field.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The field inside a shown parent, as panels place it.
struct Fixture {
    QWidget parent;
    // Deleted by parent, as its child. Members are destroyed in reverse order, so the temporary
    // folder goes first and the field after it.
    File* field = new File(&parent);
    QTemporaryDir dir;

    Fixture()
    {
        parent.resize(400, 40);
        parent.show();
        // EXPECT and not ASSERT, because a failing ASSERT returns from the function, which
        // GoogleTest does not support in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
};

TEST(FileField, ChoosesAFileInTheChooserAndRemovesItWithTheRemoveButton)
{
    Fixture fixture;
    File& field = *fixture.field;
    // With a filter the chooser picks a file; without one it picks a folder, as the next test
    // shows.
    field.setFilter(QStringLiteral("Images (*.png)"));
    field.setFileDialogText(QStringLiteral("Choose a texture"));
    QString const picture = WriteImage(fixture.dir, QStringLiteral("wall.png"), {40, 20}, Qt::red);
    QSignalSpy changed(&field, &File::onFilePathChanged);
    QSignalSpy byUser(&field, &File::onFilePathChangedByUser);

    QString caption;
    // The caption is filled in through the pointer when the chooser opens, so it can be read only
    // after the click.
    auto const answer = AnswerNextFileDialog(picture, &caption);
    QTest::mouseClick(Child(field, "fileOpenButton"), Qt::LeftButton);
    EXPECT_EQ(caption, "Choose a texture");
    EXPECT_EQ(field.filePath(), picture);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(byUser.count(), 1);
    EXPECT_EQ(field.fileName(), "wall.png");
    EXPECT_EQ(Child(field, "fileLinkButton")->toolTip(), picture);
    EXPECT_TRUE(Child(field, "fileRemoveButton")->isVisible());
    ASSERT_TRUE(Child(field, "fileImageButton")->isVisible());
    // The 40 by 20 picture is scaled to a width of 22, and half of that is the height of 11.
    EXPECT_EQ(Child(field, "fileImageButton")->iconSize(), QSize(22, 11)) << "the picture's shape kept";
    EXPECT_EQ(field.pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

    // An empty answer plays the part of a person who cancels the chooser.
    auto const cancel = AnswerNextFileDialog(QString());
    QTest::mouseClick(Child(field, "fileOpenButton"), Qt::LeftButton);
    EXPECT_EQ(field.filePath(), picture) << "a cancelled chooser changes nothing";
    EXPECT_EQ(byUser.count(), 1);

    field.setFilePath(picture);
    EXPECT_EQ(changed.count(), 1) << "the same path again raises nothing";
    QTest::mouseClick(Child(field, "fileRemoveButton"), Qt::LeftButton);
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(Child(field, "fileImageButton")->isVisible());
    EXPECT_FALSE(Child(field, "fileRemoveButton")->isVisible());
    EXPECT_TRUE(field.pixmap().isNull());
}

TEST(FileField, WithoutAFilterChoosesAFolderAndShowsThePlaceholderForIt)
{
    Fixture fixture;
    File& field = *fixture.field;
    QString const folder = fixture.dir.filePath(QStringLiteral("textures"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto const answer = AnswerNextFileDialog(folder);
    QTest::mouseClick(Child(field, "fileOpenButton"), Qt::LeftButton);
    EXPECT_EQ(field.filePath(), folder);
    QImage const shown = field.pixmap().toImage();
    // The placeholder measures 424 by 335, the same two limits to which the loader fits wide and
    // tall pictures.
    EXPECT_EQ(shown.size(), QSize(424, 335));
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(255, 120, 0)) << "the orange placeholder";
    EXPECT_TRUE(Child(field, "fileImageButton")->isVisible());
}

TEST(FileField, NameButtonRaisesTheLinkWhileEmptyAndTheFileNameOnceSet)
{
    Fixture fixture;
    File& field = *fixture.field;
    QSignalSpy link(&field, &File::onLinkPressed);
    QSignalSpy name(&field, &File::onFileNamePressed);
    EXPECT_FALSE(Child(field, "fileLinkButton")->isVisible()) << "no link text, no button";
    field.setLinkText(QStringLiteral("Add a texture"));
    ASSERT_TRUE(Child(field, "fileLinkButton")->isVisible());
    EXPECT_EQ(Child(field, "fileLinkButton")->text(), "Add a texture");
    QTest::mouseClick(Child(field, "fileLinkButton"), Qt::LeftButton);
    EXPECT_EQ(link.count(), 1);
    EXPECT_EQ(name.count(), 0);

    field.setFilePath(WriteImage(fixture.dir, QStringLiteral("floor.png"), {8, 8}, Qt::blue));
    // With a file set, the button that raised onLinkPressed now raises onFileNamePressed, and the
    // thumbnail does the same. Two clicks therefore give two name signals, and the link count
    // stays at 1.
    QTest::mouseClick(Child(field, "fileLinkButton"), Qt::LeftButton);
    QTest::mouseClick(Child(field, "fileImageButton"), Qt::LeftButton);
    EXPECT_EQ(link.count(), 1);
    EXPECT_EQ(name.count(), 2);

    // Disabled while a file is set but checked after clear(), when the button stands for the link
    // again.
    field.setLinkEnabled(false);
    field.clear();
    EXPECT_FALSE(Child(field, "fileLinkButton")->isEnabled());
}

TEST(FileField, ThePopUpShowsAboveTheThumbnailWhileTheMouseIsOverIt)
{
    Fixture fixture;
    File& field = *fixture.field;
    field.setFilePath(WriteImage(fixture.dir, QStringLiteral("sky.png"), {30, 30}, Qt::green));
    QPushButton* thumbnail = Child(field, "fileImageButton");
    // The hover events are made by hand, so the real cursor need not move. sendEvent() delivers
    // them before it returns, which is why the pop-up can be checked without waiting.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(2, 2), QPointF(-1, -1));
    QApplication::sendEvent(thumbnail, &enter);
    ASSERT_TRUE(field.popup()->isVisible());
    QPoint const corner = thumbnail->mapToGlobal(QPoint(0, 0));
    // The pop-up starts one pixel beyond the thumbnail's right edge and 130 + 4 + 1 = 135 pixels
    // above its top. A thumbnail lower than 22 pixels pushes it up by the difference: at a height
    // of 20 the distance is 137.
    EXPECT_EQ(field.popup()->pos(), QPoint(corner.x() + thumbnail->width() + 1,
                                           corner.y() - 130 - 4 - 1 - std::max(0, 22 - thumbnail->height())));
    EXPECT_EQ(field.popup()->size(), QSize(130, 130));
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(2, 2));
    QApplication::sendEvent(thumbnail, &leave);
    EXPECT_FALSE(field.popup()->isVisible());
}

TEST(FileField, ShowsThePictureGreyAsAlphaMaskAndDarkOrInverted)
{
    Fixture fixture;
    File& field = *fixture.field;
    QSignalSpy grey(&field, &File::onGreyScaleConversion);
    QString const opaque = WriteImage(fixture.dir, QStringLiteral("opaque.png"), {10, 10}, QColor(200, 101, 0));
    QImage halfClear(10, 10, QImage::Format_ARGB32);
    halfClear.fill(QColor(200, 101, 0, 255));
    // The upper five rows get alpha 64 and the lower five keep 255. The mask shows alpha as grey,
    // so its first and last rows must read 64 and 255.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 10; ++x) {
            halfClear.setPixelColor(x, y, QColor(200, 101, 0, 64));
        }
    }
    QString const masked = fixture.dir.filePath(QStringLiteral("masked.png"));
    ASSERT_TRUE(halfClear.save(masked));

    field.setAlphaChannel(true);
    field.setFilePath(masked);
    QImage mask = field.pixmap().toImage();
    EXPECT_EQ(qGray(mask.pixel(0, 0)), 64);
    EXPECT_EQ(qGray(mask.pixel(0, mask.height() - 1)), 255);
    EXPECT_EQ(grey.count(), 0) << "an alpha mask is no grey conversion";
    field.setFilePath(opaque);
    EXPECT_EQ(grey.count(), 1) << "without transparency the picture shows grey instead";
    EXPECT_TRUE(field.pixmap().toImage().allGray());

    // The opaque picture is shown grey at this point, so both modes are switched off; the sums
    // below need its real colours.
    field.setAlphaChannel(false);
    field.setGrayscale(false);
    field.setBright(50);
    // A brightness of 50 halves each channel and drops the fraction: 200 gives 100, 101 gives 50
    // and 0 stays 0.
    EXPECT_EQ(field.pixmap().toImage().pixelColor(3, 3), QColor(100, 50, 0));
    field.setInverted(true);
    // Inverting comes after darkening: 255 - 100 = 155, 255 - 50 = 205 and 255 - 0 = 255. The
    // other order would give about 27, 77 and 127.
    EXPECT_EQ(field.pixmap().toImage().pixelColor(3, 3), QColor(155, 205, 255));
    // preview() puts the original and the changed picture into one image, divided by the diagonal
    // from the top right to the bottom left, with the changed part at the lower right. At half
    // height the diagonal crosses the middle, so a quarter of the way across is still original and
    // three quarters across is changed.
    QImage const split = field.preview().toImage();
    int const right = split.width() - 1;
    int const bottom = split.height() - 1;
    EXPECT_EQ(split.pixelColor(right, 0), QColor(200, 101, 0)) << "the top row stays as it is";
    EXPECT_EQ(split.pixelColor(0, bottom), QColor(200, 101, 0)) << "left of the diagonal too";
    EXPECT_EQ(split.pixelColor(right, bottom), QColor(155, 205, 255));
    EXPECT_EQ(split.pixelColor(right / 4, bottom / 2), QColor(200, 101, 0));
    EXPECT_EQ(split.pixelColor(right * 3 / 4, bottom / 2), QColor(155, 205, 255));

    // Values outside 0 to 100 are clamped to the nearer end, not refused.
    field.setBright(150);
    EXPECT_EQ(field.bright(), 100);
    field.setBright(-5);
    EXPECT_EQ(field.bright(), 0);
}

TEST(FileField, TakesVideoFilesOnlyWhenAllowedAndTheSuffixTestIsCaseSensitive)
{
    Fixture fixture;
    File& field = *fixture.field;
    // The name decides what counts as a video, by the part after the last dot, so this text file
    // is one. No frame can be read from it, which leaves the thumbnail path empty and shows the
    // placeholder.
    QString const text = fixture.dir.filePath(QStringLiteral("clip.final.mp4"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no video at all");
    file.close();
    field.setFilePath(text);
    EXPECT_TRUE(field.isVideoFile());
    EXPECT_TRUE(field.thumbnailFilePath().isEmpty()) << "no thumbnail for a file that is no video";
    EXPECT_EQ(field.pixmap().toImage().pixelColor(2, 2), QColor(255, 120, 0));

    field.clear();
    field.setAcceptsVideoFiles(false);
    QSignalSpy changed(&field, &File::onFilePathChanged);
    field.setFilePath(text);
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(changed.count(), 0);
    // No file of this name was written in capitals; the path is taken all the same.
    field.setFilePath(fixture.dir.filePath(QStringLiteral("CLIP.MP4")));
    EXPECT_FALSE(field.isEmpty()) << "capitals make no video suffix";
    EXPECT_FALSE(field.isVideoFile());
}

TEST(FileField, BoundToATextShowsItAndWritesTheChosenPathBack)
{
    Fixture fixture;
    File& field = *fixture.field;
    std::string path = WriteImage(fixture.dir, QStringLiteral("a.png"), {4, 4}, Qt::white).toStdString();
    std::vector<std::string> seen;
    Binder binder;
    binder.bind(&field, &path, [&seen](std::string const& value) { seen.push_back(value); });
    EXPECT_EQ(field.filePath().toStdString(), path);
    EXPECT_TRUE(seen.empty());
    // Removing the file is written back like any other change: the text becomes empty and the
    // callback runs once with it.
    QTest::mouseClick(Child(field, "fileRemoveButton"), Qt::LeftButton);
    EXPECT_EQ(path, "");
    EXPECT_EQ(seen, (std::vector<std::string>{""}));
}

TEST(PreviewLoader, ReadsPicturesReducedIntoItsBoxKeepingTheirShape)
{
    QTemporaryDir dir;
    PreviewLoader loader;
    struct Case {
        QSize stored;
        QSize read;
    };
    // Wide and square pictures are fitted to a width of 424, tall ones to a height of 335. 1000 by
    // 500 gives 424 by 212, and 500 by 1000 gives 167.5, rounded to 168, by 335. The 100 by 100
    // picture is enlarged, and its height of 424 goes past 335.
    for (Case const& entry :
         {Case{{1000, 500}, {424, 212}}, Case{{500, 1000}, {168, 335}}, Case{{100, 100}, {424, 424}}}) {
        QString const path =
            WriteImage(dir, QStringLiteral("p%1x%2.png").arg(entry.stored.width()).arg(entry.stored.height()),
                       entry.stored, Qt::gray);
        EXPECT_EQ(loader.loadPreview(path).pixmap.size(), entry.read)
            << entry.stored.width() << "x" << entry.stored.height();
    }
    // A failed read gives a null pixmap and throws nothing.
    EXPECT_TRUE(loader.loadPreview(dir.filePath(QStringLiteral("missing.png"))).pixmap.isNull());
    EXPECT_TRUE(loader.loadPreview(dir.path()).pixmap.isNull()) << "a folder is no picture";
}

// A PNG file of a small picture whose header declares another size (its check sum mended).
QString PngDeclaring(QTemporaryDir const& dir, QSize declared)
{
    // Starts from a valid 8 by 8 picture and overwrites only its header, so the file stays tiny
    // whatever size it declares.
    QString const path =
        WriteImage(dir, QStringLiteral("d%1x%2.png").arg(declared.width()).arg(declared.height()), {8, 8}, Qt::gray);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // PNG stores its integers with the most significant byte first: 16385 is written as the bytes
    // 0, 0, 64 and 1.
    auto const put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
        }
    };
    // The 8 byte signature and the header chunk's 4 byte length and 4 byte type come first, so the
    // width is at byte 16 and the height at byte 20.
    put(16, static_cast<quint32>(declared.width()));
    put(20, static_cast<quint32>(declared.height()));
    // The check sum covers the chunk's type and its 13 data bytes, 17 bytes from 12 to 28, and is
    // stored right after them at 29. With the old sum a reader could refuse the header before
    // looking at the size.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) {
            // The bracket is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied only when a one is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    put(29, ~crc);
    // readAll() leaves the position at the end, and without the seek the changed bytes would be
    // appended to the old ones.
    file.seek(0);
    file.write(bytes);
    return path;
}

TEST(PreviewLoader, APictureDeclaringMoreThanTheBoundsIsNotRead)
{
    // At most 16384 pixels a side and 2^26 pixels.
    for (auto const& [size, decodable] :
         {std::pair{QSize(16384, 4096), true}, std::pair{QSize(8192, 8192), true}, std::pair{QSize(16385, 1), false},
          std::pair{QSize(8192, 8193), false}, std::pair{QSize(0, 8), false}}) {
        // 16384 x 4096 and 8192 x 8192 are both exactly 2^26 pixels and pass. 8192 x 8193 is one
        // row too many, 16385 x 1 has few pixels but too long a side, and a size with a zero side
        // is refused as well.
        EXPECT_EQ(isDecodableImageSize(size, QStringLiteral("x.png")), decodable)
            << size.width() << "x" << size.height();
    }
    QTemporaryDir dir;
    PreviewLoader loader;
    for (QSize const declared : {QSize(16385, 1), QSize(8192, 8193)}) {
        QString const path = PngDeclaring(dir, declared);
        // Shows that the mended header can be read, so the null pixmap below does not come from a
        // damaged header.
        ASSERT_EQ(QImageReader(path).size(), declared) << "the reader sees the declared size";
        EXPECT_TRUE(loader.loadPreview(path).pixmap.isNull()) << declared.width() << "x" << declared.height();
    }
}

TEST(PreviewLoader, KeepsTheHundredAndOneMostRecentlyUsedAndCachesNoFailure)
{
    QTemporaryDir dir;
    PreviewLoader loader;
    std::vector<QString> paths;
    // One picture more than the cache holds, so the last load forces one out.
    for (int index = 0; index < 102; ++index) {
        paths.push_back(WriteImage(dir, QStringLiteral("%1.png").arg(index), {2, 2}, Qt::black));
    }
    for (int index = 0; index < 101; ++index) {
        ASSERT_FALSE(loader.load(paths[index]).pixmap.isNull());
    }
    EXPECT_EQ(loader.cachedCount(), 101);
    // Makes picture 0 the most recently used, which leaves picture 1 as the oldest.
    loader.load(paths[0]);
    // With both files deleted, a later load can succeed only from the cache, which tells a kept
    // entry from one read again.
    ASSERT_TRUE(QFile::remove(paths[0]));
    ASSERT_TRUE(QFile::remove(paths[1]));
    loader.load(paths[101]);
    EXPECT_EQ(loader.cachedCount(), 101) << "the least recently used went";
    EXPECT_FALSE(loader.load(paths[0]).pixmap.isNull()) << "used again, so it stayed, even gone from disk";
    EXPECT_TRUE(loader.load(paths[1]).pixmap.isNull()) << "dropped, and the file is gone";
    EXPECT_EQ(loader.cachedCount(), 100) << "room was made before the load, and the failure is not cached";
}

} // namespace Vistrel::guitests::filefield
