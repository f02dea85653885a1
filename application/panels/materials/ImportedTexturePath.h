#pragma once

// The dialog that edits the folder into which imported materials' textures are stored (the
// setting "ImportedTexturesPath"). Save is enabled only after the user picked a folder; a change
// of the setting shows the new folder. Application-modal. Main thread.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Vistrel::Gui {

class ImportedTexturePath final : public QDialog {
    Q_OBJECT
public:
    explicit ImportedTexturePath(QWidget* parent);

    // As the user picking a folder in the chooser.
    void choose(QString const& folder);
    void setFilePath(QString const& folder);
    QString filePath() const;
    QPushButton* saveButton() const { return m_save; }

public slots:
    void onSaveButton();
    void closeDialog();
    void onFileNamePressed();

private:
    QLabel* m_topText;
    QLineEdit* m_file;
    QToolButton* m_browse;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace Vistrel::Gui
