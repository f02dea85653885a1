#include "materials/MaterialsTextureView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/File.h"
#include "gui/Image.h"
#include "gui/MeasurementValue.h"
#include "gui/PreviewLoader.h"
#include "gui/SvgIcons.h"
#include "gui/Value.h"

namespace Vistrel::Calculator {

double RadianToDegree(double x)
{
    return x / 3.141592653589793 * 180.0;
}

} // namespace Vistrel::Calculator

namespace Vistrel::Gui {

namespace {

using Materials::Textures::TextureSlotData;

QString Text(char const* source)
{
    return QCoreApplication::translate("MaterialsTextureView", source);
}

// A row of the transformation: its text, the measurement field and a spacer (stretches 12, 33, 55).
MeasurementValue* AddMeasurementRow(QVBoxLayout* column, QWidget* parent, char const* rowName, char const* labelName,
                                    char const* fieldName, char const* text, char const* tip)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(rowName));
    row->setToolTip(Text(tip));
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(Text(text), row);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* field = new MeasurementValue(row);
    field->setObjectName(QString::fromLatin1(fieldName));
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addStretch();
    layout->setStretch(0, 12);
    layout->setStretch(1, 33);
    layout->setStretch(2, 55);
    column->addWidget(row);
    return field;
}

} // namespace

MaterialsTextureView::MaterialsTextureView(File* file, MaterialsTextureView* albedo, QWidget* parent)
    : QWidget(parent)
    , m_file(file)
    , m_albedo(albedo)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("MaterialsTextureView"));
    }
    resize(444, 653);
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(6);
    column->setContentsMargins(8, 6, 8, 8);

    auto* top = new QVBoxLayout();
    top->setSpacing(0);
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    m_fileName->setMaximumSize(424, 16777215);
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->setToolTip(QStringLiteral("<b>") + Text("Image") + QStringLiteral("</b>"));
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("materialsTextureImage"));
    frame->setMinimumSize(424, 325);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_image = new Image(frame);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_image->setMinimumSize(424, 335);
    m_image->setHasOpenButton(true);
    frameLayout->addWidget(m_image);
    top->addWidget(m_fileName);
    top->addWidget(frame);
    column->addLayout(top);

    m_topSpacer = new QLabel(this);
    m_topSpacer->setObjectName(QStringLiteral("topspacer"));
    m_topSpacer->setMinimumSize(0, 25);
    column->addWidget(m_topSpacer);
    m_brightness = new Value(this);
    m_brightness->setObjectName(QStringLiteral("brightness"));
    m_brightness->setText(Text("Brightness"));
    m_brightness->setUnits(QStringLiteral("%"));
    m_brightness->setToolTip(Text("Allows brightness reduction of the texture."));
    column->addWidget(m_brightness);
    m_inverted = new QCheckBox(Text("Inverted"), this);
    m_inverted->setObjectName(QStringLiteral("inverted"));
    m_inverted->setToolTip(Text("Inverts the texture's color"));
    // The check boxes take clicks on their box and text only: they are as wide as those.
    column->addWidget(m_inverted, 0, Qt::AlignLeft);
    m_topLine = new QFrame(this);
    m_topLine->setObjectName(QStringLiteral("topline"));
    m_topLine->setStyleSheet(QStringLiteral("margin-top: 0; margin-bottom: 2px;"));
    m_topLine->setFrameShadow(QFrame::Plain);
    m_topLine->setFrameShape(QFrame::HLine);
    m_topLine->setProperty("class", QStringLiteral("line"));
    column->addWidget(m_topLine);
    m_transformEnabled = new QCheckBox(Text("Explicit Texture Transformation"), this);
    m_transformEnabled->setObjectName(QStringLiteral("transformEnabled"));
    m_transformEnabled->setToolTip(Text("Controls the scaling and orientation. When inactive, the original texture "
                                        "transformation provided by the CAD will be used."));
    column->addWidget(m_transformEnabled, 0, Qt::AlignLeft);

    m_transform = new QWidget(this);
    m_transform->setObjectName(QStringLiteral("transform"));
    m_transform->setProperty("light", true);
    auto* transform = new QVBoxLayout(m_transform);
    transform->setSpacing(6);
    transform->setContentsMargins(0, 0, 0, 0);
    m_width = AddMeasurementRow(transform, m_transform, "widget_2", "label", "frame", "Width", "Width of the texture.");
    m_height =
        AddMeasurementRow(transform, m_transform, "widget", "label_3", "frame_2", "Height", "Height of the texture.");
    m_rotation = new Value(m_transform);
    m_rotation->setObjectName(QStringLiteral("transformRotation"));
    m_rotation->setProperty("imaximum", 360);
    m_rotation->setDisabledValueIsDefault(true);
    m_rotation->setText(Text("Rotation"));
    m_rotation->setUnits(QStringLiteral("\u00b0"));
    m_rotation->setToolTip(Text("Angle of rotation applied to the texture."));
    transform->addWidget(m_rotation);
    transform->addStretch();
    column->addWidget(m_transform);
    column->addStretch();
    for (int place = 1; place <= 5; ++place) {
        column->setStretch(place, 1);
    }
    column->setStretch(6, 100);
    setEnabled(false);

    connect(m_image, &Image::openButtonClicked, m_file, &File::onOpenButtonPressed);
    connect(m_file, &File::onFilePathChanged, this, &MaterialsTextureView::onFilePathChanged);
    if (m_albedo != nullptr) {
        connect(m_albedo, &MaterialsTextureView::sigUpdate, this, &MaterialsTextureView::onAlbedoUpdated);
    }
}

void MaterialsTextureView::bind(TextureSlotData* slot, std::function<void()> update)
{
    // A reference belongs to the slot that was edited: kept, it would hand the albedo's next
    // file to the new slot over the texture that slot has. The panel links the new one again.
    disconnect(m_referenceConnection);
    m_reference = nullptr;
    m_slot = slot;
    setEnabled(true);
    m_update = std::move(update);
    bindGUI(false);
}

QString MaterialsTextureView::filePath() const
{
    return m_file->filePath();
}

void MaterialsTextureView::bindGUI(bool notify)
{
    m_brightness->setEnabled(m_slot->CanModifyBrightness);
    m_binder.bind(m_brightness, &m_slot->Brightness, [this](double) { updateImage(true); });
    m_binder.bind(m_inverted, &m_slot->IsInverted, [this](bool) { updateImage(true); });
    // The control shows degrees, the slot keeps radians.
    m_binder.bind(
        m_rotation, &m_slot->Rotation, [this](double) { changed(); }, Calculator::RadianToDegree(1.0));
    m_width->bind(&m_slot->Width, [this](double) { changed(); });
    m_height->bind(&m_slot->Height, [this](double) { changed(); });
    {
        QSignalBlocker const block(m_file);
        m_file->setFilePath(QString::fromStdString(m_slot->FilePath));
    }
    m_transform->setEnabled(m_slot->UseExplicitTransformation);
    m_binder.bind(m_transformEnabled, &m_slot->UseExplicitTransformation,
                  [this](bool enabled) { onTransformEnabled(enabled); });
    updateImage(notify);
}

void MaterialsTextureView::changed()
{
    if (m_update) {
        m_update();
    }
    emit sigUpdate();
}

void MaterialsTextureView::updateImage(bool notify)
{
    m_file->setBright(static_cast<int>(m_slot->Brightness));
    m_file->setInverted(m_slot->IsInverted);
    m_file->setRotation(static_cast<float>(m_slot->Rotation));
    bool const video = m_file->isVideoFile();
    m_brightness->setVisible(!video);
    m_inverted->setVisible(!video);
    m_topLine->setVisible(!video);
    m_topSpacer->setVisible(video);
    m_image->setImage(m_file->preview().toImage());
    setElidedText(m_fileName, m_file->fileName(), 0);
    if (notify) {
        changed();
    }
}

void MaterialsTextureView::resetSlot()
{
    TextureSlotData fresh;
    fresh.SlotType = m_slot->SlotType;
    *m_slot = fresh;
}

void MaterialsTextureView::onFilePathChanged()
{
    if (m_slot == nullptr) {
        return;
    }
    TextureSlotData const old = *m_slot;
    resetSlot();
    if (!m_file->isEmpty()) {
        m_slot->FilePath = m_file->filePath().toUtf8().toStdString();
        m_slot->ThumbnailFilePath = m_file->thumbnailFilePath().toUtf8().toStdString();
        m_slot->Title = m_file->fileName().toUtf8().toStdString();
        m_slot->Width = old.Width;
        m_slot->Height = old.Height;
        m_slot->Rotation = old.Rotation;
    }
    if (m_albedo != nullptr) {
        onTransformEnabled(false);
    }
    bindGUI(true);
}

void MaterialsTextureView::showTransformation()
{
    m_width->set(m_slot->Width);
    m_height->set(m_slot->Height);
    QSignalBlocker const block(m_rotation);
    m_rotation->setValue(static_cast<float>(m_slot->Rotation * Calculator::RadianToDegree(1.0)));
}

void MaterialsTextureView::onTransformEnabled(bool enabled)
{
    m_transform->setEnabled(enabled);
    if (m_slot == nullptr || m_slot->FilePath.empty()) {
        return;
    }
    if (!enabled) {
        if (m_reference != nullptr && m_reference->model() != nullptr) {
            TextureSlotData const& reference = *m_reference->model();
            m_slot->Rotation = reference.Rotation;
            m_slot->Width = reference.Width;
            m_slot->Height = reference.Height;
        } else {
            m_slot->Rotation = 0.0;
            setModelImageSize();
        }
        showTransformation();
    }
    updateImage(true);
}

void MaterialsTextureView::setModelImageSize()
{
    m_slot->Width = 1.0;
    m_slot->Height = 1.0;
    if (m_albedo != nullptr) {
        TextureSlotData const* const albedo = m_albedo->model();
        if (albedo != nullptr && !albedo->FilePath.empty()) {
            m_slot->Width = albedo->Width;
            m_slot->Height = albedo->Height;
        }
        return;
    }
    QString const file = QString::fromStdString(m_slot->FilePath);
    QImageReader reader(file);
    if (reader.size().isValid() && !isDecodableImageSize(reader.size(), file)) {
        return;
    }
    QImage const image = reader.read();
    if (image.isNull() || image.dotsPerMeterX() <= 0 || image.dotsPerMeterY() <= 0) {
        return;
    }
    // The tile has the image's printed size.
    m_slot->Width = static_cast<double>(image.width()) / image.dotsPerMeterX();
    m_slot->Height = static_cast<double>(image.height()) / image.dotsPerMeterY();
}

void MaterialsTextureView::onAlbedoUpdated()
{
    if (m_slot == nullptr || m_slot->UseExplicitTransformation) {
        return;
    }
    setModelImageSize();
    m_width->set(m_slot->Width);
    m_height->set(m_slot->Height);
}

void MaterialsTextureView::setReferenceTexture(MaterialsTextureView* reference)
{
    if (reference != nullptr) {
        disconnect(m_referenceConnection);
        m_reference = reference;
        m_referenceConnection =
            connect(reference, &MaterialsTextureView::sigUpdate, this, &MaterialsTextureView::setByReference);
        setByReference();
        return;
    }
    if (m_reference == nullptr) {
        return;
    }
    disconnect(m_referenceConnection);
    m_reference = nullptr;
    if (m_slot == nullptr) {
        return;
    }
    std::string const file = m_slot->FilePath;
    resetSlot();
    m_slot->FilePath = file;
    bindGUI(true);
}

void MaterialsTextureView::setByReference()
{
    TextureSlotData const* const reference = m_reference != nullptr ? m_reference->model() : nullptr;
    if (m_slot == nullptr || reference == nullptr || reference->FilePath.empty()
        || (!m_file->acceptsVideoFiles() && m_reference->file()->isVideoFile())) {
        return;
    }
    if (m_slot->FilePath != reference->FilePath) {
        m_slot->UseExplicitTransformation = false;
        m_slot->FilePath = reference->FilePath;
        m_slot->IsEmbedded = true;
        m_slot->Brightness = 100.0;
        m_slot->IsInverted = false;
    }
    if (!m_slot->UseExplicitTransformation) {
        m_slot->Rotation = reference->Rotation;
        m_slot->Width = reference->Width;
        m_slot->Height = reference->Height;
    }
    bindGUI(true);
}

} // namespace Vistrel::Gui

#include "moc_MaterialsTextureView.cpp"
