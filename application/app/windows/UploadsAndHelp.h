#pragma once

// What the application core builds for cloud uploads, feedback and the help dialogs: the local
// user's identity service, the online and account web export providers (registered under their
// types), the log file collector, feedback client and view model, and the windows it opens on
// request (one each, kept until the core goes): the about box, the feedback form, the upload
// panel, the first tips. Main thread.

#include <memory>

class QDialog;
class QWidget;
class IVistrel;

namespace Vistrel {

class ExtendedLoginDialogViewModel;

namespace ViewModel {
class ViewManagement;
}

class UploadsAndHelp {
public:
    explicit UploadsAndHelp(std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel);
    ~UploadsAndHelp();

    // The toolbar's upload commands, once the main view exists.
    void initCommands(std::shared_ptr<IVistrel> const& renderer);
    void capturePanoramaMono();
    void exportWebStandalone();

    void openAbout();
    void openFeedback();
    // The uploads window, beside the main window when one is given.
    void openUploadManagement(ViewModel::ViewManagement* views, QWidget const* mainWindow = nullptr);
    // The first tips, when the ShowFirstTips setting asks for them.
    void showFirstTipsIfAsked();
    QWidget* createHelpPanel(QWidget* parent);

    QDialog* about() const;
    QDialog* feedback() const;
    QDialog* firstTips() const;
    QDialog* uploadManagement() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace Vistrel
