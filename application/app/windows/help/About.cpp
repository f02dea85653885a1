/*
 * Builds the about dialog in two layers: Ui_About creates the widgets and their fixed texts, and
 * About fills in the values and wires the buttons. The constructor runs setupUi before it touches
 * a widget, since the fields behind m_ui are null until then. Two pieces of outside state drive
 * visibility: the authentication status picks the login or the logout button, and the presence of
 * a UserActionCollector picks the consent box or the notice. The status listener is attached on
 * show and removed on hide, with m_listening recording which of the two came last.
 */
#include "windows/help/About.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "account/IAuthenticationManager.h"
#include "account/VistrelUser.h"
#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "login/ExtendedLoginDialogViewModel.h"
#include "login/UserAccountsLoginWindow.h"
#include "macos/Plist.h"
#include "settings/Settings.h"
#include "updater/AutoUpdater.h"
#include "usage/UserActionCollector.h"
#include "versioning/VersionReader.h"

namespace Vistrel::Gui {

namespace {

// The class value is a dynamic property that style sheet rules can match; it may hold several
// names separated by a space, such as "link orange".
QPushButton* LinkButton(QWidget* parent, char const* name, char const* classes)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("class", classes);
    return button;
}

QLabel* Label(QWidget* parent, char const* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Asks for no space of its own but stretches vertically; the layout that receives it through
// addItem takes ownership.
QSpacerItem* VerticalSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QSpacerItem* HorizontalSpacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// An empty query is left unset, so the licence agreement opens without a trailing question mark,
// while the home and download pages carry their parameters.
void OpenPage(QString const& path, QString const& query)
{
    QUrl url(About::MakerHost() + path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        url.setQuery(query);
    }
    QDesktopServices::openUrl(url);
}

} // namespace

QString About::MakerHost()
{
    return "https://www.vistrel.com";
}

// Each widget gets the dialog, or a child of it, as its Qt parent, so the dialog deletes them and
// the fields here are plain pointers without ownership.
void Ui_About::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) {
        dialog->setObjectName("About");
    }
    dialog->resize(470, 373);
    auto* vboxLayout = new QVBoxLayout(dialog);
    vboxLayout->setContentsMargins(16, 20, 20, 20);
    auto* hboxLayout = new QHBoxLayout();
    label = Label(dialog, "label");
    label->setPixmap(QPixmap(":/Resources/vistrel_logo.png"));
    label->setScaledContents(true);
    label->setMaximumSize(84, 60);
    hboxLayout->addWidget(label);
    hboxLayout->addItem(VerticalSpacer());
    vboxLayout->addLayout(hboxLayout);

    auto* hboxLayout1 = new QHBoxLayout();
    hboxLayout1->setSpacing(10);
    hboxLayout1->setContentsMargins(4, -1, -1, -1);
    auto* vboxLayout1 = new QVBoxLayout();
    vboxLayout1->setSpacing(0);
    label_2 = Label(dialog, "label_2");
    vboxLayout1->addWidget(label_2);
    vistrelLink = LinkButton(dialog, "vistrelLink", "link orange");
    vboxLayout1->addWidget(vistrelLink);
    // Stores both labels through the references, so that the Ui_About fields point to them, and
    // keeps them to the left with a trailing spacer. A negative spacing, as in the product
    // version's row, keeps the style's default.
    auto addValueRow = [&](QLabel*& caption, char const* captionName, QLabel*& value, char const* valueName,
                           int spacing) {
        auto* row = new QHBoxLayout();
        if (spacing >= 0) {
            row->setSpacing(spacing);
        }
        caption = Label(dialog, captionName);
        value = Label(dialog, valueName);
        row->addWidget(caption);
        row->addWidget(value);
        row->addItem(HorizontalSpacer());
        vboxLayout1->addLayout(row);
    };
    addValueRow(label_3, "label_3", vistrel, "vistrel", -1);
    addValueRow(label_5, "label_5", renderer, "renderer", 0);
    addValueRow(label_14, "label_14", date, "date", 0);
    licenseLink = LinkButton(dialog, "licenseLink", "link orange");
    vboxLayout1->addWidget(licenseLink);
    hboxLayout1->addLayout(vboxLayout1);
    auto* vboxLayout2 = new QVBoxLayout();
    vboxLayout2->setSpacing(2);
    checkNewLink = LinkButton(dialog, "checkNewLink", "link orange");
    downloadLink = LinkButton(dialog, "downloadLink", "link orange");
    vboxLayout2->addWidget(checkNewLink);
    vboxLayout2->addWidget(downloadLink);
    vboxLayout2->addItem(VerticalSpacer());
    hboxLayout1->addLayout(vboxLayout2);
    vboxLayout->addLayout(hboxLayout1);
    vboxLayout->addItem(VerticalSpacer());

    auto* vboxLayout3 = new QVBoxLayout();
    vboxLayout3->setContentsMargins(0, 0, 0, 0);
    // The pairs carry the addresses of the fields, so the assignment in the loop fills
    // userAccountsLogin and userAccountsLogout themselves. A hidden widget takes no room in a
    // layout, so whichever button is visible appears in the same place.
    for (auto [button, name] :
         {std::pair{&userAccountsLogin, "userAccountsLogin"}, std::pair{&userAccountsLogout, "userAccountsLogout"}}) {
        *button = new QPushButton(dialog);
        (*button)->setObjectName(name);
        (*button)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        (*button)->setMinimumSize(200, 0);
        vboxLayout3->addWidget(*button);
    }
    vboxLayout->addLayout(vboxLayout3);

    auto* widget = new QWidget(dialog);
    widget->setObjectName("widget");
    auto* vboxLayout4 = new QVBoxLayout(widget);
    vboxLayout4->setContentsMargins(0, 0, 0, 0);
    auto* hboxLayout6 = new QHBoxLayout();
    hboxLayout6->setContentsMargins(-1, 2, -1, 2);
    sendPersonalizedData = new QCheckBox(widget);
    sendPersonalizedData->setObjectName("sendPersonalizedData");
    hboxLayout6->addWidget(sendPersonalizedData);
    noUsageData = Label(widget, "noUsageData");
    hboxLayout6->addWidget(noUsageData);
    vboxLayout4->addLayout(hboxLayout6);
    auto* hboxLayout7 = new QHBoxLayout();
    hboxLayout7->setSpacing(0);
    forMoreInformation = Label(widget, "forMoreInformation");
    endUserLicenseAgreement = LinkButton(widget, "endUserLicenseAgreement", "link");
    hboxLayout7->addWidget(forMoreInformation);
    hboxLayout7->addWidget(endUserLicenseAgreement);
    hboxLayout7->addItem(VerticalSpacer());
    vboxLayout4->addLayout(hboxLayout7);
    vboxLayout->addWidget(widget);

    // Must come after the last widget is made, because it writes through the label and button
    // fields without a null check.
    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_About::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(About::tr("About Vistrel"));
    label_2->setText(About::tr("Vistrel\u2122"));
    // Drops the eight characters of the scheme prefix, so the link shows just the host name; a
    // different scheme in MakerHost needs a different number here.
    vistrelLink->setText(About::MakerHost().mid(8));
    label_3->setText(About::tr("Vistrel version"));
    label_5->setText(About::tr("Renderer version"));
    label_14->setText(About::tr("Build date"));
    licenseLink->setText(About::tr("License acknowledgement"));
    checkNewLink->setText(About::tr("Check for new version"));
    downloadLink->setText(About::tr("Visit download area"));
    userAccountsLogin->setText(About::tr("User Account (Login)"));
    userAccountsLogout->setText(About::tr("User Account (Logout)"));
    sendPersonalizedData->setText(About::tr("Send Personalized Usage Data"));
    noUsageData->setText(About::tr("This build sends no usage data."));
    endUserLicenseAgreement->setText(About::tr("End User License Agreement"));
}

// The two sub-dialogs have no Qt parent and belong to their shared pointers, so a click reuses the
// same window instead of making a new one. m_statusListener is built from m_statusFunction, which
// therefore has to stay declared before it in the class.
About::About(std::shared_ptr<ExtendedLoginDialogViewModel> loginViewModel, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui_About>())
    , m_acknowledgements(std::make_shared<QDialog>())
    , m_login(std::make_shared<UserAccountsLoginWindow>(std::move(loginViewModel), nullptr))
    , m_statusFunction([this](Authentication::AuthenticationStatus status) {
        UpdateLoginButtons(status == Authentication::AuthenticationStatus::Authenticated);
    })
    , m_statusListener(m_statusFunction)
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetWindowLevel(this, WindowManager::ModalPanel);
    ApplyStyles(this, ":/Resources/classic.css");
    setProperty("light", true);
    m_ui->setupUi(this);
    FixWidgetSize(this, true);

    std::shared_ptr<VersionReader> const versions = Dependency<VersionReader>().lock(false);
    m_ui->vistrel->setText(QString::fromStdString(" - " + versions->ReadProductVersion()));
    m_ui->renderer->setText(QString::fromStdString(" - " + versions->ReadRendererVersion()));
    m_ui->date->setText(QString::fromStdString(" - " + Plist::fetchDefaultPlistValueFromKey("VersionBuildDate")));
    // The translated sentence has {0} where the name of the agreement belongs; it is cut out
    // because the endUserLicenseAgreement button follows the label in the same row.
    m_ui->forMoreInformation->setText(tr("For more information please read our {0}").remove("{0}"));
    Dependency<Settings::Settings> settings;
    UpdateUsageDataRow();

    m_acknowledgements->setMinimumSize(1425, 750);
    m_acknowledgements->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowMinMaxButtonsHint
                                       | Qt::WindowCloseButtonHint);
    m_acknowledgements->setWindowTitle(tr("Vistrel License"));
    auto* layout = new QVBoxLayout(m_acknowledgements.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QTextEdit(m_acknowledgements.get());
    text->setFrameStyle(0);
    text->setReadOnly(true);
    layout->addWidget(text);
    QFile licensing(":/LICENSING About Box text.txt");
    QByteArray bytes;
    // A resource that cannot be opened is logged and leaves bytes empty, so the licence window
    // still opens, with no text.
    if (licensing.open(QIODevice::ReadOnly)) {
        bytes = licensing.readAll();
    } else {
        qCritical().noquote() << "Can't open resource " + licensing.fileName();
    }
    text->setText(QString::fromUtf8(bytes));

    connect(m_ui->vistrelLink, &QPushButton::clicked, [] { OpenPage("/", "utm_source=product&utm_medium=about"); });
    connect(m_ui->checkNewLink, &QPushButton::clicked, [] { Dependency<AutoUpdater>()->runExplicitAsync(); });
    connect(m_ui->downloadLink, &QPushButton::clicked,
            [] { OpenPage("/download/", "utm_source=product&utm_medium=about"); });
    connect(m_ui->licenseLink, &QPushButton::clicked, [this] { ExecModal(*m_acknowledgements); });
    connect(m_ui->userAccountsLogin, &QPushButton::clicked, [this] { ExecModal(*m_login); });
    connect(m_ui->userAccountsLogout, &QPushButton::clicked,
            [] { Dependency<UserAccounts::VistrelUser>()->ClearAuthenticationToken(); });
    // The settings handle is captured by value, because the handler runs long after the
    // constructor's local has gone.
    connect(m_ui->sendPersonalizedData, &QCheckBox::stateChanged,
            [settings](int state) { settings->SendPersonalizedUsageData.set(state == Qt::Checked); });
    connect(m_ui->endUserLicenseAgreement, &QPushButton::clicked,
            [] { OpenPage("/downloadable/Vistrel_EULA.pdf", QString()); });

    // The listener is not attached before the first show, so the starting state is read directly;
    // without a manager the login button is shown.
    std::shared_ptr<Authentication::IAuthenticationManager> const user =
        Dependency<Authentication::IAuthenticationManager>().tryLock(true);
    UpdateLoginButtons(user && user->AuthenticationStatus() == Authentication::AuthenticationStatus::Authenticated);
}

// Matters when the dialog is destroyed while still visible: the listener leads to a function that
// holds this, so it must not stay registered after the dialog has gone.
About::~About()
{
    if (m_listening) {
        if (auto const user = Dependency<Authentication::IAuthenticationManager>().tryLock(true)) {
            user->AuthenticationStatusChanged.remove(m_statusListener);
        }
    }
}

void About::UpdateLoginButtons(bool loggedIn)
{
    m_ui->userAccountsLogin->setVisible(!loggedIn);
    m_ui->userAccountsLogout->setVisible(loggedIn);
}

void About::UpdateUsageDataRow()
{
    bool const collecting = Dependency<ClickTracking::UserActionCollector>().tryLock(true) != nullptr;
    m_ui->sendPersonalizedData->setVisible(collecting);
    m_ui->noUsageData->setVisible(!collecting);
    // Without the blocker, setChecked could fire stateChanged and write the setting back. With a
    // stored true and no collector, the box is unticked here, and that would overwrite the user's
    // consent with false.
    QSignalBlocker const quiet(m_ui->sendPersonalizedData);
    m_ui->sendPersonalizedData->setChecked(collecting
                                           && Dependency<Settings::Settings>()->SendPersonalizedUsageData.get());
}

void About::showEvent(QShowEvent* event)
{
    UpdateUsageDataRow();
    // The flag keeps repeated show events from adding the listener twice. Without a manager it
    // stays false, so a later show tries again.
    if (auto const user = Dependency<Authentication::IAuthenticationManager>().tryLock(true); user && !m_listening) {
        user->AuthenticationStatusChanged += m_statusListener;
        m_listening = true;
    }
    QDialog::showEvent(event);
}

void About::hideEvent(QHideEvent* event)
{
    if (auto const user = Dependency<Authentication::IAuthenticationManager>().tryLock(true); user && m_listening) {
        user->AuthenticationStatusChanged.remove(m_statusListener);
    }
    // Reset even when no manager is found, so that the next show attaches the listener again.
    m_listening = false;
    QWidget::hideEvent(event);
}

} // namespace Vistrel::Gui

#include "moc_About.cpp"
