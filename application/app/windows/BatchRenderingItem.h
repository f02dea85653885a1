#pragma once

// One row of the batch rendering dialog: a saved view (its name, favourite and linked-preset
// marks) with a check box, or the header row (the document's name, a check box for all rows and
// the menu button). A click on the row toggles it; the check box of an unselected view row
// shows only while the pointer is over the row.

#include <QWidget>

#include <string>

#include "Include/Shared/ViewManagement/View.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace Vistrel::Gui {

class BatchRenderingItem : public QWidget {
    Q_OBJECT
public:
    explicit BatchRenderingItem(QWidget* parent);

    void init(Vistrel::ViewManagement::View const& view);
    void initHeader(QString const& text);
    bool isSelected() const;
    // Neither emits selectionChanged.
    void setSelected(bool selected);
    void setSelectedPartially();
    bool isHeader() const noexcept { return m_header; }
    bool isFavorite() const noexcept { return m_favorite; }
    std::string guid() const { return m_id; }
    QCheckBox* checkBox() const noexcept { return m_selected; }
    QLabel* nameLabel() const noexcept { return m_name; }
    QLabel* favoriteMark() const noexcept { return m_favoriteMark; }
    QLabel* presetLink() const noexcept { return m_presetLink; }
    QToolButton* menuButton() const noexcept { return m_menu; }

signals:
    void selectionChanged(Vistrel::Gui::BatchRenderingItem* item);
    void menuRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateCheckVisibility(bool hovered);

    bool m_header = false;
    bool m_favorite = false;
    std::string m_id;
    QCheckBox* m_selected;
    QToolButton* m_menu;
    QLabel* m_name;
    QLabel* m_favoriteMark;
    QLabel* m_presetLink;
};

} // namespace Vistrel::Gui
