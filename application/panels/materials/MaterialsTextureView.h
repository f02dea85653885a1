#pragma once

// The editor of one texture slot of the selected material (one per texture tab: albedo, height,
// roughness, transparency): the image file with a preview, brightness, inversion, and the tile
// size and rotation when the explicit transformation is on. A new file resets the slot (its
// slot type stays) and takes the tile size from the image's resolution. An editor can take the
// texture of another one (its reference, the albedo editor) and then follows it: the referenced
// file, and its tile size and rotation while this slot has no explicit transformation. Main
// thread.

#include <QString>
#include <QWidget>

#include <functional>

#include "Include/Shared/Materials/Textures/TextureSlotData.h"
#include "gui/Binder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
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
    // Drops the reference without touching either slot.
    void bind(Materials::Textures::TextureSlotData* slot, std::function<void()> update);
    // As the user choosing the file (empty: removing it); ends a link to a reference.
    void setFilePath(QString const& file);
    QString filePath() const;
    Materials::Textures::TextureSlotData* slot() const noexcept { return m_slot; }
    QLabel* preview() const { return m_image; }

    // Links to the reference's texture and takes it at once (null: unlinks; the slot keeps its
    // file and loses the rest of what it took).
    void setReferenceTexture(MaterialsTextureView* reference);
    MaterialsTextureView* reference() const noexcept { return m_reference; }
    // Whether the file may be a video (a video reference is not taken otherwise).
    void setAcceptsVideoFiles(bool accepts) { m_acceptsVideoFiles = accepts; }
    bool acceptsVideoFiles() const noexcept { return m_acceptsVideoFiles; }
    bool holdsVideoFile() const;
    // The caption and the filter of the open button's file chooser.
    void setFileDialogText(QString const& caption) { m_fileDialogText = caption; }
    void setFilter(QString const& filter) { m_filter = filter; }
    QString const& fileDialogText() const noexcept { return m_fileDialogText; }
    QString const& filter() const noexcept { return m_filter; }
    // The "Use Albedo" link, shown only while the slot has no file; it emits sigLinkPressed.
    void setLinkVisible(bool visible);
    void setLinkEnabled(bool enabled);
    QPushButton* linkButton() const { return m_link; }

    static double RadianToDegree(double radian);

signals:
    void sigUpdate();
    // After setFilePath: the user chose or removed the file.
    void sigFileChosenByUser();
    void sigLinkPressed();

public slots:
    void onFilePathChanged();
    void onTransformEnabled(bool enabled);
    // The reference changed: take its file, and its size and rotation unless explicit.
    void setByReference();
    void onOpenButton();

private:
    void bindGUI();
    void updateImage(bool notify);
    void changed();
    void updateLink();
    // Forgets the reference without touching the slot.
    void dropReference();

    MaterialsTextureView* m_albedo;
    MaterialsTextureView* m_reference = nullptr;
    QMetaObject::Connection m_referenceConnection;
    bool m_acceptsVideoFiles = false;
    bool m_linkVisible = false;
    QString m_fileDialogText;
    QString m_filter;
    Materials::Textures::TextureSlotData* m_slot = nullptr;
    std::function<void()> m_update;
    Binder m_binder;
    QLineEdit* m_fileName;
    QToolButton* m_open;
    QPushButton* m_link;
    QLabel* m_image;
    Value* m_brightness;
    QCheckBox* m_inverted;
    QCheckBox* m_transform;
    Value* m_width;
    Value* m_height;
    Value* m_rotation;
};

} // namespace Vistrel::Gui
