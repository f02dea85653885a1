#pragma once

// A number field that selects its whole text when it gains the focus and deselects it when it
// loses it; focusIn and focusOut are emitted before the line edit's own handling, so a commit
// on focusOut sees the text as typed. Main thread.

#include <QLineEdit>

namespace Vistrel {

class LineEditSelectAllOnFocus : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEditSelectAllOnFocus(QWidget* parent);
    bool isEditing() const { return m_editing; }

signals:
    void focusOut();
    void focusIn();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_editing = false;
};

} // namespace Vistrel
