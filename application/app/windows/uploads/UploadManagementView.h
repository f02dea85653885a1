#pragma once

// The floating window "Manage Uploads" with two tabs: the captured panoramas (with their cloud
// copies) and the uploaded web exports. The window keeps no data: its pages do, and both are
// refreshed whenever the window is shown. Main thread.

#include <QCoreApplication>
#include <QDialog>

#include "gui/ComboBoxHoverFix.h"

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QTabWidget;
class QHBoxLayout;

namespace Vistrel::ViewModel {
class ViewManagement;
}

class UploadManagementPanoramaView;
class UploadManagementStandaloneView;

struct Ui_UploadManagementView {
    // The form's texts are translated in the context "UploadManagementView" (for lupdate too).
    Q_DECLARE_TR_FUNCTIONS(UploadManagementView)

public:
    QTabWidget* tabWidget = nullptr;
    QWidget* panoramas = nullptr;
    QWidget* widget = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* panoramasGrouping = nullptr;
    QWidget* widget_2 = nullptr;
    QHBoxLayout* previewLayout = nullptr;
    QLabel* previewBaseText = nullptr;
    QLabel* previewMessage = nullptr;
    QWidget* selectionButtonsWidget = nullptr;
    QPushButton* cloudOpenButton = nullptr;
    QPushButton* cloudUploadButton = nullptr;
    QPushButton* flyToButton = nullptr;
    QPushButton* cloudDeleteButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* moreButton = nullptr;
    QListView* panoramasList = nullptr;
    QWidget* webStandalones = nullptr;
    QListView* webStandalonesList = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class UploadManagementView : public QDialog {
public:
    // The narrowest the preview's large text is (its form's minimum width).
    static constexpr int PreviewTextMinimumWidth = 300;

    explicit UploadManagementView(QWidget* parent = nullptr);
    ~UploadManagementView() override;

    void bind(Vistrel::ViewModel::ViewManagement* viewManagement);
    void refresh();

    // Whether this installation has an address for the maker's upload services (the panoramas'
    // and the web exports'); the build's placeholder hosts are none.
    static bool ServicesConfigured();
    // Tells a failure of the pages' work: the error, or, without the services' address, nothing
    // more (the window told why when it was shown) than a log line.
    static void ShowFailure(std::exception const& error);
    // What the window tells when it is shown without the services' address.
    static QString NotConfiguredText();
    Ui_UploadManagementView* uiPtr() const { return m_ui; }
    UploadManagementPanoramaView* panoramaPage() const { return m_panoramas; }
    UploadManagementStandaloneView* webExportsPage() const { return m_webExports; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Vistrel::Gui::ComboBoxHoverFix m_hoverFix;
    UploadManagementPanoramaView* m_panoramas = nullptr;
    UploadManagementStandaloneView* m_webExports = nullptr;
    Ui_UploadManagementView* m_ui = nullptr;
};
