#include "materials/MaterialsView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "gui/Color.h"
#include "gui/Dialogs.h"
#include "gui/ListViewHelper.h"
#include "gui/StyleSheets.h"
#include "gui/SvgIcons.h"
#include "materials/ImportedTexturePath.h"
#include "materials/MaterialSettings.h"
#include "materials/MaterialsItem.h"
#include "materials/MaterialsViewForm.h"

namespace Vistrel::Gui {

// The searchable list over the form's list view; one MaterialsItem per entry.
class MaterialsView::ListView final : public ListViewHelper {
public:
    ListView(MaterialsView* panel, QListView* list, QString* searchText)
        : ListViewHelper(list, QColor(235, 235, 235), QColor(210, 225, 245), searchText, Qt::white)
        , m_panel(panel)
    {
    }

    void setData(std::vector<Entry> const* entries) { m_entries = entries; }
    std::vector<Entry> const* materials() const { return m_entries; }

    int addListItems() override
    {
        if (m_entries != nullptr) {
            for (Entry const& entry : *m_entries) {
                addListItem(entry);
            }
        }
        return 0;
    }

    void addListItem(Entry const& entry)
    {
        auto* item = new MaterialsItem(itemParentWidget());
        QString const name = QString::fromStdString(entry.name);
        item->setData(name, m_panel->typeIcon(entry.type, entry.color));
        QObject::connect(item, &MaterialsItem::showContextMenu, m_panel,
                         [panel = m_panel](QString const& shown) { panel->showItemMenu(shown); });
        ListViewHelper::addListItem(name, item, false);
    }

private:
    MaterialsView* m_panel;
    std::vector<Entry> const* m_entries = nullptr;
};

std::string SanitizeMaterialNameAsync(std::string const& name)
{
    constexpr std::size_t Limit = 29990;
    if (name.size() <= Limit) {
        return name;
    }
    std::size_t end = Limit;
    // Not inside a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

MaterialsView::MaterialsView(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_MaterialsView)
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    SetWindowLevel(this, WindowManager::Floating);
    ApplyStyles(this, ":/Resources/materials.css");
    m_ui->setupUi(this);
    FixWidgetSize(this, true);

    m_itemMenu = new QMenu(this);
    m_itemMenu->addAction(tr("Export Material Package"), this, &MaterialsView::onExport);
    m_itemMenu->addAction(tr("Import Material Package"), this, &MaterialsView::onImport);
    m_packageFilter = tr("Material Package") + QStringLiteral(" (*.matpkg)");
    m_importedTextures = new ImportedTexturePath(nullptr);
    m_batchMenu = new QMenu(this);
    m_batchMenu->addAction(tr("Batch import *.matpkg..."), this, &MaterialsView::onBatchImport);
    connect(m_ui->batchButton, &QPushButton::clicked, this, [this] { m_batchMenu->popup(QCursor::pos()); });
    connect(m_ui->openImportedTexturePath, &QPushButton::clicked, this, [this] { ExecModal(*m_importedTextures); });

    setupEditor();
    // Return confirms the number typed into a field: no button of the window answers it (the
    // dialog would click its first button, the imported textures' or a preview's open button).
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    connect(m_ui->searchEdit, &QLineEdit::textEdited, this, [this](QString const& text) {
        m_searchText = text;
        m_list->searchUpdate();
    });
    m_list = std::make_shared<ListView>(this, m_ui->materialsList, &m_searchText);
    connect(m_ui->materialsList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MaterialsView::onSelectionChanged);
    hideData();
}

MaterialsView::~MaterialsView()
{
    delete m_importedTextures;
    m_list.reset();
    delete m_ui;
}

QIcon MaterialsView::typeIcon(Materials::VistrelMaterialType type, RGBA const& color) const
{
    // Generic materials show a ball of their colour; the table's block is the type selector's.
    auto const found = settings.find(type);
    QString const path = type == Materials::VistrelMaterialType::Generic || found == settings.end()
                             ? QStringLiteral(":/Resources/icons/materials/types/generic.svg")
                             : found->second.icon;
    return QIcon(svgPaint(svgChangeColor(svgLoad(path), RGBAToQColor(color))));
}

void MaterialsView::setList(std::vector<Entry> const& entries)
{
    EntryId const current = m_current >= 0 ? m_entries[static_cast<std::size_t>(m_current)].id : EntryId();
    m_entries = entries;
    std::sort(m_entries.begin(), m_entries.end(), [](Entry const& a, Entry const& b) {
        return QString::compare(QString::fromStdString(a.name), QString::fromStdString(b.name), Qt::CaseInsensitive)
               < 0;
    });
    m_current = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == current) {
            m_current = static_cast<int>(i);
        }
    }
    m_list->setData(&m_entries);
    m_list->update();
}

void MaterialsView::clear()
{
    m_entries.clear();
    m_current = -1;
    m_list->setData(&m_entries);
    m_list->update();
    hideData();
}

int MaterialsView::rowOf(EntryId const& id) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MaterialsView::select(EntryId const& id)
{
    m_current = rowOf(id);
    QSignalBlocker const block(m_ui->materialsList->selectionModel());
    if (m_current < 0) {
        m_list->clearSelection();
        hideData();
    } else {
        m_list->select(m_current);
    }
    enableViews(true);
    m_ui->materialsList->viewport()->update();
}

void MaterialsView::onSelectionChanged()
{
    int const row = m_list->current();
    if (row < 0 || row >= static_cast<int>(m_entries.size()) || row == m_current) {
        return;
    }
    // The editor waits for the plug-in's answer (select and bind).
    enableViews(false);
    // Copies: the view model may hand over a new list before the signal returns.
    Entry const entry = m_entries[static_cast<std::size_t>(row)];
    emit onSelected(entry.id);
    // Only the user's own choice names the window; a selection made by the view model keeps it.
    setWindowTitle(
        tr("Vistrel Material Editor - {0}").replace(QStringLiteral("{0}"), QString::fromStdString(entry.name)));
}

bool MaterialsView::hasMaterial(std::string const& name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&name](Entry const& entry) { return entry.name == name; });
}

void MaterialsView::askOverwrite(std::string const& name, std::function<void()> const& allowed)
{
    QString const shown = QString::fromStdString(
        SanitizeMaterialNameAsync(QFileInfo(QString::fromStdString(name)).baseName().toUtf8().toStdString()));
    auto* box = new QMessageBox(
        QMessageBox::Warning, tr("Import Material Package"),
        tr("A material named “{0}” already exists. Do you want to replace it?").replace(QStringLiteral("{0}"), shown),
        QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::No);
    box->setObjectName(QStringLiteral("overwriteQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [allowed](int result) {
        if (result == QMessageBox::Yes) {
            allowed();
        }
    });
    box->open();
}

void MaterialsView::showItemMenu(QString const& name)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (QString::fromStdString(m_entries[i].name) == name && static_cast<int>(i) != m_current) {
            m_list->select(static_cast<int>(i));
            break;
        }
    }
    m_itemMenu->popup(QCursor::pos());
}

void MaterialsView::onExport()
{
    if (m_current < 0) {
        return;
    }
    QString const suggested = QString::fromStdString(m_entries[static_cast<std::size_t>(m_current)].name);
    QString const file =
        QFileDialog::getSaveFileName(this, tr("Export Material Package"), suggested + ".matpkg", m_packageFilter);
    if (!file.isEmpty()) {
        emit onStartExport(file.toUtf8().toStdString());
    }
}

void MaterialsView::onImport()
{
    if (m_current < 0) {
        return;
    }
    // The package takes the place of the material whose menu was used.
    std::string const name = m_entries[static_cast<std::size_t>(m_current)].name;
    QString const file = QFileDialog::getOpenFileName(this, tr("Import Material Package"), QString(), m_packageFilter);
    if (!file.isEmpty()) {
        emit onStartImport(file.toUtf8().toStdString(), name);
    }
}

void MaterialsView::onBatchImport()
{
    QStringList const files =
        QFileDialog::getOpenFileNames(this, tr("Import Material Package"), QString(), m_packageFilter);
    for (QString const& file : files) {
        std::string name = SanitizeMaterialNameAsync(QFileInfo(file).baseName().toUtf8().toStdString());
        if (hasMaterial(name)) {
            switch (askReplace(name)) {
            case ReplaceAnswer::KeepBoth:
                name = FreeMaterialName(name, [this](std::string const& taken) { return hasMaterial(taken); });
                break;
            case ReplaceAnswer::Cancel:
                return;
            case ReplaceAnswer::Replace:
                break;
            }
        }
        emit onStartImport(file.toUtf8().toStdString(), name);
    }
}

MaterialsView::ReplaceAnswer MaterialsView::askReplace(std::string const& name)
{
    QMessageBox box;
    box.setWindowTitle(tr("Replace Existing Material?"));
    box.setText(tr("A material named “{0}” already exists. Do you want to replace it?")
                    .replace(QStringLiteral("{0}"), QString::fromStdString(name)));
    box.addButton(tr("Replace"), QMessageBox::YesRole);
    QPushButton* const keepBoth = box.addButton(tr("Keep both"), QMessageBox::NoRole);
    QPushButton* const cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    ExecModal(box);
    if (box.clickedButton() == keepBoth) {
        return ReplaceAnswer::KeepBoth;
    }
    if (box.clickedButton() == cancel) {
        return ReplaceAnswer::Cancel;
    }
    // Replace, or the box closed without an answer.
    return ReplaceAnswer::Replace;
}

std::string FreeMaterialName(std::string const& name, std::function<bool(std::string const&)> const& taken,
                             unsigned last)
{
    std::string candidate;
    for (unsigned i = 0;; ++i) {
        candidate = name + "_" + std::to_string(i);
        if (!taken(candidate) || i >= last) {
            return candidate;
        }
    }
}

bool MaterialsView::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && m_current >= 0) {
        emit onSave(m_entries[static_cast<std::size_t>(m_current)].id);
    }
    return QDialog::event(event);
}

void MaterialsView::closeEvent(QCloseEvent* event)
{
    if (m_current >= 0) {
        emit onSave(m_entries[static_cast<std::size_t>(m_current)].id);
    }
    QDialog::closeEvent(event);
}

void MaterialsView::hideData()
{
    m_ui->viewUnselected->show();
    m_ui->viewMain->hide();
    m_ui->viewTabs->hide();
}

void MaterialsView::showData()
{
    m_ui->viewUnselected->hide();
    enableViews(true);
    m_ui->viewTabs->hide();
    m_ui->viewMain->show();
}

void MaterialsView::enableViews(bool enabled)
{
    m_ui->viewMain->setEnabled(enabled);
    m_ui->viewTabs->setEnabled(enabled);
}

} // namespace Vistrel::Gui

#include "moc_MaterialsView.cpp"
