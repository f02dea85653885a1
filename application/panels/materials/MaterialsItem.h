#pragma once

// One row of the materials list: the type icon tinted with the material's colour, the name
// (elided to fit, the full name in the tooltip) and a "..." button shown while hovered that, like
// a right click, asks for the row's context menu. Main thread.

#include <QWidget>

class QLabel;
class QToolButton;

namespace Vistrel::Gui {

class MaterialsItem final : public QWidget {
    Q_OBJECT
public:
    explicit MaterialsItem(QWidget* parent);

    void setData(QString const& name, QIcon const& icon);
    QString const& name() const noexcept { return m_name; }

signals:
    void showContextMenu(QString name);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_label;
    QToolButton* m_tool;
    QString m_name;
};

} // namespace Vistrel::Gui
