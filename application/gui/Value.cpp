/*
 * Keeps one float, m_value, and shows it through a slider, a label and an edit field. A figure set
 * by code goes through setValue to updateSliderByValue, which moves the slider; its signal returns
 * through onSliderUpdate, where fromSlider turns the position into the stored figure and
 * valueChanged goes out. Typed text goes through setValueFromEditor, which blocks the slider's
 * signals meanwhile. m_sliderStep ties figures to positions, so resetSlider follows a change of
 * range, decimals, scale or steps. A disabled widget shows disabledValue, which may differ from
 * m_value.
 */
#include "Value.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "LineEditSelectAllOnFocus.h"
#include "NegativeSlider.h"
#include "StyleProperties.h"
#include "SvgIcons.h"
#include "Validator.h"

namespace Vistrel {

namespace {

constexpr int EditorMinimumWidth = 40;

// The fixed locale keeps the text independent of the system's settings; textToValue relies on the
// comma being its group separator.
QLocale const& english()
{
    static QLocale const locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

float tenTo(int decimals)
{
    return powf(10.0f, static_cast<float>(decimals));
}

} // namespace

// "1,250.6" becomes 1250.6, and 1251 for Integer. Commas go wherever they stand, so "1,5" reads as
// 15. If the parse fails, ok is false and the result is 0.
float textToValue(QString const& text, Value::TDecimals decimals, bool* ok)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    float value = plain.toFloat(ok);
    if (decimals == Value::Integer) {
        value = static_cast<float>(qRound(value));
    }
    return value;
}

Value::Value(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_slider(new NegativeSlider(this))
    , m_setButton(nullptr)
    , m_resetButton(new QPushButton(this))
    , m_current(nullptr)
    , m_units(nullptr)
    , m_editor(nullptr)
    , m_info(nullptr)
    , m_menu(nullptr)
{
    m_text->setObjectName(QStringLiteral("valueText"));
    m_slider->setObjectName(QStringLiteral("valueSlider"));
    m_resetButton->setObjectName(QStringLiteral("valueResetButton"));
    m_setButton = new QPushButton(QStringLiteral("..."), this);
    m_setButton->setObjectName(QStringLiteral("valueSetButton"));
    m_menu = new QMenu(m_setButton);
    m_menu->setObjectName(QStringLiteral("valueMenu"));
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("valueCurrent"));
    m_editor = new LineEditSelectAllOnFocus(this);
    m_editor->setObjectName(QStringLiteral("valueEditor"));
    m_units = new QLabel(this);
    m_units->setObjectName(QStringLiteral("valueUnits"));
    m_info = new QFrame(this);
    m_info->setObjectName(QStringLiteral("valueInfo"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : {static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_current),
                            static_cast<QWidget*>(m_editor), static_cast<QWidget*>(m_units)}) {
        widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    m_resetButton->setFocusPolicy(Qt::NoFocus);
    m_resetButton->setCursor(Qt::PointingHandCursor);
    setRetainSizeWhenHidden(m_resetButton, true);
    m_resetButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_resetButton->setContentsMargins(0, 0, 0, 0);
    m_resetButton->hide();
    m_setButton->setFocusPolicy(Qt::NoFocus);
    setRetainSizeWhenHidden(m_setButton, true);
    m_setButton->hide();
    // This policy makes Qt emit customContextMenuRequested, so a right click opens the same menu
    // as a left click.
    m_setButton->setContextMenuPolicy(Qt::CustomContextMenu);
    m_editor->setAlignment(Qt::AlignRight);
    m_editor->setValidator(new Validator(this));
    m_info->setFrameShape(QFrame::Panel);
    m_info->setFrameShadow(QFrame::Plain);
    m_info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_info->setProperty("showFrame", false);
    auto* info = new QHBoxLayout(m_info);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(0);
    info->addWidget(m_current);
    info->addWidget(m_editor);
    info->addWidget(m_units);

    connect(m_slider, &QSlider::valueChanged, this, &Value::onSliderUpdate);
    connect(m_slider, &QSlider::sliderPressed, this, &Value::onSliderPressed);
    connect(m_slider, &QSlider::sliderReleased, this, &Value::onSliderReleased);
    connect(m_resetButton, &QPushButton::clicked, this, &Value::setToDefault);
    connect(m_setButton, &QPushButton::clicked, this, &Value::onSetClicked);
    connect(m_setButton, &QPushButton::customContextMenuRequested, this, &Value::onSetClicked);
    connect(m_editor, &QLineEdit::editingFinished, this, &Value::onFinishEditing);
    connect(m_editor, &LineEditSelectAllOnFocus::focusIn, this, &Value::editorFocusIn);
    connect(m_editor, &LineEditSelectAllOnFocus::focusOut, this, &Value::editorFocusOut);
    connect(m_editor, &QLineEdit::textChanged, this, &Value::editorTextChanged);
    m_resetAction = m_menu->addAction(tr("Reset to Default"), this, &Value::setToDefault);
    m_menu->addAction(tr("Set Value"), this, &Value::openEditor);

    // Both calls need the child widgets and the outer layout made above; resetSlider also moves
    // the slider and writes the texts.
    setupStyle();
    resetSlider();
}

// ---- properties

QString Value::text() const
{
    return m_text->text();
}

void Value::setText(QString const& text)
{
    m_text->setText(text);
}

QString Value::units() const
{
    return m_units->text();
}

void Value::setUnits(QString const& units)
{
    m_units->setText(units);
}

// The limits stay as they are and are only mapped anew. isetMaximum(1000) called while Integer
// leaves 1000 after a switch to Decimals1; called after the switch it gives 100.
void Value::setDecimals(TDecimals decimals)
{
    if (decimals != m_decimals) {
        m_decimals = decimals;
        resetSlider();
    }
}

void Value::setLogScale(bool on)
{
    m_logScale = on;
    resetSlider();
}

void Value::setSteps(int steps)
{
    if (steps != m_steps && steps >= 1) {
        m_steps = steps;
        resetSlider();
    }
}

void Value::setMinimum(float minimum)
{
    if (minimum != m_minimum) {
        m_minimum = minimum;
        resetSlider();
    }
}

void Value::setMaximum(float maximum)
{
    if (maximum != m_maximum) {
        m_maximum = maximum;
        resetSlider();
    }
}

void Value::setDefaultValue(float value)
{
    m_defaultValue = value;
    // Set before the reset, which would otherwise choose the minimum.
    m_hasDefaultValue = true;
    setToDefault();
}

void Value::setStretchLeft(int stretch)
{
    m_stretchLeft = stretch;
    setStretches();
}

void Value::setStretchCenter(int stretch)
{
    m_stretchCenter = stretch;
    setStretches();
}

void Value::setStretchRight(int stretch)
{
    m_stretchRight = stretch;
    setStretches();
}

void Value::setCompactStyle(bool compact)
{
    if (compact == m_compactStyle) {
        return;
    }
    clearStyle();
    m_compactStyle = compact;
    setupStyle();
}

// With Decimals1, 12.5 gives 125, and fromInt turns 125 back into 12.5.
int Value::toInt(float value) const
{
    return qRound(value / (1.0f / tenTo(m_decimals)));
}

float Value::fromInt(int value) const
{
    return (1.0f / tenTo(m_decimals)) * static_cast<float>(value);
}

// ---- layout

void Value::setupStyle()
{
    for (QWidget* widget :
         {static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_menu), static_cast<QWidget*>(m_slider),
          static_cast<QWidget*>(m_current), static_cast<QWidget*>(m_editor), static_cast<QWidget*>(m_units),
          static_cast<QWidget*>(m_info)}) {
        widget->setProperty("compactStyle", m_compactStyle);
    }
    auto* main = static_cast<QBoxLayout*>(layout());
    if (m_compactStyle) {
        auto* column = new QVBoxLayout();
        main->addLayout(column);
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        row->addWidget(m_text);
        row->addItem(new QSpacerItem(1000, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addWidget(m_resetButton);
        row->addWidget(m_info);
        column->addLayout(row);
        column->addWidget(m_slider);
        m_current->hide();
        m_editor->show();
        m_rowLayout = nullptr;
    } else {
        m_rowLayout = new QHBoxLayout();
        main->addLayout(m_rowLayout);
        m_rowLayout->addWidget(m_text);
        auto* centre = new QHBoxLayout();
        centre->addWidget(m_slider);
        centre->addWidget(m_setButton);
        m_rowLayout->addLayout(centre);
        auto* right = new QHBoxLayout();
        right->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        right->addWidget(m_info);
        right->setStretch(0, 100);
        right->setStretch(1, 1);
        m_rowLayout->addLayout(right);
        m_editor->hide();
        m_current->show();
        setStretches();
    }
    update();
    m_slider->setFocus();
}

void Value::clearStyle()
{
    // The outer layout holds a single item, the row or column from setupStyle. Deleting it frees
    // the nested layouts and spacers but not the widgets, which belong to this widget and are laid
    // out again.
    if (QLayoutItem* item = layout()->takeAt(0)) {
        delete item;
    }
    m_rowLayout = nullptr;
}

// The indices follow the order in which setupStyle fills the row: label, slider part, info part.
// In compact style there is no row, so the figures are only stored until the style changes.
void Value::setStretches()
{
    if (m_rowLayout != nullptr) {
        m_rowLayout->setStretch(0, m_stretchLeft);
        m_rowLayout->setStretch(1, m_stretchCenter);
        m_rowLayout->setStretch(2, m_stretchRight);
    }
}

// ---- the scale

void Value::resetSlider()
{
    // Must come first, as toSlider divides by it. On a logarithmic scale the step is a fraction of
    // a power of ten.
    m_sliderStep = (m_logScale ? 1e-6f : 1.0f) / tenTo(m_decimals);
    m_slider->setMinimum(toSlider(m_minimum));
    m_slider->setMaximum(toSlider(m_maximum));
    int const span = m_slider->maximum() - m_slider->minimum();
    // A range of 0 to 100 with Decimals2 spans 10000 positions, so 800 steps move 12 at a time, or
    // 0.12. With Integer the division gives 0 and is raised to 1.
    m_slider->setSingleStep(m_steps > 0 ? std::max(1, span / m_steps) : 1);
    setToDefault();
}

// Linear with Decimals2, 12.34 gives 1234. Logarithmic with Integer, 1000 gives 3 / 0.000001, or
// 3000000.
int Value::toSlider(float value) const
{
    // The logarithm needs a positive figure: until a positive minimum is set, the scale starts
    // at the smallest step.
    float const y = m_logScale ? std::log10(std::max(value, 1e-6f)) : value;
    return qRound(y / m_sliderStep);
}

float Value::fromSlider(int position) const
{
    // The ends and the default return their stored figures, which rounding to a position could
    // lose: with Integer a minimum of 0.5 sits at position 1 but still reads back as 0.5.
    if (position == m_slider->minimum()) {
        return m_minimum;
    }
    if (position == m_slider->maximum()) {
        return m_maximum;
    }
    if (m_hasDefaultValue && position == toSlider(m_defaultValue)) {
        return m_defaultValue;
    }
    float x = m_logScale ? powf(10.0f, static_cast<float>(position) * m_sliderStep)
                         : static_cast<float>(position) * m_sliderStep;
    if (m_decimals == Integer) {
        x = static_cast<float>(qRound(x));
    }
    // std::clamp requires a minimum not above the maximum.
    return std::clamp(x, m_minimum, m_maximum);
}

float Value::disabledValue() const
{
    // The default wins when both flags are set. For zero, a minimum of 5 gives 5 and a minimum of
    // -10 gives 0.
    if (m_disabledValueIsDefault && m_hasDefaultValue) {
        return m_defaultValue;
    }
    if (m_disabledValueIsZero) {
        return std::max(0.0f, m_minimum);
    }
    return m_value;
}

// ---- the value

void Value::setValue(float value)
{
    m_value = value;
    updateSliderByValue(true);
}

void Value::updateSliderByValue(bool emitChange)
{
    float const shown = isEnabled() ? m_value : disabledValue();
    int const position = toSlider(shown);
    // Without emitChange only the display moves. The earlier blocking state is put back, so a
    // caller's own block survives.
    if (!emitChange) {
        bool const blocked = m_slider->blockSignals(true);
        if (position != m_slider->value()) {
            m_slider->setValue(position);
        }
        m_slider->blockSignals(blocked);
        updateTexts();
        return;
    }
    // A slider that moves reports the change through onSliderUpdate. One already at the position
    // emits nothing, so valueChanged is sent directly below.
    if (position != m_slider->value()) {
        m_slider->setValue(position);
        updateTexts();
        return;
    }
    emit valueChanged(m_value);
    updateTexts();
}

void Value::onSliderUpdate()
{
    // While disabled, the slider stands at disabledValue, which must not be read back into
    // m_value.
    if (isEnabled()) {
        m_value = fromSlider(m_slider->value());
    }
    emit valueChanged(m_value);
    updateTexts();
}

QString Value::valueToText(float value) const
{
    return m_decimals == Integer ? english().toString(qRound(value)) : english().toString(value, 'f', m_decimals);
}

void Value::updateTexts()
{
    QString const text = valueToText(isEnabled() ? m_value : disabledValue());
    m_current->setText(text);
    m_editor->setText(text);
}

void Value::setToDefault()
{
    setValue(m_hasDefaultValue ? m_defaultValue : m_minimum);
    // The field must hold the new figure before focus goes, because editorFocusOut reads the field
    // back into the value.
    m_editor->setText(valueToText(m_value));
    m_editor->clearFocus();
}

void Value::setValueFromEditor()
{
    bool ok = false;
    float const typed = textToValue(m_editor->text(), m_decimals, &ok);
    if (ok) {
        // Blocked, the slider cannot call onSliderUpdate, which would replace the typed figure
        // with one derived from the rounded position. Typing 250 in a range of 0 to 100 stores
        // 100. Text that does not parse leaves m_value alone, and updateTexts writes the old
        // figure back.
        bool const blocked = m_slider->blockSignals(true);
        setValue(std::clamp(typed, m_minimum, m_maximum));
        m_slider->blockSignals(blocked);
    }
    emit valueChanged(m_value);
    updateTexts();
}

// ---- menu and editor

void Value::onSetClicked()
{
    // Comparing positions, not floats, treats figures the scale cannot tell apart as equal: 5.2
    // and 5 with Integer.
    m_resetAction->setEnabled(m_hasDefaultValue && toSlider(m_value) != toSlider(m_defaultValue));
    m_menu->popup(QCursor::pos());
}

void Value::openEditor()
{
    // The field takes the label's place until editorFocusOut swaps them back in the plain style.
    m_current->hide();
    m_editor->show();
    m_editor->clear();
    m_editor->setText(valueToText(m_value));
    m_editor->setFocus();
}

void Value::onFinishEditing()
{
    setValueFromEditor();
}

void Value::editorFocusIn()
{
    applyProperty(m_info, "isActive", true);
}

void Value::editorFocusOut()
{
    // Reads the text before the field is hidden.
    setValueFromEditor();
    applyProperty(m_info, "isActive", false);
    if (!m_compactStyle) {
        m_editor->hide();
        m_current->show();
    } else if (!m_hovered) {
        setEditorFrame(false);
    }
}

void Value::editorTextChanged()
{
    QPointer<LineEditSelectAllOnFocus> const editor(m_editor);
    // Runs from the event loop, after the current change is done. With the editor as context the
    // call is dropped if the editor is destroyed first, so the pointer needs no test. A text 20
    // wide gives 30, raised to 40; one 60 wide gives 70, unless the maximum width is less.
    QTimer::singleShot(0, m_editor, [editor] {
        int const advance = editor->fontMetrics().horizontalAdvance(editor->text()) + 10;
        editor->setMinimumWidth(std::min(editor->maximumWidth(), std::max(EditorMinimumWidth, advance)));
    });
}

void Value::setEditorFrame(bool shown)
{
    applyProperty(m_info, "showFrame", shown);
}

void Value::onSliderPressed()
{
    setEditorFrame(false);
    m_resetButton->hide();
    emit valueChangingBegin();
}

void Value::onSliderReleased()
{
    // onSliderPressed hides the frame and button without touching m_frameShown, so the release
    // restores the state last set by hovering.
    setEditorFrame(m_frameShown);
    m_resetButton->setVisible(m_frameShown);
    emit valueChangingEnd();
}

// ---- events

bool Value::event(QEvent* event)
{
    // A disabled widget ignores hovering, but the event still goes on to QWidget.
    if (isEnabled() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        bool const enter = event->type() == QEvent::Enter;
        m_hovered = enter;
        if (m_compactStyle) {
            if (enter) {
                m_frameShown = true;
                setEditorFrame(true);
                m_resetButton->show();
            } else {
                if (!m_editor->isEditing()) {
                    m_frameShown = false;
                    setEditorFrame(false);
                }
                m_resetButton->hide();
            }
        } else {
            m_setButton->setVisible(enter);
        }
    }
    return QWidget::event(event);
}

void Value::changeEvent(QEvent* event)
{
    // isEnabled() already gives the new state here. With a value of 50, a minimum of 0 and
    // disabledValueIsZero, disabling shows 0 while m_value stays 50, and enabling shows 50 again;
    // valueChanged is not sent.
    if (event->type() == QEvent::EnabledChange) {
        updateSliderByValue(false);
    }
    QWidget::changeEvent(event);
}

} // namespace Vistrel

#include "moc_Value.cpp"
