// The pictures the application names are compiled in and draw something: every ":/Resources/..."
// that the application's sources and style sheets name opens, each SVG among them paints (the
// way the panels paint icons) to a picture with something in it and each PNG loads with
// something in it. The PNGs drawn in "application/resources/drawings/" match their drawings
// (VISTREL_WRITE_ICON_PNGS=1 writes them from the drawings instead, into the checkout). The
// style sheets' font families are the compiled-in fonts.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>

#include <cstdlib>
#include <map>

#include "TestEnvironment.h"
#include "gui/StyleSheets.h"
#include "gui/SvgIcons.h"

namespace Vistrel::guitests::resources {

QString SourceDir()
{
    return QString::fromStdString(vistrel::testing::sourceDir().string());
}

// Every ":/Resources/<path>" written in the sources and style sheets of the application and the
// core services (tests left out), with the files that name it.
std::map<QString, QStringList> NamedResources()
{
    static QRegularExpression const reference(QStringLiteral(":/Resources/([A-Za-z0-9_./-]+)"));
    std::map<QString, QStringList> named;
    QDir const root(SourceDir());
    for (QString const& folder : {QStringLiteral("application"), QStringLiteral("coreservices")}) {
        QDirIterator files(root.filePath(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.css")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QString const path = files.next();
            if (path.contains(QStringLiteral("/tests/"))) {
                continue;
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "cannot read " << path.toStdString();
                continue;
            }
            QString const text = QString::fromUtf8(file.readAll());
            auto matches = reference.globalMatch(text);
            while (matches.hasNext()) {
                QString const name = matches.next().captured(1);
                if (name.endsWith(QLatin1Char('.'))) {
                    continue; // a sentence's end in a comment
                }
                named[name] << root.relativeFilePath(path);
            }
        }
    }
    return named;
}

// The pixels that are not fully transparent.
int DrawnPixels(QImage const& image)
{
    QImage const argb = image.convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            drawn += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return drawn;
}

QImage Painted(QString const& svg)
{
    return svgPaint(svgLoad(svg)).toImage();
}

TEST(Resources, EveryNamedResourceOpensAndDrawsSomething)
{
    auto const named = NamedResources();
    ASSERT_GT(named.size(), 40U) << "the sources were not found under " << SourceDir().toStdString();
    for (auto const& [name, users] : named) {
        QString const resource = QStringLiteral(":/Resources/") + name;
        std::string const where = resource.toStdString() + " (named in " + users.join(", ").toStdString() + ")";
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "missing: " << where;
            continue;
        }
        if (name.endsWith(QStringLiteral(".svg"))) {
            QImage const image = Painted(resource);
            EXPECT_FALSE(image.isNull()) << "does not paint: " << where;
            EXPECT_GT(DrawnPixels(image), 0) << "paints nothing: " << where;
        } else if (name.endsWith(QStringLiteral(".png"))) {
            QImage const image(resource);
            EXPECT_FALSE(image.isNull()) << "does not load: " << where;
            EXPECT_GT(DrawnPixels(image), 0) << "holds nothing: " << where;
        } else {
            EXPECT_GT(file.size(), 0) << "empty: " << where;
        }
    }
}

// The largest difference of one channel between the two pictures (alpha included), or 256 when
// their sizes differ.
int LargestDifference(QImage const& a, QImage const& b)
{
    if (a.size() != b.size()) {
        return 256;
    }
    QImage const left = a.convertToFormat(QImage::Format_ARGB32);
    QImage const right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            QRgb const p = left.pixel(x, y);
            QRgb const q = right.pixel(x, y);
            // Colour under full transparency is not seen.
            if (qAlpha(p) == 0 && qAlpha(q) == 0) {
                continue;
            }
            for (int channel : {qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                                qAbs(qAlpha(p) - qAlpha(q))}) {
                largest = qMax(largest, channel);
            }
        }
    }
    return largest;
}

TEST(Resources, CompiledInPngsMatchTheirDrawings)
{
    QString const resources = SourceDir() + QStringLiteral("/application/resources/");
    QDir const drawings(resources + QStringLiteral("drawings"));
    ASSERT_TRUE(drawings.exists());
    bool const write = std::getenv("VISTREL_WRITE_ICON_PNGS") != nullptr;
    int count = 0;
    QDirIterator files(drawings.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QString const drawing = files.next();
        QString name = drawings.relativeFilePath(drawing);
        name.replace(name.size() - 4, 4, QStringLiteral(".png"));
        ++count;
        QImage const drawn = Painted(drawing);
        ASSERT_FALSE(drawn.isNull()) << drawing.toStdString();
        if (write) {
            QDir().mkpath(QFileInfo(resources + name).path());
            EXPECT_TRUE(drawn.save(resources + name, "PNG", 9)) << name.toStdString();
            continue;
        }
        QImage const compiled(QStringLiteral(":/Resources/") + name);
        ASSERT_FALSE(compiled.isNull()) << name.toStdString() << " is not in Gui.qrc";
        EXPECT_LE(LargestDifference(drawn, compiled), 8) << name.toStdString() << " differs from its drawing";
    }
    EXPECT_GT(count, 0);
}

// The compiled-in fonts are the sheets' families: a heading of the main look (a plain-text label)
// is drawn in Poppins bold, whose glyphs are wider than Open Sans' and Roboto's at the same size.
TEST(Resources, AHeadingOfTheMainLookIsDrawnInTheCompiledInPoppins)
{
    ASSERT_EQ(Gui::AddApplicationFonts(), 6);
    for (QString const& family : {QStringLiteral("Open Sans"), QStringLiteral("Roboto"), QStringLiteral("Poppins")}) {
        EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
    }

    QLabel heading(QStringLiteral("Visual Settings"));
    heading.setTextFormat(Qt::PlainText);
    Gui::ApplyStyles(&heading, ":/Resources/vistrel.css");
    heading.ensurePolished();
    EXPECT_EQ(heading.fontInfo().family(), QStringLiteral("Poppins"));
    EXPECT_TRUE(heading.fontInfo().bold());
    int const drawn = heading.fontMetrics().horizontalAdvance(heading.text());
    for (QString const& other : {QStringLiteral("Open Sans"), QStringLiteral("Roboto")}) {
        QFont const font(other, heading.font().pointSize(), QFont::Bold);
        ASSERT_EQ(QFontInfo(font).family(), other);
        EXPECT_GT(drawn, QFontMetrics(font).horizontalAdvance(heading.text()) * 21 / 20)
            << "Poppins bold sets the heading wider than " << other.toStdString();
    }
}

} // namespace Vistrel::guitests::resources
