#pragma once

// A horizontal slider whose positions may be negative: every position it takes or gives is the
// underlying QSlider position plus an offset fixed by setMinimum, so set the minimum first.
// While enabled it carries the "hover" property between Enter and Leave. Main thread.

#include <QSlider>

namespace Vistrel {

class NegativeSlider : public QSlider {
    Q_OBJECT
public:
    explicit NegativeSlider(QWidget* parent);

    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);
    int value() const { return QSlider::value() + m_offset; }
    int minimum() const { return QSlider::minimum() + m_offset; }
    int maximum() const { return QSlider::maximum() + m_offset; }
    void setSingleStep(int step) { QSlider::setSingleStep(step); }
    void setFocus() { QSlider::setFocus(); }

protected:
    bool event(QEvent* event) override;

private:
    int m_offset = 0;
};

} // namespace Vistrel
