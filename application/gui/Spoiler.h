#pragma once

// A collapsible section: a checkable header button (checked means open) above the section's
// other child widgets, which a click on the header shows or hides. Children added later go
// below the header in the order of addition. Main thread.

#include <QWidget>

class QPushButton;

namespace Vistrel {

class Spoiler : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool opened READ opened WRITE setOpened)
    Q_PROPERTY(QString textToolTip READ textToolTip WRITE setTextToolTip)
public:
    explicit Spoiler(QWidget* parent);

    QString text() const;
    void setText(QString const& text);
    bool opened() const;
    void setOpened(bool opened);
    QString textToolTip() const;
    void setTextToolTip(QString const& text);
    QPushButton* header() const { return m_header; }

protected:
    void childEvent(QChildEvent* event) override;

private slots:
    void onHeaderClicked(bool checked);

private:
    QPushButton* m_header = nullptr;
};

} // namespace Vistrel

// The section's header text elided to its width (30 pixels less), on the next turn of the loop.
void setElidedText(Vistrel::Spoiler* section, QString const& text);
