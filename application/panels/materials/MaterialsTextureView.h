#pragma once

// The editor of one texture slot of the selected material (one per texture tab: albedo, height,
// roughness, transparency): the image file with a preview, brightness, inversion, and the tile
// size and rotation when the explicit transformation is on. A new file resets the slot (its
// slot type stays) and takes the tile size from the image's resolution. Main thread.

#include <QWidget>

#include <functional>

#include "Include/Shared/Materials/Textures/TextureSlotData.h"
#include "gui/Binder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace Vistrel {
class Value;
}

namespace Vistrel::Gui {

class MaterialsTextureView final : public QWidget {
    Q_OBJECT
public:
    // albedo: the albedo tab's editor, whose size a linked editor follows; null for the albedo tab.
    MaterialsTextureView(MaterialsTextureView* albedo, QWidget* parent);

    // The slot to edit (null: none, the editor is disabled); update runs after every change.
    void bind(Materials::Textures::TextureSlotData* slot, std::function<void()> update);
    // As the user choosing the file (empty: removing it).
    void setFilePath(QString const& file);
    QString filePath() const;
    Materials::Textures::TextureSlotData* slot() const noexcept { return m_slot; }
    QLabel* preview() const { return m_image; }

    static double RadianToDegree(double radian);

signals:
    void sigUpdate();
    // After setFilePath: the user chose or removed the file.
    void sigFileChosenByUser();

public slots:
    void onFilePathChanged();
    void onTransformEnabled(bool enabled);
    void onOpenButton();

private:
    void bindGUI();
    void updateImage(bool notify);
    void changed();

    MaterialsTextureView* m_albedo;
    Materials::Textures::TextureSlotData* m_slot = nullptr;
    std::function<void()> m_update;
    Binder m_binder;
    QLineEdit* m_fileName;
    QToolButton* m_open;
    QLabel* m_image;
    Value* m_brightness;
    QCheckBox* m_inverted;
    QCheckBox* m_transform;
    Value* m_width;
    Value* m_height;
    Value* m_rotation;
};

} // namespace Vistrel::Gui
