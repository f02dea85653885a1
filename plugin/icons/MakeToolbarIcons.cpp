// vistrel-make-toolbar-icons SIZE FOLDER DRAWING.svg...: draws each drawing as an RGBA PNG file
// of SIZE x SIZE pixels named after it ("start.svg" gives "FOLDER/start.png"): the toolbar and
// menu icons of the plug-in, drawn at build time from our own drawings. The drawing's view box
// fills the picture; what it leaves uncovered stays transparent. A drawing that cannot be read,
// or that covers no pixel, ends the program with its name and the exit code 1.

#include "CommandLine.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int SmallestSize = 8;
constexpr int LargestSize = 256;

int sizeOperand(const std::string& text)
{
    std::size_t end = 0;
    int size = 0;
    try {
        size = std::stoi(text, &end);
    } catch (const std::exception&) {
        end = 0;
    }
    if (end != text.size() || size < SmallestSize || size > LargestSize) {
        throw std::invalid_argument("SIZE must be a whole number of pixels from " + std::to_string(SmallestSize)
                                    + " to " + std::to_string(LargestSize) + ", not '" + text + "'");
    }
    return size;
}

bool coversAnyPixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

void draw(const std::filesystem::path& drawing, int size, const std::filesystem::path& folder)
{
    QSvgRenderer renderer(QString::fromStdString(drawing.string()));
    if (!renderer.isValid()) {
        throw std::runtime_error("cannot read the drawing " + drawing.string());
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    if (!coversAnyPixel(straight)) {
        throw std::runtime_error("the drawing " + drawing.string() + " covers no pixel");
    }
    const std::filesystem::path icon = folder / (drawing.stem().string() + ".png");
    if (!straight.save(QString::fromStdString(icon.string()), "PNG")) {
        throw std::runtime_error("cannot write " + icon.string());
    }
}

int make(const std::vector<std::string>& operands)
{
    const int size = sizeOperand(operands[0]);
    const std::filesystem::path folder(operands[1]);
    std::filesystem::create_directories(folder);
    for (std::size_t i = 2; i < operands.size(); ++i) {
        draw(operands[i], size, folder);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return vistrel::commandline::CommandLine("vistrel-make-toolbar-icons", "SIZE FOLDER DRAWING.svg...",
                                             "Draws each SVG drawing as a SIZE x SIZE pixel RGBA PNG of the same "
                                             "name in FOLDER\n(created when missing): the plug-in's toolbar and menu "
                                             "icons.",
                                             3, static_cast<std::size_t>(-1))
        .execute(argc, argv, make);
}
