#include "File.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>
#include <memory>

#include "PreviewLoader.h"
#include "SvgIcons.h"
#include "Vistrel.h"

namespace Vistrel {

namespace {

QColor const FrameColor(120, 120, 120);
constexpr int PopupSize = 130;
QSize const PopupPictureSize(122, 122);

QPushButton* makeButton(QWidget* parent, char const* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QImage processed(QPixmap const& pixmap, int bright, bool inverted, bool triangle)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int const width = image.width();
    float const height = static_cast<float>(image.height());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        int first = 0;
        if (triangle) {
            int const count = static_cast<int>(std::lround(static_cast<float>(width) * static_cast<float>(y) / height));
            first = width - std::min(count, width);
        }
        for (int x = first; x < width; ++x) {
            line[x] = processPixel(line[x], bright, inverted);
        }
    }
    return image;
}

} // namespace

PreviewLoader& File::previewLoader()
{
    static std::unique_ptr<PreviewLoader> loader;
    if (loader == nullptr) {
        loader = std::make_unique<PreviewLoader>();
    }
    return *loader;
}

File::File(QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
    , m_layout(new QHBoxLayout(this))
    , m_openButton(makeButton(this, "fileOpenButton"))
    , m_nameButton(makeButton(this, "fileLinkButton"))
    , m_nameSpacer(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum))
    , m_removeButton(makeButton(this, "fileRemoveButton"))
    , m_imageButton(makeButton(this, "fileImageButton"))
    , m_popup(new QFrame(this))
    , m_popupLabel(new QLabel(m_popup))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_caption, 0);

    auto* names = new QHBoxLayout();
    names->setSpacing(14);
    names->addWidget(m_openButton);
    names->addWidget(m_nameButton);
    names->addItem(m_nameSpacer);
    m_layout->addLayout(names, 0);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_imageButton);
    m_layout->addLayout(buttons, 0);

    m_nameButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setRetainSizeWhenHidden(m_nameButton, true);
    m_nameButton->setMaximumWidth((parent != nullptr ? parent->maximumWidth() : QWIDGETSIZE_MAX) - 100);
    m_removeButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_imageButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setRetainSizeWhenHidden(m_removeButton, true);

    m_popup->setFrameStyle(QFrame::Box);
    m_popup->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_popup->resize(PopupSize, PopupSize);
    m_popup->setStyleSheet(QStringLiteral("background-color: white; color: %1;").arg(colorToString(FrameColor)));
    auto* popupLayout = new QHBoxLayout(m_popup);
    popupLayout->setContentsMargins(4, 4, 4, 4);
    m_popupLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_popupLabel->setAlignment(Qt::AlignCenter);
    popupLayout->addWidget(m_popupLabel);

    connect(m_openButton, &QPushButton::clicked, this, &File::onOpenButtonPressed);
    connect(m_nameButton, &QPushButton::clicked, this, &File::onButtonLinkPressed);
    connect(m_imageButton, &QPushButton::clicked, this, &File::onButtonLinkPressed);
    connect(m_removeButton, &QPushButton::clicked, this, &File::onButtonRemovePressed);

    applyStretch();
    qApp->installEventFilter(this);
    updateView();
}

File::~File() = default;

QString File::text() const
{
    return m_caption->text();
}

void File::setText(QString const& text)
{
    m_caption->setText(text);
}

void File::setFilePath(QString const& path)
{
    if (!m_acceptsVideoFiles && Vistrel::isVideoFile(QFileInfo(path).suffix())) {
        return;
    }
    if (path == m_filePath) {
        return;
    }
    m_filePath = path;
    updateView();
    emit onFilePathChanged();
}

void File::setCompactStyle(bool compact)
{
    m_compactStyle = compact;
    m_nameSpacer->changeSize(0, 0, compact ? QSizePolicy::Minimum : QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_layout->invalidate();
}

void File::setLinkText(QString const& text)
{
    m_linkText = text;
    updateView();
}

void File::setLinkEnabled(bool enabled)
{
    m_linkEnabled = enabled;
    updateView();
}

void File::setStretchLeft(int stretch)
{
    m_stretch[0] = stretch;
    applyStretch();
}

void File::setStretchCenter(int stretch)
{
    m_stretch[1] = stretch;
    applyStretch();
}

void File::setStretchRight(int stretch)
{
    m_stretch[2] = stretch;
    applyStretch();
}

void File::applyStretch()
{
    for (int item = 0; item < 3; ++item) {
        m_layout->setStretch(item, m_stretch[item]);
    }
}

void File::setGrayscale(bool on)
{
    m_grayscale = on;
    updateView();
}

void File::setBumpMap(bool on)
{
    m_bumpMap = on;
    updateView();
}

void File::setAlphaChannel(bool on)
{
    m_alphaChannel = on;
    updateView();
}

void File::setInverted(bool on)
{
    m_inverted = on;
    updateView();
}

void File::setShowRemoveButton(bool show)
{
    m_showRemoveButton = show;
    setRetainSizeWhenHidden(m_removeButton, show);
    m_removeButton->setVisible(show);
}

void File::setBright(int bright)
{
    m_bright = std::clamp(bright, 0, 100);
    updateView();
}

void File::setRotation(float rotation)
{
    m_rotation = rotation;
    updateView();
}

QString File::fileName() const
{
    return QFileInfo(m_filePath).fileName();
}

bool File::isVideoFile() const
{
    return Vistrel::isVideoFile(QFileInfo(m_filePath).suffix());
}

QIcon File::icon() const
{
    return m_imageButton->icon();
}

QPixmap File::pixmap() const
{
    if (m_pixmap.isNull() || (m_bright == 100 && !m_inverted)) {
        return m_pixmap;
    }
    return QPixmap::fromImage(processed(m_pixmap, m_bright, m_inverted, false));
}

QPixmap File::preview() const
{
    if (m_pixmap.isNull() || (m_bright == 100 && !m_inverted)) {
        return m_pixmap;
    }
    return QPixmap::fromImage(processed(m_pixmap, m_bright, m_inverted, true));
}

void File::onOpenButtonPressed()
{
    QString const start = m_filePath;
    QString const answer =
        m_filter.isEmpty() ? QFileDialog::getExistingDirectory(this, m_fileDialogText, start, QFileDialog::ShowDirsOnly)
                           : QFileDialog::getOpenFileName(this, m_fileDialogText, start, m_filter);
    if (answer.isEmpty() || answer == m_filePath) {
        return;
    }
    if (m_chosenFileCheck && !m_chosenFileCheck(answer)) {
        return;
    }
    setFilePath(answer);
    emit onFilePathChangedByUser();
}

void File::onButtonRemovePressed()
{
    setFilePath(QString());
}

void File::onButtonLinkPressed()
{
    if (m_filePath.isEmpty()) {
        emit onLinkPressed();
    } else {
        emit onFileNamePressed();
    }
}

void File::updateView()
{
    if (m_filePath.isEmpty()) {
        if (m_linkText.isEmpty()) {
            m_nameButton->hide();
        } else {
            m_nameButton->setText(m_linkText);
            m_nameButton->setEnabled(m_linkEnabled);
            m_nameButton->setToolTip(QString());
            m_nameButton->show();
        }
        m_imageButton->hide();
        m_removeButton->hide();
        m_pixmap = QPixmap();
        return;
    }
    setElidedText(m_nameButton, fileName());
    m_nameButton->setToolTip(m_filePath);
    m_nameButton->show();
    m_nameButton->setEnabled(true);
    if (m_showRemoveButton) {
        m_removeButton->show();
    }

    PreviewLoader::PixmapData const entry = previewLoader().load(m_filePath);
    m_thumbnailFilePath = entry.thumbnailFilePath;
    m_pixmap = entry.pixmap;
    bool const placeholder = m_pixmap.isNull();
    if (placeholder) {
        if (m_nullPixmap.isNull()) {
            m_nullPixmap = createNullPixmap();
        }
        m_pixmap = m_nullPixmap;
    }

    m_isNormalMap = false;
    bool grey = false;
    if (m_alphaChannel) {
        QImage const source = m_pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QImage alpha(source.size(), QImage::Format_Grayscale8);
        bool allClear = true;
        bool allOpaque = true;
        for (int y = 0; y < source.height(); ++y) {
            auto const* in = reinterpret_cast<QRgb const*>(source.constScanLine(y));
            uchar* out = alpha.scanLine(y);
            for (int x = 0; x < source.width(); ++x) {
                int const value = qAlpha(in[x]);
                out[x] = static_cast<uchar>(value);
                allClear = allClear && value == 0;
                allOpaque = allOpaque && value == 255;
            }
        }
        if (allClear || allOpaque) {
            grey = true;
        } else {
            m_pixmap = QPixmap::fromImage(alpha);
        }
    } else if (m_bumpMap) {
        m_isNormalMap = isNormalBumpMapType(m_filePath);
        grey = !m_isNormalMap;
    } else if (m_grayscale) {
        grey = true;
    }
    if (grey && !placeholder) {
        convertToGray(m_pixmap);
        emit onGreyScaleConversion();
    }

    if (!m_compactStyle) {
        QPixmap const thumbnail = pixmap().scaled(iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_imageButton->setIcon(QIcon(thumbnail));
        m_imageButton->setIconSize(thumbnail.size());
        m_imageButton->setMinimumSize(thumbnail.size() + QSize(2, 2));
        m_imageButton->setMaximumSize(thumbnail.size() + QSize(2, 2));
        m_imageButton->show();
        m_popupLabel->setPixmap(pixmap().scaled(PopupPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

bool File::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_imageButton) {
        if (event->type() == QEvent::HoverEnter) {
            QPoint const global = m_imageButton->mapToGlobal(QPoint(0, 0));
            int const lift = PopupSize + 4 + 1 + std::max(0, iconSize().height() - m_imageButton->height());
            m_popup->move(global.x() + m_imageButton->width() + 1, global.y() - lift);
            m_popup->show();
        } else if (event->type() == QEvent::HoverLeave) {
            m_popup->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPixmap createNullPixmap()
{
    QSize const size = PreviewLoader::imageViewSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 120, 0));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Open Sans"), 50, 75, false));
    painter.drawText(QRect(0, 110, size.width(), size.height()), Qt::AlignHCenter | Qt::AlignTop,
                     File::tr("invalid\nTexture"));
    painter.end();
    return QPixmap::fromImage(image, Qt::ColorOnly);
}

bool isNormalBumpMapType(QString const& path)
{
    return Vistrel_DetectBumpMapType(path.toStdWString().c_str()) == 2;
}

void convertToGray(QPixmap& pixmap)
{
    pixmap = QPixmap::fromImage(pixmap.toImage().convertToFormat(QImage::Format_Grayscale8, Qt::AutoColor));
}

unsigned processPixel(unsigned rgba, int bright, bool inverted)
{
    int red = qRed(rgba);
    int green = qGreen(rgba);
    int blue = qBlue(rgba);
    if (bright != 100) {
        red = bright * red / 100;
        green = bright * green / 100;
        blue = bright * blue / 100;
    }
    if (inverted) {
        red = 255 - red;
        green = 255 - green;
        blue = 255 - blue;
    }
    return qRgba(red, green, blue, qAlpha(rgba));
}

} // namespace Vistrel

#include "moc_File.cpp"
