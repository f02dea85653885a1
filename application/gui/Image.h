#pragma once

// An image preview: the image scaled into the widget keeping its aspect, centred, inside a
// one-pixel black outline, with an optional flat open button in the lower right corner.
// Main thread.

#include <QImage>
#include <QWidget>

class QPushButton;

namespace Vistrel {

class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool hasOpenButton READ hasOpenButton WRITE setHasOpenButton)
public:
    explicit Image(QWidget* parent);

    void setImage(QImage const& image);
    bool hasOpenButton() const { return m_openButton != nullptr; }
    void setHasOpenButton(bool has);
    QPushButton* openButton() const { return m_openButton; }

signals:
    void openButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QPushButton* m_openButton = nullptr;
};

} // namespace Vistrel
