#pragma once

// The upload panel's panorama tab: every panorama the provider lists, in collapsible groups by
// project or by date, newest first inside a group; a selection kept by the page (click,
// control click, shift click and shift drag) that survives rebuilds; the preview of the one
// selected panorama or the count of several; and the actions on the selection (upload, open in
// the browser, remove from the cloud, delete, fly to, save as a file, copy the link or QR code).
// Main thread.

#include <QObject>
#include <QPoint>
#include <QString>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "gui/ListViewHelper.h"
#include "panorama/PanoramaData.h"

class QWidget;
class PanoramaGroupItem;
class PanoramaView;
class UploadManagementView;
struct Ui_UploadManagementView;

namespace Vistrel::ViewModel {
class ViewManagement;
}

class UploadManagementPanoramaView : public QObject {
public:
    struct UploadManagementGroup {
        std::string label;
        std::list<std::shared_ptr<Vistrel::Panorama::PanoramaData>> panoramas;
    };

    class PanoramasListView : public ListViewHelper {
    public:
        explicit PanoramasListView(QListView* list);
        void setData(std::deque<UploadManagementGroup> const* groups);
        std::deque<UploadManagementGroup> const* groups() const { return m_groups; }
        int addListItems() override;
        void addListItem(UploadManagementGroup const& group);

    private:
        std::deque<UploadManagementGroup> const* m_groups = nullptr;
    };

    // Asks for the name to save under (caption, proposed name, filter); empty: cancelled. Tests
    // replace it; by default the file dialog.
    using SaveFileChooser = std::function<QString(QWidget*, QString const&, QString const&, QString const&)>;
    static void SetSaveFileChooser(SaveFileChooser chooser);

    explicit UploadManagementPanoramaView(UploadManagementView* panel);

    void bind(Vistrel::ViewModel::ViewManagement* viewManagement) { m_views = viewManagement; }
    void refresh();
    void update();
    std::list<std::shared_ptr<Vistrel::Panorama::PanoramaData>> selectedItems() const;
    void onSelectionChanged();
    void resetPreview();
    void onMouseClicked(PanoramaGroupItem* item, bool control, bool shift);
    void onMouseSelectionEntered(PanoramaGroupItem* item);
    int index(PanoramaGroupItem const* item) const;
    void clearSelected();
    void addSelected(PanoramaGroupItem* item);
    PanoramaGroupItem* findGroupItem(Vistrel::Panorama::PanoramaData const& panorama) const;
    QWidget* parent() const;

    void onUpload();
    void onRemoveFromCloud();
    void onDelete();
    void onOpenInCloud();
    void onSave();
    void onShowPopup(QPoint const& position);
    void flyTo();
    // The open button's tool tip: its text above the QR code of the previewed panorama's link
    // (written to a temporary picture), or the text alone with a warning when it has none.
    QString qrToolTip(QString const& text) const;

    std::deque<PanoramaGroupItem*> const& allItems() const { return m_allItems; }
    PanoramaView* preview() const { return m_preview; }
    std::deque<UploadManagementGroup> const& groups() const { return m_groups; }

private:
    Ui_UploadManagementView* m_ui;
    PanoramaView* m_preview;
    Vistrel::ViewModel::ViewManagement* m_views = nullptr;
    std::list<std::shared_ptr<Vistrel::Panorama::PanoramaData>> m_items;
    std::unique_ptr<PanoramasListView> m_list;
    std::deque<PanoramaGroupItem*> m_selected;
    std::deque<PanoramaGroupItem*> m_allItems;
    std::deque<UploadManagementGroup> m_groups;
    int m_anchor = 0;
};
