#pragma once

// Combo boxes' hover look, kept right by polling (the platform misses some leaves): while the
// cursor is over a visible registered combo box its "class" property is "hover", else empty.
// A panel keeps one ComboBoxHoverFix per combo box as a member, so that it unregisters before
// the combo box goes; initComboBox also gives the box the plain style and the delegate that
// draws separators and the current row. Main thread.

#include <QColor>
#include <QMap>
#include <QStyledItemDelegate>

#include <memory>

class QComboBox;
class QTimer;

namespace Vistrel::Gui {

class ComboBoxHoverFix {
public:
    ComboBoxHoverFix() = default;
    ~ComboBoxHoverFix();
    ComboBoxHoverFix(ComboBoxHoverFix const&) = delete;
    ComboBoxHoverFix& operator=(ComboBoxHoverFix const&) = delete;

    void set(QComboBox* box);

private:
    QComboBox* m_box = nullptr;
};

// The process's poller of registered combo boxes, every 50 ms.
class HoverFixer {
public:
    HoverFixer();
    void add(QComboBox* box);
    void remove(QComboBox* box);
    // One poll: what the timer runs.
    void process();

private:
    QMap<QComboBox*, bool> m_hovered;
    std::shared_ptr<QTimer> m_timer;
};

HoverFixer& hoverFixer();

// Separators (inserted with insertSeparator) as a grey line inset 9 pixels; the current row
// filled with the colour; rows without text take no room.
class ComboBoxDelegate : public QStyledItemDelegate {
public:
    ComboBoxDelegate(QComboBox* box, QColor const& currentColor);

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    static bool isSeparator(QModelIndex const& index);

private:
    QComboBox* m_box;
    QColor m_currentColor;
};

} // namespace Vistrel::Gui

QColor defaultComboBoxCurrentColor();
void initComboBox(QComboBox* box, Vistrel::Gui::ComboBoxHoverFix& fix,
                  QColor const& currentColor = defaultComboBoxCurrentColor());
