/*
 * Builds the login dialog from its generated form and runs it from show to close. The constructor
 * connects text changes to loginUpdate and clicks to loginButtonClick, then empties the form with
 * clear. Showing it fills in the cached user name, and a click hands both texts to the view model.
 * A successful login goes through close, so closeEvent wipes the fields and a later show of the
 * same object starts afresh.
 */
#include "login/UserAccountsLoginWindow.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include "macos/GuiToolkitStandIns.h"
#include "macos/WindowManager.h"
#include "ui_UserAccountsLoginWindow.h"
#include "web/EndpointHosts.h"

namespace Vistrel {

namespace {

// The widget's current size, clamped to the primary screen, becomes its fixed size.
void FixWidgetSize(QWidget& widget)
{
    QSize size = widget.size();
    // Without a screen the size stays as it is. boundedTo takes the smaller value per dimension:
    // 385 x 900 on a 1440 x 800 screen becomes 385 x 800.
    if (QScreen const* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->size());
    }
    widget.setFixedSize(size);
}

} // namespace

QUrl PasswordResetPage()
{
    // setPath replaces whatever path the portal address has, so the result ends in
    // "/account#!/password-reset". The host is read on each call, hence on each click of the link.
    QUrl page(QString::fromStdString(Endpoints::CurrentEndpointHosts().accountPortal));
    page.setPath("/account");
    page.setFragment("!/password-reset");
    return page;
}

UserAccountsLoginWindow::UserAccountsLoginWindow(std::shared_ptr<ExtendedLoginDialogViewModel> viewModel,
                                                 QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_UserAccountsLoginWindow)
    , m_viewModel(std::move(viewModel))
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Dependency<Gui::WindowManager>()->setLevel(this, Gui::WindowManager::ModalPanel);
    detail::ApplyStyles(*this, ":/Resources/dialogs.css");
    m_ui->setupUi(this);
    // Has to follow setupUi, which gives the dialog the size that is fixed here.
    FixWidgetSize(*this);
    m_ui->loginErrorText->setStyleSheet("QLabel { color : #FF1D15; }");
    m_ui->loginErrorText->setContentsMargins(-1, 8, -1, 8);
    // The translated sentence keeps its place for a link, which is a separate button here, so "
    // {0}." is cut off and "Reset it" ends the label.
    m_ui->forgotYourPassword->setText(tr("Forgot your password? Reset it {0}.").remove(" {0}."));
    connect(m_ui->username, &QLineEdit::textChanged, this, &UserAccountsLoginWindow::loginUpdate);
    connect(m_ui->password, &QLineEdit::textChanged, this, &UserAccountsLoginWindow::loginUpdate);
    connect(m_ui->loginButton, &QPushButton::clicked, this, &UserAccountsLoginWindow::loginButtonClick);
    connect(m_ui->resetLink, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(PasswordResetPage()); });
    clear();
}

UserAccountsLoginWindow::~UserAccountsLoginWindow()
{
    // Frees only the form object; the widgets are children of the dialog and go with it.
    delete m_ui;
}

void UserAccountsLoginWindow::clear()
{
    // Clearing the fields below can call loginUpdate through textChanged, which agrees with this:
    // an empty user name keeps the button disabled.
    m_ui->loginButton->setEnabled(false);
    m_ui->username->clear();
    m_ui->password->clear();
    m_ui->loginErrorText->hide();
    m_ui->loginErrorText->clear();
}

void UserAccountsLoginWindow::loginUpdate()
{
    m_ui->loginButton->setEnabled(!m_ui->username->text().isEmpty() && !m_ui->password->text().isEmpty());
}

void UserAccountsLoginWindow::loginButtonClick()
{
    std::string const userName = m_ui->username->text().toStdString();
    std::string const password = m_ui->password->text().toStdString();
    // A failed login leaves both texts in the fields, so the user can correct them and click
    // again.
    if (m_viewModel->Authenticate_Async(userName, password)) {
        close();
        return;
    }
    m_ui->loginErrorText->setText(QObject::tr("Login failed please check your username and password"));
    m_ui->loginErrorText->show();
    // A layout under SetFixedSize, as closeEvent leaves it, dictates its widget's size, so the
    // constraint is lifted before the larger size with room for the failure text is set.
    m_ui->verticalLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(385, 315);
}

void UserAccountsLoginWindow::showEvent(QShowEvent* event)
{
    // Setting the text runs loginUpdate, but after clear the password is empty, so the button
    // stays disabled until one is typed.
    m_ui->username->setText(QString::fromStdString(m_viewModel->GetCachedUsername()));
    QDialog::showEvent(event);
}

void UserAccountsLoginWindow::closeEvent(QCloseEvent* event)
{
    clear();
    // Undoes the size set by a failed login: the layout decides the size again, and the minimum
    // that setFixedSize left is dropped.
    m_ui->verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumSize(0, 0);
    QDialog::closeEvent(event);
}

} // namespace Vistrel

#include "moc_UserAccountsLoginWindow.cpp"
