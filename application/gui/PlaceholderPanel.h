#pragma once

// A side panel of the main window whose contents are not part of this build: its title, a line
// that says so, and a close button that emits closePanel(). Main thread.

#include <QFrame>

class PlaceholderPanel : public QFrame {
    Q_OBJECT
public:
    PlaceholderPanel(QString const& title, QWidget* parent);

public slots:
    // Hides the panel; it never refuses.
    bool tryHide();

signals:
    void closePanel();
};
