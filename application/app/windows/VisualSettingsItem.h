#pragma once

// One row of the visual settings window's preset list: the preset's name, renamed in place
// under a name that is not empty and that no other row bears (compared byte for byte). It only
// reports: rename (old and new name) on a confirmed valid name, contextMenu on a right click
// outside editing, leaveEditMode whenever an edit ends. Escape or leaving the field cancels.

#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QListView;

namespace Vistrel::Gui {

class VisualSettingsItem : public QWidget {
    Q_OBJECT
public:
    // The create area's item: no id, no name, not a row of the list.
    explicit VisualSettingsItem(QListView* list);
    VisualSettingsItem(std::string const& id, std::string const& name, QListView* list);
    ~VisualSettingsItem() override;

    std::string id() const { return m_id; }
    std::string const& name() const noexcept { return m_name; }
    void setName(std::string const& name);
    bool isEditMode() const noexcept { return m_editMode; }
    bool isUniqueName(QString const& name) const;
    QLineEdit* editor() const noexcept { return m_editor; }
    QLabel* message() const noexcept { return m_message; }

signals:
    void rename(std::string utf8name, std::string utf8newName);
    void contextMenu(Vistrel::Gui::VisualSettingsItem* item, QPoint globalPos);
    void leaveEditMode();

public slots:
    void enterEditMode();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onEditingFinished();
    void showMessage();

private:
    void updateName();
    void updateListView();
    void renameRow(std::string const& oldName, std::string const& newName);

    QListView* m_listView;
    std::string m_id;
    std::string m_name;
    bool m_editMode = false;
    QWidget* m_viewWidget;
    QLabel* m_nameLabel;
    QWidget* m_editWidget;
    QLineEdit* m_editor;
    QLabel* m_message;
};

} // namespace Vistrel::Gui
