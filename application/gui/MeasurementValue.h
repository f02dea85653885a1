#pragma once

// A framed number field with a units label (it shows the units and converts nothing), bound to
// a double through its own binder; the frame turns blue while the field has the focus.
// Main thread.

#include <QFrame>

#include <functional>

#include "Binder.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace Vistrel {

class MeasurementValue : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString units READ units WRITE setUnits)
public:
    explicit MeasurementValue(QWidget* parent);

    QString units() const;
    void setUnits(QString const& units);
    void bind(double* target, std::function<void(double)> const& onChanged);
    // Shows x without writing the bound variable or calling its callback.
    void set(double x);
    QLineEdit* field() const { return m_field; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Binder m_binder;
    QHBoxLayout* m_layout;
    QLabel* m_units;
    QLineEdit* m_field;
};

} // namespace Vistrel
