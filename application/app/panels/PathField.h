#pragma once

// A file or folder field of the settings windows: a label, the chosen file's name (a click on it
// is reported) and an open button. With a filter the open button asks for a file, without one
// for a folder. Main thread.

#include <QWidget>

class QLabel;
class QPushButton;

namespace Vistrel::Gui {

class PathField : public QWidget {
    Q_OBJECT
public:
    explicit PathField(QWidget* parent);

    void setText(QString const& text);
    void setFileDialogText(QString const& caption) { m_caption = caption; }
    void setFilter(QString const& filter) { m_filter = filter; }
    void setCompactStyle(bool compact);
    QString filePath() const { return m_path; }
    // A path equal to the present one changes nothing; another is shown and reported.
    void setFilePath(QString const& path);
    void clear() { setFilePath(QString()); }
    bool isEmpty() const { return m_path.isEmpty(); }

signals:
    void onFilePathChanged();
    void onFileNamePressed();

public slots:
    void onOpenButtonPressed();

private:
    QString m_path;
    QString m_caption;
    QString m_filter;
    QLabel* m_label;
    QPushButton* m_name;
    QPushButton* m_open;
};

} // namespace Vistrel::Gui
