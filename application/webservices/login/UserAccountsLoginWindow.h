#pragma once

// The login window: user name (prefilled with the last one that signed in) and password, a
// failure text, the link to the account portal's password reset and the login button, enabled
// while both fields hold text. A successful login closes it; a failed one shows the failure
// text and leaves it open. Main thread.

#include <memory>

#include <QDialog>

#include "login/ExtendedLoginDialogViewModel.h"

class Ui_UserAccountsLoginWindow;

namespace Vistrel {

class UserAccountsLoginWindow : public QDialog {
    Q_OBJECT

public:
    UserAccountsLoginWindow(std::shared_ptr<ExtendedLoginDialogViewModel> viewModel, QWidget* parent);
    ~UserAccountsLoginWindow() override;

    void clear();

public slots:
    void loginUpdate();
    void loginButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui_UserAccountsLoginWindow* m_ui;
    std::shared_ptr<ExtendedLoginDialogViewModel> m_viewModel;
};

// The password-reset page of the account portal (the portal host is a deployment setting).
QUrl PasswordResetPage();

} // namespace Vistrel
