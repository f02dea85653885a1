#pragma once

// A slider over named steps: a caption above, one position per name, the names laid out under
// it from the left end to the right end. currentIndexChanged is emitted for every change of the
// position, by the user or by setCurrentIndex. Main thread.

#include <QStringList>
#include <QWidget>

class QLabel;
class QSlider;

namespace Vistrel {

class Slider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QStringList names READ names WRITE setNames)
public:
    explicit Slider(QWidget* parent);

    QString text() const;
    void setText(QString const& text);
    int currentIndex() const;
    void setCurrentIndex(int index);
    QStringList names() const { return m_names; }
    // Two or more names; fewer leave the range 0 to 0 without labels (and a warning).
    void setNames(QStringList const& names);
    void setPageStep(int step);
    QSlider* slider() const { return m_slider; }

signals:
    void currentIndexChanged();

private slots:
    void onSliderChanged();

private:
    QLabel* m_caption;
    QSlider* m_slider;
    QWidget* m_namesWidget = nullptr;
    QStringList m_names;
};

} // namespace Vistrel
