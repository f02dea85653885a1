/*
 * Puts a line edit and a units label in one frame and watches the edit's focus to restyle that
 * frame. User edits reach the bound variable through the binder, while set() changes only the text
 * shown.
 */
#include "MeasurementValue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace Vistrel {

namespace {

// Colours for the disabled state. They are part of both style sheets set below because
// setStyleSheet() replaces the whole sheet.
QString const unfocused =
    QStringLiteral("*::!enabled { background-color: #F0F0F0; } QFrame::!enabled { color: #A3A3A3; }");

} // namespace

MeasurementValue::MeasurementValue(QWidget* parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_units(new QLabel(QStringLiteral("m"), this))
    , m_field(new QLineEdit(this))
{
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_units->setObjectName(QStringLiteral("unitsLabel"));
    m_units->setStyleSheet(QStringLiteral("padding-bottom: 3px;"));
    m_field->setObjectName(QStringLiteral("lineEdit"));
    m_field->setFrame(false);
    m_field->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    m_layout->addWidget(m_field);
    m_layout->addWidget(m_units);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    m_field->installEventFilter(this);
}

QString MeasurementValue::units() const
{
    return m_units->text();
}

void MeasurementValue::setUnits(QString const& units)
{
    m_units->setText(units);
}

void MeasurementValue::bind(double* target, std::function<void(double)> const& onChanged)
{
    m_binder.bind(m_field, target, onChanged);
}

void MeasurementValue::set(double x)
{
    // Blocking the field's signals keeps the binder from taking this for a user's edit. The
    // earlier blocking state is restored, so a caller's own block survives. The text has six
    // significant digits: 0.1234567 shows as 0.123457.
    bool const blocked = m_field->blockSignals(true);
    m_field->setText(QStringLiteral("%1").arg(x));
    m_field->blockSignals(blocked);
}

bool MeasurementValue::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            // QLabel is a QFrame too, so without the last rule the units label would get its own
            // blue border.
            setStyleSheet(unfocused + QStringLiteral(" QFrame {border: 1px solid #0078D7;} QLabel { border: none; }"));
        } else if (event->type() == QEvent::FocusOut) {
            setStyleSheet(unfocused);
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace Vistrel

#include "moc_MeasurementValue.cpp"
