/*
 * Swaps a list row between a name label and a line edit with a message under it. enterEditMode
 * opens the edit; Return, Escape and loss of focus all end in onEditingFinished, which decides by
 * the text left in the editor: a valid name is announced through rename, other text is dropped,
 * and leaveEditMode follows in both cases. m_editMode keeps one edit from being ended twice. The
 * create area's item takes the same path without being a row.
 */
#include "windows/VisualSettingsItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "gui/ListViewHelper.h"
#include "gui/StyleProperties.h"
#include "gui/SvgIcons.h"

namespace Vistrel::Gui {

VisualSettingsItem::VisualSettingsItem(QListView* list)
    : QWidget(list->viewport())
    , m_listView(list)
{
    // The filter hangs on the application, so eventFilter is also handed the events of other
    // objects and has to let those pass.
    qApp->installEventFilter(this);
    setObjectName(QStringLiteral("VisualSettingsItem"));
    resize(326, 58);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setMinimumSize(0, 32);
    setMaximumSize(16777215, 58);
    setStyleSheet(QStringLiteral("QLabel#name:hover { color: #FF7800; } "));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 0, 0);
    m_viewWidget = new QWidget(this);
    m_viewWidget->setObjectName(QStringLiteral("viewWidget"));
    m_viewWidget->setMinimumSize(0, 32);
    m_viewWidget->setMaximumSize(16777215, 32);
    auto* view = new QVBoxLayout(m_viewWidget);
    view->setContentsMargins(4, 0, 0, 3);
    m_nameLabel = new QLabel(tr("Custom Preset"), m_viewWidget);
    m_nameLabel->setObjectName(QStringLiteral("name"));
    m_nameLabel->setMaximumSize(225, 16777215);
    view->addWidget(m_nameLabel);
    row->addWidget(m_viewWidget);
    m_editWidget = new QWidget(this);
    m_editWidget->setObjectName(QStringLiteral("editWidget"));
    auto* edit = new QVBoxLayout(m_editWidget);
    edit->setContentsMargins(5, 1, -1, 6);
    m_editor = new QLineEdit(m_editWidget);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setMinimumSize(0, 32);
    m_editor->setMaximumSize(16777215, 32);
    edit->addWidget(m_editor);
    m_message = new QLabel(tr("Message"), m_editWidget);
    m_message->setObjectName(QStringLiteral("vsettingsItemMessage"));
    m_message->setProperty("class", QStringLiteral("message"));
    edit->addWidget(m_message);
    row->addWidget(m_editWidget);
    m_editWidget->hide();
    // Only enterEditMode gives the editor the focus.
    m_editor->setFocusPolicy(Qt::NoFocus);
    m_editWidget->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(m_editor, &QLineEdit::editingFinished, this, &VisualSettingsItem::onEditingFinished);
    connect(m_editor, &QLineEdit::textEdited, this, &VisualSettingsItem::showMessage);
    // Connected before the owner can connect anything, so the row's text in the model has already
    // changed when the owner's slot for rename runs.
    connect(this, &VisualSettingsItem::rename, this, &VisualSettingsItem::renameRow);
}

VisualSettingsItem::VisualSettingsItem(std::string const& id, std::string const& name, QListView* list)
    : VisualSettingsItem(list)
{
    m_id = id;
    setName(name);
}

VisualSettingsItem::~VisualSettingsItem() = default;

void VisualSettingsItem::setName(std::string const& name)
{
    m_name = name;
    updateName();
}

void VisualSettingsItem::updateName()
{
    QString const text = QString::fromStdString(m_name);
    setElidedText(m_nameLabel, text, 0);
    m_nameLabel->setToolTip(breakLongWords(text, 36));
    // setText does not raise textEdited, so showMessage does not run from here; enterEditMode
    // calls it itself.
    m_editor->setText(text);
}

void VisualSettingsItem::updateListView()
{
    // The label part is at most 32 pixels high, the editor with its message needs more (up to 58),
    // so the list must measure its rows again after a switch.
    ListViewHelper::updateItemSizes(m_listView);
}

void VisualSettingsItem::enterEditMode()
{
    m_editMode = true;
    m_viewWidget->hide();
    m_editWidget->show();
    m_editor->selectAll();
    m_editor->setFocus();
    showMessage();
    updateListView();
}

bool VisualSettingsItem::isUniqueName(QString const& name) const
{
    // The item skips itself, so confirming an unchanged name is valid. The create area's item is
    // no row and is compared with all of them.
    std::string const candidate = name.toStdString();
    auto* model = m_listView->model();
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        auto* item = ListViewHelper::getItem<VisualSettingsItem>(model->index(row, 0));
        if (item != nullptr && item != this && item->name() == candidate) {
            return false;
        }
    }
    return true;
}

void VisualSettingsItem::showMessage()
{
    QString const text = m_editor->text();
    bool wrong = true;
    QString message;
    if (text.isEmpty()) {
        message = tr("Please enter a name");
    } else if (!isUniqueName(text)) {
        message = tr("Preset name already exists");
    } else {
        message = tr("Press ENTER to confirm");
        wrong = false;
    }
    m_message->setText(message);
    applyProperty(m_editor, "class", wrong ? QStringLiteral("border_wrong") : QStringLiteral("border_active"));
    applyProperty(m_message, "class", wrong ? QStringLiteral("wrong") : QStringLiteral("gray"));
}

void VisualSettingsItem::onEditingFinished()
{
    if (!m_editMode) {
        return;
    }
    // Cleared before the rest: hiding the editor, or a receiver of rename moving the focus, sends
    // FocusOut back through eventFilter, and that second call has to return at the check above.
    m_editMode = false;
    QString const text = m_editor->text();
    if (!text.isEmpty() && isUniqueName(text)) {
        std::string const oldName = m_name;
        std::string const newName = text.toStdString();
        emit rename(oldName, newName);
        m_name = newName;
    }
    // Label and editor are filled from m_name again: the new name after a confirmed edit, the
    // earlier one after a cancelled edit.
    updateName();
    m_editWidget->hide();
    m_viewWidget->show();
    updateListView();
    emit leaveEditMode();
}

bool VisualSettingsItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor) {
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // onEditingFinished refuses an empty name, so emptying the editor first is what makes
        // leaving the field a cancel. The line edit still handles the event; an editingFinished it
        // then emits finds m_editMode false.
        m_editor->setText(QString());
        onEditingFinished();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_editor->setText(QString());
        onEditingFinished();
        // Consumed, because a QDialog further up would take Escape as a request to close.
        return true;
    }
    return false;
}

void VisualSettingsItem::keyPressEvent(QKeyEvent* event)
{
    if (!m_editMode && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        return;
    }
    QWidget::keyPressEvent(event);
}

bool VisualSettingsItem::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && !m_editMode) {
        emit contextMenu(this, mapToGlobal(static_cast<QContextMenuEvent*>(event)->pos()));
        event->accept();
    }
    return QWidget::event(event);
}

void VisualSettingsItem::renameRow(std::string const& oldName, std::string const& newName)
{
    // Column 0 holds the name as shown, column 1 its lower-case copy, and both must change
    // together: a new name "Dawn" is stored as "Dawn" and "dawn". The first row bearing the old
    // name is taken; without a standard item model nothing happens.
    auto* model = qobject_cast<QStandardItemModel*>(m_listView->model());
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(Qt::DisplayRole).toString().toStdString() == oldName) {
            QString const text = QString::fromStdString(newName);
            model->setData(model->index(row, 0), text, Qt::DisplayRole);
            model->setData(model->index(row, 1), text.toLower(), Qt::DisplayRole);
            return;
        }
    }
}

} // namespace Vistrel::Gui

#include "moc_VisualSettingsItem.cpp"
