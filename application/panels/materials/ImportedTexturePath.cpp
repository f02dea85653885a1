#include "materials/ImportedTexturePath.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "settings/Settings.h"

namespace Vistrel::Gui {

ImportedTexturePath::ImportedTexturePath(QWidget* parent)
    : QDialog(parent)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("ImportedTexturePath"));
    }
    setWindowModality(Qt::ApplicationModal);
    resize(400, 300);
    setWindowTitle(QCoreApplication::translate("ImportedTexturePath", "Imported Texture Path"));
    SetWindowLevel(this, WindowManager::ModalPanel);
    ApplyStyles(this, ":/Resources/materials.css");
    auto* column = new QVBoxLayout(this);
    m_topText = new QLabel(this);
    m_topText->setObjectName(QStringLiteral("topText"));
    m_topText->setWordWrap(true);
    m_topText->setText(tr("All textures imported via the Material Library or via the Material Package (*.matpkg) "
                          "will be stored within the folder.")
                       + QStringLiteral(" ")
                       + tr("Changes to this setting will have no effect on previously imported materials."));
    column->addWidget(m_topText);
    auto* fileRow = new QHBoxLayout();
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("file"));
    m_file->setReadOnly(true);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setText(QStringLiteral("..."));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    column->addLayout(fileRow);
    column->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_save = new QPushButton(QCoreApplication::translate("ImportedTexturePath", "Save"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setProperty("class", QStringLiteral("flatButton"));
    m_cancel = new QPushButton(QCoreApplication::translate("ImportedTexturePath", "Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);

    // The setting keeps its handlers for good: this one must do nothing once the dialog is gone.
    Settings::SingleValueObject<std::string>& setting = Dependency<Settings::Settings>()->ImportedTexturesPath;
    QPointer<ImportedTexturePath> const self(this);
    setting.addChangedEvent([self](std::string const& path) {
        if (self) {
            self->setFilePath(QString::fromStdString(path));
        }
    });
    setFilePath(QString::fromStdString(setting.get()));

    connect(m_browse, &QToolButton::clicked, this, &ImportedTexturePath::onFileNamePressed);
    connect(m_save, &QPushButton::clicked, this, &ImportedTexturePath::onSaveButton);
    connect(m_cancel, &QPushButton::clicked, this, &ImportedTexturePath::closeDialog);
    m_save->setEnabled(false);
}

void ImportedTexturePath::choose(QString const& folder)
{
    m_file->setText(folder);
    m_save->setEnabled(true);
}

void ImportedTexturePath::setFilePath(QString const& folder)
{
    m_file->setText(folder);
    m_save->setEnabled(false);
}

QString ImportedTexturePath::filePath() const
{
    return m_file->text();
}

void ImportedTexturePath::onSaveButton()
{
    Dependency<Settings::Settings>()->ImportedTexturesPath = m_file->text().toUtf8().toStdString();
    closeDialog();
}

void ImportedTexturePath::closeDialog()
{
    m_save->setEnabled(false);
    reject();
}

void ImportedTexturePath::onFileNamePressed()
{
    QString const folder = QFileDialog::getExistingDirectory(this, windowTitle(), m_file->text());
    if (!folder.isEmpty()) {
        choose(folder);
    }
}

} // namespace Vistrel::Gui

#include "moc_ImportedTexturePath.cpp"
