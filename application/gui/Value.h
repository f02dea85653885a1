#pragma once

// The panels' number editor: a text label, a slider (linear or logarithmic), a number field
// with its units and a reset button, and a small menu ("Reset to Default", "Set Value"). It
// keeps a float within [minimum, maximum] with 0 to 3 decimals and an optional default. Every
// change of range, steps, decimals or scale resets the value to the default (or the minimum),
// so set those first and the value last; forms set decimals (and logScale) before the integer
// range properties. Sub-widgets carry object names and dynamic properties for the style
// sheets. Main thread.

#include <QWidget>

class QAction;
class QBoxLayout;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace Vistrel {

class LineEditSelectAllOnFocus;
class NegativeSlider;

class Value : public QWidget {
    Q_OBJECT
public:
    enum TDecimals { Integer = 0, Decimals1 = 1, Decimals2 = 2, Decimals3 = 3 };
    Q_ENUM(TDecimals)

private:
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString units READ units WRITE setUnits)
    Q_PROPERTY(TDecimals decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool logScale READ logScale WRITE setLogScale)
    Q_PROPERTY(int iminimum READ iminimum WRITE isetMinimum)
    Q_PROPERTY(int imaximum READ imaximum WRITE isetMaximum)
    Q_PROPERTY(int steps READ steps WRITE setSteps)
    Q_PROPERTY(int idefaultValue READ idefaultValue WRITE isetDefaultValue)
    Q_PROPERTY(bool hasDefaultValue READ hasDefaultValue WRITE setHasDefaultValue)
    Q_PROPERTY(bool disabledValueIsDefault READ disabledValueIsDefault WRITE setDisabledValueIsDefault)
    Q_PROPERTY(bool disabledValueIsZero READ disabledValueIsZero WRITE setDisabledValueIsZero)
    Q_PROPERTY(bool compactStyle READ compactStyle WRITE setCompactStyle)
    Q_PROPERTY(int stretchLeft READ stretchLeft WRITE setStretchLeft)
    Q_PROPERTY(int stretchCenter READ stretchCenter WRITE setStretchCenter)
    Q_PROPERTY(int stretchRight READ stretchRight WRITE setStretchRight)

public:
    explicit Value(QWidget* parent);

    QString text() const;
    void setText(QString const& text);
    QString units() const;
    void setUnits(QString const& units);
    TDecimals decimals() const { return m_decimals; }
    void setDecimals(TDecimals decimals);
    bool logScale() const { return m_logScale; }
    void setLogScale(bool on);
    // The range and default in units of the last decimal.
    int iminimum() const { return toInt(m_minimum); }
    void isetMinimum(int value) { setMinimum(fromInt(value)); }
    int imaximum() const { return toInt(m_maximum); }
    void isetMaximum(int value) { setMaximum(fromInt(value)); }
    int idefaultValue() const { return toInt(m_defaultValue); }
    void isetDefaultValue(int value) { setDefaultValue(fromInt(value)); }
    int steps() const { return m_steps; }
    void setSteps(int steps);
    bool hasDefaultValue() const { return m_hasDefaultValue; }
    void setHasDefaultValue(bool has) { m_hasDefaultValue = has; }
    bool disabledValueIsDefault() const { return m_disabledValueIsDefault; }
    void setDisabledValueIsDefault(bool on) { m_disabledValueIsDefault = on; }
    bool disabledValueIsZero() const { return m_disabledValueIsZero; }
    void setDisabledValueIsZero(bool on) { m_disabledValueIsZero = on; }
    bool compactStyle() const { return m_compactStyle; }
    void setCompactStyle(bool compact);
    int stretchLeft() const { return m_stretchLeft; }
    void setStretchLeft(int stretch);
    int stretchCenter() const { return m_stretchCenter; }
    void setStretchCenter(int stretch);
    int stretchRight() const { return m_stretchRight; }
    void setStretchRight(int stretch);

    float value() const { return m_value; }
    void setValue(float value);
    float minimum() const { return m_minimum; }
    void setMinimum(float minimum);
    float maximum() const { return m_maximum; }
    void setMaximum(float maximum);
    float defaultValue() const { return m_defaultValue; }
    // Stores the default, marks it set and resets the value to it.
    void setDefaultValue(float value);
    // What a disabled widget shows: the default, zero (or the minimum above it), or the value.
    float disabledValue() const;
    int toSlider(float value) const;
    float fromSlider(int position) const;
    // The figure as shown: US English, an integer or exactly `decimals` decimals ("1,250.5").
    QString valueToText(float value) const;

    NegativeSlider* slider() const { return m_slider; }
    LineEditSelectAllOnFocus* editor() const { return m_editor; }
    QMenu* menu() const { return m_menu; }
    QAction* resetAction() const { return m_resetAction; }

signals:
    void valueChangingBegin();
    void valueChanged(float value);
    void valueChangingEnd();

public slots:
    void setToDefault();

private slots:
    void onSliderUpdate();
    void onSetClicked();
    void openEditor();
    void onFinishEditing();
    void editorFocusIn();
    void editorFocusOut();
    void editorTextChanged();
    void onSliderPressed();
    void onSliderReleased();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int toInt(float value) const;
    float fromInt(int value) const;
    void setupStyle();
    void clearStyle();
    void setStretches();
    void resetSlider();
    void updateSliderByValue(bool emitChange);
    void updateTexts();
    void setValueFromEditor();
    void setEditorFrame(bool shown);

    bool m_hovered = false;
    bool m_logScale = false;
    TDecimals m_decimals = Integer;
    float m_minimum = 0;
    float m_maximum = 100;
    int m_steps = 800;
    int m_stretchLeft = 20;
    int m_stretchCenter = 60;
    int m_stretchRight = 20;
    float m_defaultValue = 0;
    bool m_disabledValueIsDefault = false;
    bool m_disabledValueIsZero = false;
    bool m_hasDefaultValue = false;
    float m_value = 0;
    QAction* m_resetAction = nullptr;
    float m_sliderStep = 1;
    bool m_compactStyle = true;
    QLabel* m_text;
    NegativeSlider* m_slider;
    QPushButton* m_setButton;
    QPushButton* m_resetButton;
    QLabel* m_current;
    QLabel* m_units;
    LineEditSelectAllOnFocus* m_editor;
    QFrame* m_info;
    QMenu* m_menu;
    bool m_frameShown = false;
    QBoxLayout* m_rowLayout = nullptr;
};

// Parses a typed number: commas removed, a point as the decimal separator, rounded for Integer.
float textToValue(QString const& text, Value::TDecimals decimals, bool* ok);

} // namespace Vistrel
