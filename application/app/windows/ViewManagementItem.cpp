/*
 * Builds one row of the view list, with the name above its marks and group name and an edit button
 * at the right, and fills it from a view. The constructor lays out the widgets once; setView can
 * then be called again to show another view in the same row. The view last set is what sigEdit
 * carries when the button is pressed.
 */
#include "windows/ViewManagementItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/SvgIcons.h"
#include "views/ViewManagement.h"

namespace Vistrel::Gui {

ViewManagementItem::ViewManagementItem(QPixmap const& favorite, QPixmap const& linked, QWidget* parent,
                                       bool showGroupName)
    : QWidget(parent)
    , m_showGroupName(showGroupName)
{
    setObjectName(QStringLiteral("ViewManagementItem"));
    resize(400, 61);
    setMinimumSize(0, 50);
    setMaximumSize(16777215, 61);
    auto* row = new QHBoxLayout(this);
    // At the least height of 50, the margins of 5 above and below leave 40, just the fixed height
    // of the edit button.
    row->setContentsMargins(24, 5, -1, 5);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    column->setContentsMargins(-1, 2, -1, -1);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("viewsText"));
    m_text->setMaximumWidth(211);
    m_text->setTextFormat(Qt::RichText);
    column->addWidget(m_text);
    auto* marks = new QHBoxLayout();
    marks->setSpacing(4);
    m_favorite = new QLabel(this);
    m_favorite->setObjectName(QStringLiteral("viewsFavorite"));
    m_favorite->setPixmap(favorite);
    marks->addWidget(m_favorite);
    m_linked = new QLabel(this);
    m_linked->setObjectName(QStringLiteral("viewsLinked"));
    m_linked->setPixmap(linked);
    marks->addWidget(m_linked);
    m_groupName = new QLabel(this);
    m_groupName->setObjectName(QStringLiteral("viewsGroupName"));
    m_groupName->setProperty("class", QStringLiteral("viewsSubtext"));
    m_groupName->setMaximumWidth(170);
    marks->addWidget(m_groupName);
    // Takes up the spare width, so the marks stay at the left; a hidden mark leaves no gap.
    marks->addStretch(1);
    column->addLayout(marks);
    row->addLayout(column, 1);
    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("viewsEditButton"));
    m_edit->setFixedSize(40, 40);
    // The button shows its picture only while the row is hovered (the style sheet's rule on the
    // row's "hover" property).
    setAttribute(Qt::WA_Hover);
    row->addWidget(m_edit);
    connect(m_edit, &QPushButton::clicked, this, &ViewManagementItem::onEditPressed);
}

void ViewManagementItem::setView(ViewModel::ViewManagement const* vm, Vistrel::ViewManagement::View const* view)
{
    // Only the pointer is kept, so the view must stay alive as long as the row can emit it. It
    // must not be null, while vm may be.
    m_view = view;
    QString const name = QString::fromStdString(view->Name);
    setElidedText(m_text, name, 0);
    // The label may show a shortened name, so the tooltip carries the full one.
    m_text->setToolTip(breakLongWords(name, 32));
    m_favorite->setVisible(view->Favorite);
    m_linked->setVisible(view->VisualPresetId.has_value());
    QString group;
    // The document is looked up only once it is known to exist; otherwise the group stays empty,
    // which also clears the text of a view shown before.
    if (m_showGroupName && vm != nullptr && vm->hasDocument(view->DocumentId)) {
        group = QString::fromStdString(vm->document(view->DocumentId).Name);
    }
    m_groupName->setText(group);
    m_groupName->setVisible(m_showGroupName);
}

void ViewManagementItem::onEditPressed()
{
    if (m_view != nullptr) {
        emit sigEdit(m_view);
    }
}

} // namespace Vistrel::Gui

#include "moc_ViewManagementItem.cpp"
