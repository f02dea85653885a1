#include "materials/MaterialsTextureView.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "gui/PreviewLoader.h"
#include "gui/Value.h"

namespace Vistrel::Gui {

namespace {

constexpr int PreviewSize = 128;

Value* MakeValue(QWidget* parent, char const* name, float minimum, float maximum)
{
    auto* value = new Value(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setDecimals(Value::Decimals2);
    value->setMinimum(minimum);
    value->setMaximum(maximum);
    return value;
}

} // namespace

MaterialsTextureView::MaterialsTextureView(MaterialsTextureView* albedo, QWidget* parent)
    : QWidget(parent)
    , m_albedo(albedo)
{
    setObjectName(QStringLiteral("MaterialsTextureView"));
    auto* column = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout();
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    m_fileName->setReadOnly(true);
    m_fileName->setToolTip(QStringLiteral("<b>") + tr("Texture file") + QStringLiteral("</b>"));
    m_open = new QToolButton(this);
    m_open->setObjectName(QStringLiteral("open"));
    m_open->setText(QStringLiteral("..."));
    m_link = new QPushButton(tr("Use Albedo"), this);
    m_link->setObjectName(QStringLiteral("useAlbedo"));
    m_link->setVisible(false);
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_link);
    fileRow->addWidget(m_open);
    column->addLayout(fileRow);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setFixedSize(PreviewSize, PreviewSize);
    m_image->setAlignment(Qt::AlignCenter);
    column->addWidget(m_image);
    auto* form = new QFormLayout();
    m_brightness = MakeValue(this, "brightness", 0, 200);
    m_inverted = new QCheckBox(tr("Invert"), this);
    m_inverted->setObjectName(QStringLiteral("inverted"));
    m_transform = new QCheckBox(tr("Explicit size"), this);
    m_transform->setObjectName(QStringLiteral("transform"));
    m_width = MakeValue(this, "width", 0.001f, 1000);
    m_height = MakeValue(this, "height", 0.001f, 1000);
    m_rotation = MakeValue(this, "rotation", -360, 360);
    form->addRow(tr("Brightness"), m_brightness);
    form->addRow(QString(), m_inverted);
    form->addRow(QString(), m_transform);
    form->addRow(tr("Width"), m_width);
    form->addRow(tr("Height"), m_height);
    form->addRow(tr("Rotation"), m_rotation);
    column->addLayout(form);
    column->addStretch();
    setEnabled(false);

    connect(m_open, &QToolButton::clicked, this, &MaterialsTextureView::onOpenButton);
    connect(m_transform, &QCheckBox::toggled, this, &MaterialsTextureView::onTransformEnabled);
    connect(m_link, &QPushButton::clicked, this, &MaterialsTextureView::sigLinkPressed);
}

double MaterialsTextureView::RadianToDegree(double radian)
{
    return radian * 180.0 / M_PI;
}

void MaterialsTextureView::bind(Materials::Textures::TextureSlotData* slot, std::function<void()> update)
{
    // A reference belongs to the slot that was edited; the panel links the new one again.
    dropReference();
    m_slot = slot;
    m_update = std::move(update);
    setEnabled(m_slot != nullptr);
    if (m_slot != nullptr) {
        bindGUI();
    }
}

void MaterialsTextureView::bindGUI()
{
    m_fileName->setText(QString::fromStdString(m_slot->FilePath));
    updateLink();
    m_binder.bind(m_brightness, &m_slot->Brightness, [this](double) { updateImage(true); });
    m_binder.bind(m_inverted, &m_slot->IsInverted, [this](bool) { updateImage(true); });
    m_binder.bind(m_transform, &m_slot->UseExplicitTransformation, [this](bool) { changed(); });
    m_binder.bind(m_width, &m_slot->Width, [this](double) { changed(); });
    m_binder.bind(m_height, &m_slot->Height, [this](double) { changed(); });
    m_binder.bind(m_rotation, &m_slot->Rotation, [this](double) { changed(); });
    onTransformEnabled(m_slot->UseExplicitTransformation);
    updateImage(false);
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
    QImage const image(m_slot != nullptr ? QString::fromStdString(m_slot->FilePath) : QString());
    if (image.isNull()) {
        m_image->setPixmap(QPixmap());
        m_image->setText(m_slot != nullptr && !m_slot->FilePath.empty() ? tr("No preview") : QString());
    } else {
        QImage preview = image.scaled(PreviewSize, PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (m_slot->IsInverted) {
            preview.invertPixels();
        }
        m_image->setPixmap(QPixmap::fromImage(preview));
    }
    if (notify) {
        changed();
    }
}

QString MaterialsTextureView::filePath() const
{
    return m_fileName->text();
}

void MaterialsTextureView::setFilePath(QString const& file)
{
    // The user's own file ends a link before it is taken, so nothing of it is reset afterwards.
    dropReference();
    m_fileName->setText(file);
    onFilePathChanged();
    emit sigFileChosenByUser();
}

void MaterialsTextureView::onFilePathChanged()
{
    if (m_slot == nullptr) {
        return;
    }
    Materials::Textures::TextureSlotData const old = *m_slot;
    Materials::Textures::TextureSlotData fresh;
    fresh.SlotType = old.SlotType;
    QString const file = m_fileName->text();
    if (!file.isEmpty()) {
        fresh.FilePath = file.toUtf8().toStdString();
        fresh.Title = QFileInfo(file).completeBaseName().toUtf8().toStdString();
        if (m_albedo == nullptr) {
            fresh.Width = old.Width;
            fresh.Height = old.Height;
            fresh.Rotation = old.Rotation;
        }
        // The tile size of an image that says its resolution: its size in metres.
        QImage const image(file);
        if (m_albedo != nullptr && !image.isNull() && image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
            fresh.Width = static_cast<double>(image.width()) / image.dotsPerMeterX();
            fresh.Height = static_cast<double>(image.height()) / image.dotsPerMeterY();
        }
    }
    *m_slot = fresh;
    bindGUI();
    updateImage(true);
}

void MaterialsTextureView::onTransformEnabled(bool enabled)
{
    m_width->setEnabled(enabled);
    m_height->setEnabled(enabled);
    m_rotation->setEnabled(enabled);
    Materials::Textures::TextureSlotData const* const reference =
        m_reference != nullptr ? m_reference->slot() : nullptr;
    if (enabled || m_slot == nullptr || m_slot->FilePath.empty() || reference == nullptr) {
        return;
    }
    // Back from an explicit transformation, a linked slot takes the reference's again.
    m_slot->Rotation = reference->Rotation;
    m_slot->Width = reference->Width;
    m_slot->Height = reference->Height;
    m_binder.bind(m_width, &m_slot->Width, [this](double) { changed(); });
    m_binder.bind(m_height, &m_slot->Height, [this](double) { changed(); });
    m_binder.bind(m_rotation, &m_slot->Rotation, [this](double) { changed(); });
}

bool MaterialsTextureView::holdsVideoFile() const
{
    QString const path = filePath();
    return !path.isEmpty() && isVideoFile(QFileInfo(path).suffix());
}

void MaterialsTextureView::setLinkVisible(bool visible)
{
    m_linkVisible = visible;
    updateLink();
}

void MaterialsTextureView::setLinkEnabled(bool enabled)
{
    m_link->setEnabled(enabled);
}

void MaterialsTextureView::updateLink()
{
    m_link->setVisible(m_linkVisible && filePath().isEmpty());
}

void MaterialsTextureView::setReferenceTexture(MaterialsTextureView* reference)
{
    if (reference != nullptr) {
        if (reference != m_reference) {
            disconnect(m_referenceConnection);
            m_reference = reference;
            m_referenceConnection =
                connect(reference, &MaterialsTextureView::sigUpdate, this, &MaterialsTextureView::setByReference);
        }
        setByReference();
        return;
    }
    if (m_reference == nullptr) {
        return;
    }
    dropReference();
    if (m_slot == nullptr) {
        return;
    }
    // The slot keeps the file it took and loses the rest.
    Materials::Textures::TextureSlotData fresh;
    fresh.SlotType = m_slot->SlotType;
    if (!m_slot->FilePath.empty()) {
        fresh.FilePath = m_slot->FilePath;
        fresh.Title = m_slot->Title;
    }
    *m_slot = fresh;
    bindGUI();
    updateImage(true);
}

void MaterialsTextureView::dropReference()
{
    disconnect(m_referenceConnection);
    m_reference = nullptr;
}

void MaterialsTextureView::setByReference()
{
    Materials::Textures::TextureSlotData const* const reference =
        m_reference != nullptr ? m_reference->slot() : nullptr;
    if (m_slot == nullptr || reference == nullptr || reference->FilePath.empty()
        || (!m_acceptsVideoFiles && m_reference->holdsVideoFile())) {
        return;
    }
    if (m_slot->FilePath != reference->FilePath) {
        m_slot->UseExplicitTransformation = false;
        m_slot->FilePath = reference->FilePath;
        m_slot->Title = reference->Title;
        m_slot->IsEmbedded = true;
        m_slot->Brightness = 100.0;
        m_slot->IsInverted = false;
    }
    if (!m_slot->UseExplicitTransformation) {
        m_slot->Rotation = reference->Rotation;
        m_slot->Width = reference->Width;
        m_slot->Height = reference->Height;
    }
    bindGUI();
    updateImage(true);
}

void MaterialsTextureView::onOpenButton()
{
    QString const file = QFileDialog::getOpenFileName(this, m_fileDialogText, m_fileName->text(), m_filter);
    if (!file.isEmpty()) {
        setFilePath(file);
    }
}

} // namespace Vistrel::Gui

#include "moc_MaterialsTextureView.cpp"
