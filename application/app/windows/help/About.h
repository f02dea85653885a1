#pragma once

// The about window: logo and product name, the application and renderer versions and the build
// date, the maker's home page, an explicit update check, the download area, the licence
// acknowledgements, login and logout, the consent to personalised usage data (or, without the
// usage statistics, that none is sent) and the licence agreement. The core creates it once and shows it on each request. Main thread.

#include <QDialog>

#include <memory>

#include "account/AuthenticationStatus.h"
#include "system/System.EventHandler.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace Vistrel {
class ExtendedLoginDialogViewModel;
class UserAccountsLoginWindow;
} // namespace Vistrel

namespace Vistrel::Gui {

struct Ui_About {
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QPushButton* vistrelLink = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* vistrel = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* renderer = nullptr;
    QLabel* label_14 = nullptr;
    QLabel* date = nullptr;
    QPushButton* licenseLink = nullptr;
    QPushButton* checkNewLink = nullptr;
    QPushButton* downloadLink = nullptr;
    QPushButton* userAccountsLogin = nullptr;
    QPushButton* userAccountsLogout = nullptr;
    QCheckBox* sendPersonalizedData = nullptr;
    QLabel* noUsageData = nullptr;
    QLabel* forMoreInformation = nullptr;
    QPushButton* endUserLicenseAgreement = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class About : public QDialog {
    Q_OBJECT

public:
    explicit About(std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel, QWidget* parent = nullptr);
    ~About() override;

    void UpdateLoginButtons(bool loggedIn);
    // The consent to usage data where the usage statistics run; where they do not (a build
    // without the service), that nothing is sent, and no ticked box that claims otherwise.
    void UpdateUsageDataRow();
    Ui_About* uiPtr() const { return m_ui.get(); }

    // The maker's web host of the home page, the download area and the licence agreement.
    static QString MakerHost();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui_About> m_ui;
    std::shared_ptr<QDialog> m_acknowledgements;
    std::shared_ptr<UserAccountsLoginWindow> m_login;
    System::EventHandler<Authentication::AuthenticationStatus>::Function m_statusFunction;
    System::EventHandler<Authentication::AuthenticationStatus>::EventListener m_statusListener;
    bool m_listening = false;
};

} // namespace Vistrel::Gui
