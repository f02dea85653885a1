#pragma once

// The upload panel's "Web Standalones" tab: the user's uploaded web exports, newest first, one
// row each with the project name as a link to the uploaded bundle and the upload time; under
// the pointer a row shows its remove button, which deletes the upload after a confirmation.
// Rows are rebuilt on every show, every change of the provider's list and every tab switch.
// Main thread.

#include <QObject>
#include <QWidget>

#include <list>
#include <memory>

#include "gui/ListViewHelper.h"
#include "windows/uploads/WebStandaloneData.h"

class QLabel;
class QPushButton;
class UploadManagementView;
struct Ui_UploadManagementView;

struct Ui_StandaloneItem {
    QPushButton* link = nullptr;
    QLabel* date = nullptr;
    QPushButton* removeButton = nullptr;
    void setupUi(QWidget* item);
};

class StandaloneItem : public QWidget {
    Q_OBJECT

public:
    StandaloneItem(Vistrel::WebStandalone::WebStandaloneData const& entry, QWidget* parent);
    ~StandaloneItem() override;

    Ui_StandaloneItem* uiPtr() const { return m_ui; }

protected:
    bool event(QEvent* event) override;

private:
    Ui_StandaloneItem* m_ui;
};

class UploadManagementStandaloneView : public QObject {
public:
    explicit UploadManagementStandaloneView(UploadManagementView* panel);

    void refresh();
    void update();
    std::list<Vistrel::WebStandalone::WebStandaloneData> const& entries() const { return m_entries; }

    class WebStandalonesListView : public ListViewHelper {
    public:
        WebStandalonesListView(QListView* list, std::list<Vistrel::WebStandalone::WebStandaloneData> const& entries);
        int addListItems() override;
        void addListItem(Vistrel::WebStandalone::WebStandaloneData const& entry);

    private:
        std::list<Vistrel::WebStandalone::WebStandaloneData> const& m_entries;
    };

private:
    Ui_UploadManagementView* m_ui;
    std::list<Vistrel::WebStandalone::WebStandaloneData> m_entries;
    std::shared_ptr<WebStandalonesListView> m_list;
};
