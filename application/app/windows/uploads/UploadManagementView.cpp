/*
 * Builds the Manage Uploads dialog in code and ties its life cycle to two pages. The constructor
 * first creates the widgets through setupUi, which ends by filling in their texts, and then the
 * pages, which are given the window and so can reach the widgets through uiPtr(). Showing the
 * window refreshes both pages, while bind passes the view management on to the panorama page
 * alone. Whether the service addresses are configured is asked anew each time: it decides both the
 * notice shown with the window and whether a failure is shown or only logged.
 */
#include "windows/uploads/UploadManagementView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "WebServicesSetup.h"
#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "logging/Log.h"
#include "web/AllWebServicesEndpointOptions.h"
#include "windows/uploads/UploadManagementPanoramaView.h"
#include "windows/uploads/UploadManagementStandaloneView.h"

namespace {

QColor const PanoramasGroupingCurrentColor(246, 246, 246);

// Each call makes a new item, because the layout that receives it takes ownership and deletes it.
QSpacerItem* HorizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// Parents or layouts own all that is created here, and the fields of this struct are plain
// pointers to it, so the struct can be deleted without freeing a widget.
void Ui_UploadManagementView::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) {
        dialog->setObjectName("UploadManagementView");
    }
    dialog->resize(666, 560);
    dialog->setMinimumSize(666, 560);
    auto* verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setContentsMargins(0, 2, 0, 0);
    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName("tabWidget");
    verticalLayout->addWidget(tabWidget);

    // Created without a parent: addTab below puts it under the tab widget, which then owns it. The
    // same goes for webStandalones.
    panoramas = new QWidget();
    panoramas->setObjectName("panoramas");
    auto* verticalLayout_3 = new QVBoxLayout(panoramas);
    verticalLayout_3->setSpacing(8);
    verticalLayout_3->setContentsMargins(3, 3, 3, 3);
    widget = new QWidget(panoramas);
    widget->setObjectName("widget");
    // A dynamic property that style sheet rules can select on. It is set before the window is
    // first shown; a later change takes effect only after the style is applied again.
    widget->setProperty("class", "black");
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* verticalLayout_4 = new QVBoxLayout(widget);
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(4, 0, 4, 4);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(6, 6, 2, 6);
    label = new QLabel(widget);
    label->setObjectName("label");
    label->setProperty("class", "white bold");
    label_2 = new QLabel(widget);
    label_2->setObjectName("label_2");
    label_2->setProperty("class", "white");
    panoramasGrouping = new QComboBox(widget);
    panoramasGrouping->setObjectName("panoramasGrouping");
    panoramasGrouping->addItem(QString());
    panoramasGrouping->addItem(QString());
    panoramasGrouping->setMinimumSize(80, 0);
    horizontalLayout->addWidget(label);
    horizontalLayout->addItem(HorizontalSpacer());
    horizontalLayout->addWidget(label_2);
    horizontalLayout->addWidget(panoramasGrouping);
    verticalLayout_4->addLayout(horizontalLayout);

    widget_2 = new QWidget(widget);
    widget_2->setObjectName("widget_2");
    widget_2->setProperty("class", "white");
    auto* horizontalLayout_3 = new QHBoxLayout(widget_2);
    horizontalLayout_3->setSpacing(12);
    horizontalLayout_3->setContentsMargins(8, 8, 8, 8);
    previewLayout = new QHBoxLayout();
    previewBaseText = new QLabel(widget_2);
    previewBaseText->setObjectName("previewBaseText");
    previewBaseText->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    previewBaseText->setMinimumSize(UploadManagementView::PreviewTextMinimumWidth, 200);
    previewBaseText->setTextFormat(Qt::RichText);
    previewBaseText->setAlignment(Qt::AlignCenter);
    previewLayout->addWidget(previewBaseText);
    horizontalLayout_3->addLayout(previewLayout);
    auto* verticalLayout_5 = new QVBoxLayout();
    verticalLayout_5->setContentsMargins(-1, 12, -1, -1);
    previewMessage = new QLabel(widget_2);
    previewMessage->setObjectName("previewMessage");
    previewMessage->setTextFormat(Qt::RichText);
    previewMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Beside the preview the line "Use CTRL and/or SHIFT to select more than one panorama" and
    // its translations are longer than the window leaves: they wrap instead of being cut.
    previewMessage->setWordWrap(true);
    verticalLayout_5->addWidget(previewMessage);
    verticalLayout_5->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    selectionButtonsWidget = new QWidget(widget_2);
    selectionButtonsWidget->setObjectName("selectionButtonsWidget");
    auto* horizontalLayout_4 = new QHBoxLayout(selectionButtonsWidget);
    horizontalLayout_4->setSpacing(0);
    horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
    // The pairs hold the addresses of the fields, so the loop can store each new button in its own
    // field. Their order here is the order from left to right in the row.
    for (auto [button, name] :
         {std::pair{&cloudOpenButton, "cloudOpenButton"}, std::pair{&cloudUploadButton, "cloudUploadButton"},
          std::pair{&flyToButton, "flyToButton"}, std::pair{&cloudDeleteButton, "cloudDeleteButton"},
          std::pair{&deleteButton, "deleteButton"}, std::pair{&moreButton, "moreButton"}}) {
        *button = new QPushButton(selectionButtonsWidget);
        (*button)->setObjectName(name);
        (*button)->setFlat(true);
        (*button)->setProperty("class", "button");
        horizontalLayout_4->addWidget(*button);
    }
    horizontalLayout_4->addItem(HorizontalSpacer());
    verticalLayout_5->addWidget(selectionButtonsWidget);
    horizontalLayout_3->addLayout(verticalLayout_5);
    verticalLayout_4->addWidget(widget_2);
    // The stretch factors, 1 here and 100 for the list, give the list nearly all of the spare
    // height: the preview gets about one part in 101.
    verticalLayout_3->addWidget(widget, 1);

    panoramasList = new QListView(panoramas);
    panoramasList->setObjectName("panoramasList");
    panoramasList->setFrameShape(QFrame::NoFrame);
    panoramasList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panoramasList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panoramasList->setAutoScroll(false);
    panoramasList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    panoramasList->setProperty("class", "gray");
    verticalLayout_3->addWidget(panoramasList, 100);
    tabWidget->addTab(panoramas, QString());

    webStandalones = new QWidget();
    webStandalones->setObjectName("webStandalones");
    auto* verticalLayout_2 = new QVBoxLayout(webStandalones);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    webStandalonesList = new QListView(webStandalones);
    webStandalonesList->setObjectName("webStandalonesList");
    webStandalonesList->setFrameShape(QFrame::NoFrame);
    webStandalonesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalLayout_2->addWidget(webStandalonesList);
    tabWidget->addTab(webStandalones, QString());

    // This has to come after both addTab calls, the two addItem calls and the creation of the
    // widgets, as it writes to them by pointer or index.
    retranslateUi(dialog);
    tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_UploadManagementView::retranslateUi(QDialog* dialog)
{
    // The texts are lookup keys as well as the fallback. Changing one, even three dots into the
    // single ellipsis character, loses its translation until the translation files follow.
    auto tr = [](char const* text) { return QCoreApplication::translate("UploadManagementView", text); };
    dialog->setWindowTitle(tr("Manage Uploads"));
    label->setText(tr("Preview"));
    label_2->setText(tr("Group by"));
    panoramasGrouping->setItemText(0, tr("Project"));
    panoramasGrouping->setItemText(1, tr("Date"));
    cloudOpenButton->setToolTip(tr("View panorama in browser"));
    cloudUploadButton->setToolTip(tr("Upload panorama to cloud"));
    flyToButton->setToolTip(tr("Fly to panorama position"));
    cloudDeleteButton->setToolTip(tr("Remove panorama from cloud \u2026"));
    deleteButton->setToolTip(tr("Delete panorama ..."));
    moreButton->setToolTip(tr("Do more ..."));
    moreButton->setText("...");
    // Tab indices follow the order of the addTab calls in setupUi, so tabs added or moved there
    // need new numbers here.
    tabWidget->setTabText(0, tr("Panoramas"));
    tabWidget->setTabText(1, tr("Web Standalones"));
}

UploadManagementView::UploadManagementView(QWidget* parent)
    : QDialog(parent)
{
    // CustomizeWindowHint turns off the default title bar hints, so only the buttons named here
    // are asked for and there is no maximise button.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    Vistrel::Gui::SetWindowLevel(this, Vistrel::Gui::WindowManager::Floating);
    Vistrel::Gui::ApplyStyles(this, ":/Resources/uploads.css");
    // uiPtr() returns null until this line, and setupUi fills the fields, so both must come before
    // the combo box is set up and before the pages, which are given this window.
    m_ui = new Ui_UploadManagementView();
    m_ui->setupUi(this);
    Vistrel::Gui::FixWidgetSize(this, true);
    initComboBox(m_ui->panoramasGrouping, m_hoverFix, PanoramasGroupingCurrentColor);
    m_ui->tabWidget->setCurrentIndex(0);
    m_webExports = new UploadManagementStandaloneView(this);
    m_panoramas = new UploadManagementPanoramaView(this);
}

UploadManagementView::~UploadManagementView()
{
    // Frees only the struct of pointers. The widgets belong to the dialog's object tree and are
    // deleted after this body, by the base class destructor.
    delete m_ui;
}

void UploadManagementView::bind(Vistrel::ViewModel::ViewManagement* viewManagement)
{
    if (m_panoramas != nullptr) {
        m_panoramas->bind(viewManagement);
    }
}

void UploadManagementView::refresh()
{
    m_panoramas->refresh();
    m_webExports->refresh();
}

// One missing address is enough for false: with a panorama address but no web export address,
// ShowFailure only logs the failures of panorama work too.
bool UploadManagementView::ServicesConfigured()
{
    using namespace Vistrel::Endpoints;
    return Vistrel::WebServicesSetup::IsConfiguredAddress(AllWebServicesEndpointOptions::Panorama.Default())
           && Vistrel::WebServicesSetup::IsConfiguredAddress(AllWebServicesEndpointOptions::WebStandalone.Default());
}

void UploadManagementView::ShowFailure(std::exception const& error)
{
    if (ServicesConfigured()) {
        Vistrel::Gui::ShowException(error);
    } else {
        Vistrel::Log::Warning("Uploads without the maker's web services: {}", error.what());
    }
}

QString UploadManagementView::NotConfiguredText()
{
    return tr("Uploads need the maker's web services, and this installation has no address for them (the setting "
              "VISTREL_HOST_PRODUCTION_API names a placeholder host): nothing can be uploaded or listed from the "
              "cloud. Set the services' address and start Vistrel again.");
}

// Qt also sends this event when the window system brings the window back, for example from being
// minimised, so the refresh and the notice happen then as well.
void UploadManagementView::showEvent(QShowEvent* event)
{
    refresh();
    QDialog::showEvent(event);
    // Told once the window is up, in front of it, without holding up the window.
    if (!ServicesConfigured()) {
        // Passing this window as the context drops the pending call if the window is destroyed
        // first. The text is made only when the timer fires.
        QTimer::singleShot(0, this, [] { Vistrel::Gui::ShowErrorWithoutWaiting(NotConfiguredText().toStdString()); });
    }
}
