#pragma once

// One row of the views lists: the view's name, its favourite and linked-preset marks, in the
// favourites list also its document's name, and an edit button that asks the panel to edit it.

#include <QPixmap>
#include <QWidget>

#include "Include/Shared/ViewManagement/View.h"

class QLabel;
class QPushButton;

namespace Vistrel::ViewModel {
class ViewManagement;
}

namespace Vistrel::Gui {

class ViewManagementItem : public QWidget {
    Q_OBJECT
public:
    ViewManagementItem(QPixmap const& favorite, QPixmap const& linked, QWidget* parent, bool showGroupName);

    // The record stays the caller's.
    void setView(ViewModel::ViewManagement const* vm, Vistrel::ViewManagement::View const* view);
    Vistrel::ViewManagement::View const* view() const noexcept { return m_view; }
    QLabel* text() const noexcept { return m_text; }
    QLabel* favoriteMark() const noexcept { return m_favorite; }
    QLabel* linkedMark() const noexcept { return m_linked; }
    QPushButton* editButton() const noexcept { return m_edit; }

signals:
    void sigEdit(Vistrel::ViewManagement::View const* view);

public slots:
    void onEditPressed();

private:
    Vistrel::ViewManagement::View const* m_view = nullptr;
    bool m_showGroupName;
    QLabel* m_text;
    QLabel* m_favorite;
    QLabel* m_linked;
    QLabel* m_groupName;
    QPushButton* m_edit;
};

} // namespace Vistrel::Gui
