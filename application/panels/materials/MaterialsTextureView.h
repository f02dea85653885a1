#pragma once

// The editor of one texture slot of the selected material (one per texture tab: albedo, height,
// roughness, transparency): the preview of the tab's file, brightness, inversion, and the tile
// size and rotation when the explicit transformation is on (the rotation is shown in degrees and
// kept in radians). The file itself is chosen and removed in the panel's file field of the tab,
// which the editor listens to: a new file resets the slot (its slot type stays), removing it
// resets the whole slot. The albedo editor is the size source of the others: while their
// transformation is not explicit they take the albedo's tile size. An editor can take the texture
// of another one (its reference, the albedo editor) and then follows it. Main thread.

#include <QString>
#include <QWidget>

#include <functional>

#include "Include/Shared/Materials/Textures/TextureSlotData.h"
#include "gui/Binder.h"

class QCheckBox;
class QFrame;
class QLabel;

namespace Vistrel {
class File;
class Image;
class MeasurementValue;
class Value;
} // namespace Vistrel

namespace Vistrel::Calculator {

// x / pi * 180.
double RadianToDegree(double x);

} // namespace Vistrel::Calculator

namespace Vistrel::Gui {

class MaterialsTextureView final : public QWidget {
    Q_OBJECT
public:
    // file: the panel's file field of this tab (not owned); albedo: the albedo tab's editor, null
    // for the albedo editor itself.
    MaterialsTextureView(File* file, MaterialsTextureView* albedo, QWidget* parent);

    // The slot to edit, which must outlive the binding; update runs after every change. Ends a
    // link to a reference without touching either slot.
    void bind(Materials::Textures::TextureSlotData* slot, std::function<void()> update);
    Materials::Textures::TextureSlotData* model() const noexcept { return m_slot; }
    File* file() const noexcept { return m_file; }
    QString filePath() const;

    // Links to the reference's texture and takes it at once (null: unlinks; the slot keeps its
    // file and loses the rest).
    void setReferenceTexture(MaterialsTextureView* reference);
    MaterialsTextureView* reference() const noexcept { return m_reference; }
    // Width and height from the albedo's slot, or (the albedo editor) from the image's printed
    // size; 1 x 1 m when neither says.
    void setModelImageSize();

    Image* image() const noexcept { return m_image; }

signals:
    void sigUpdate();

public slots:
    void onAlbedoUpdated();
    void onTransformEnabled(bool enabled);
    // The reference changed: take its file, and its size and rotation unless explicit.
    void setByReference();
    void onFilePathChanged();

private:
    void bindGUI(bool notify);
    void updateImage(bool notify);
    void changed();
    void resetSlot();
    void showTransformation();

    Binder m_binder;
    File* m_file;
    Materials::Textures::TextureSlotData* m_slot = nullptr;
    std::function<void()> m_update;
    MaterialsTextureView* m_reference = nullptr;
    QMetaObject::Connection m_referenceConnection;
    MaterialsTextureView* m_albedo;

    QLabel* m_fileName;
    Image* m_image;
    QLabel* m_topSpacer;
    Value* m_brightness;
    QCheckBox* m_inverted;
    QFrame* m_topLine;
    QCheckBox* m_transformEnabled;
    QWidget* m_transform;
    MeasurementValue* m_width;
    MeasurementValue* m_height;
    Value* m_rotation;
};

} // namespace Vistrel::Gui
