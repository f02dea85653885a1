/*
 * Turns the provider's list of web exports into rows and passes clicks on a row to the browser or
 * back to the provider. refresh() requests the list; the reply replaces m_entries and calls
 * update(), which hands over to the list helper, and addListItems() makes one StandaloneItem per
 * sorted entry. The helper refers to the view's own m_entries, so replacing its contents is
 * enough. A confirmed removal does not touch the row or m_entries here: the list follows when the
 * provider's change callback runs refresh() again.
 */
#include "windows/uploads/UploadManagementStandaloneView.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <set>

#include "gui/Dialogs.h"
#include "gui/StyleProperties.h"
#include "windows/uploads/UploadManagementView.h"
#include "windows/uploads/WebStandaloneProvider.h"

using Vistrel::WebStandalone::WebStandaloneData;

namespace {

Vistrel::Dependency<Vistrel::WebStandalone::WebStandaloneProvider> s_webExportsPage;

QColor const HoverColor(229, 229, 229);

// Fixed to US English so that day and month names and the AM/PM mark do not follow the system's
// language.
QLocale const& WebExportDates()
{
    static QLocale const locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

void Ui_StandaloneItem::setupUi(QWidget* item)
{
    if (item->objectName().isEmpty()) {
        item->setObjectName("StandaloneItem");
    }
    item->resize(510, 42);
    auto* horizontalLayout = new QHBoxLayout(item);
    horizontalLayout->setContentsMargins(6, 4, 6, 2);
    auto* verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(2);
    // A margin of -1 is left unset, which in a nested layout counts as zero; only the top gets 2
    // pixels.
    verticalLayout->setContentsMargins(-1, 2, -1, -1);
    link = new QPushButton(item);
    link->setObjectName("link");
    link->setMaximumHeight(16);
    link->setCursor(Qt::PointingHandCursor);
    link->setProperty("class", "link");
    date = new QLabel(item);
    date->setObjectName("date");
    date->setMaximumHeight(13);
    date->setProperty("class", "gray little");
    verticalLayout->addWidget(link);
    verticalLayout->addWidget(date);
    horizontalLayout->addLayout(verticalLayout);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setContentsMargins(-1, -1, -1, 11);
    removeButton = new QPushButton(item);
    removeButton->setObjectName("removeButton");
    removeButton->setFlat(true);
    removeButton->setFixedSize(24, 24);
    removeButton->setCursor(Qt::PointingHandCursor);
    verticalLayout_2->addWidget(removeButton);
    horizontalLayout->addLayout(verticalLayout_2);
    QMetaObject::connectSlotsByName(item);
}

StandaloneItem::StandaloneItem(WebStandaloneData const& entry, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_StandaloneItem())
{
    m_ui->setupUi(this);
    m_ui->link->setText(QString(Vistrel::Gui::GetDisplayName(entry.projectName, 32)));
    // Captures a copy of the entry: the reference passed in points into addListItems()'s local
    // set, which is gone by the time of a click.
    connect(m_ui->link, &QPushButton::clicked,
            [entry] { QDesktopServices::openUrl(QUrl(QString::fromStdString(entry.viewLink), QUrl::TolerantMode)); });
    // createTime is in seconds since the epoch in UTC and is shown in local time: 0 would read
    // "Thursday, January 1, 1970 12:00 AM" on a machine set to UTC.
    QDateTime const uploaded = QDateTime::fromSecsSinceEpoch(entry.createTime, Qt::UTC).toLocalTime();
    m_ui->date->setText(tr("Uploaded") + ": " + WebExportDates().toString(uploaded, "dddd, MMMM d, yyyy h:mm AP"));
    // The hidden button keeps its place in the layout; otherwise the row's contents would shift
    // each time the pointer enters or leaves.
    QSizePolicy policy = m_ui->removeButton->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_ui->removeButton->setSizePolicy(policy);
    m_ui->removeButton->hide();
    connect(m_ui->removeButton, &QPushButton::clicked, [entry] {
        if (!Vistrel::Gui::AskConfirmation("Delete Web Standalone?")) {
            return;
        }
        s_webExportsPage->remove(entry).onReject(
            [](std::exception const& error) { UploadManagementView::ShowFailure(error); });
    });
    // Starts in the same look that a Leave event restores, matching the button hidden above.
    applyProperty(m_ui->link, "class", "inactiveLink");
}

// Frees only the struct of pointers; the widgets are children of this row and Qt deletes them.
StandaloneItem::~StandaloneItem()
{
    delete m_ui;
}

bool StandaloneItem::event(QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        m_ui->removeButton->show();
        applyProperty(m_ui->link, "class", "link");
    } else if (event->type() == QEvent::Leave) {
        m_ui->removeButton->hide();
        applyProperty(m_ui->link, "class", "inactiveLink");
    }
    return QWidget::event(event);
}

UploadManagementStandaloneView::WebStandalonesListView::WebStandalonesListView(
    QListView* list, std::list<WebStandaloneData> const& entries)
    : ListViewHelper(list, HoverColor, Qt::white, nullptr, Qt::white)
    , m_entries(entries)
{
}

int UploadManagementStandaloneView::WebStandalonesListView::addListItems()
{
    // The set is a sorted copy, so m_entries keeps the provider's order.
    std::set<WebStandaloneData, Vistrel::WebStandalone::less_createTime_descending> const ordered(m_entries.begin(),
                                                                                                  m_entries.end());
    for (WebStandaloneData const& entry : ordered) {
        addListItem(entry);
    }
    return 0;
}

void UploadManagementStandaloneView::WebStandalonesListView::addListItem(WebStandaloneData const& entry)
{
    ListViewHelper::addListItem(QString::fromStdString(entry.id), new StandaloneItem(entry, itemParentWidget()), false);
}

UploadManagementStandaloneView::UploadManagementStandaloneView(UploadManagementView* panel)
    : QObject(panel)
    , m_ui(panel->uiPtr())
{
    // The list view keeps a reference to m_entries, which is declared before m_list and so is
    // built first and destroyed last.
    m_list = std::make_shared<WebStandalonesListView>(m_ui->webStandalonesList, m_entries);
    m_ui->webStandalonesList->setSelectionMode(QAbstractItemView::NoSelection);
    // The provider's callback is not tied to this object's lifetime; the guarded pointer turns
    // null once the view is deleted, and the call then does nothing.
    QPointer<UploadManagementStandaloneView> self(this);
    s_webExportsPage->changed([self] {
        if (self != nullptr) {
            self->refresh();
        }
    });
    // A tab switch, whichever tab it goes to, rebuilds the rows from the entries already held,
    // without asking the provider.
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, [this](int) { update(); });
}

// The view may be gone when the reply comes, hence the guarded pointer. On failure the error is
// shown and the previous entries and rows stay.
void UploadManagementStandaloneView::refresh()
{
    QPointer<UploadManagementStandaloneView> self(this);
    s_webExportsPage->allItems()
        .then([self](std::list<WebStandaloneData> const& entries) {
            if (self != nullptr) {
                self->m_entries = entries;
                self->update();
            }
        })
        .except([](std::exception const& error) { UploadManagementView::ShowFailure(error); });
}

void UploadManagementStandaloneView::update()
{
    m_list->update();
}

#include "moc_UploadManagementStandaloneView.cpp"
