/*
 * Runs the panorama page of the upload window: the grouped list, the selection in it, the preview
 * and the actions on the selected panoramas. A change in the provider leads to refresh, which
 * fetches the items, and then to update, which rebuilds groups and widgets and restores the
 * selection. Mouse signals of the items change m_selected, and onSelectionChanged then adapts
 * preview, text and buttons to it. The actions work on a copy of the selected panoramas, so they
 * do not depend on widgets that a rebuild replaces. The code belongs on the main thread.
 */
#include "windows/uploads/UploadManagementPanoramaView.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <QHelpEvent>

#include <algorithm>
#include <map>

#include "SafeFileWrite.h"
#include "tasks/MainThread.h"
#include "Utilities/Path.h"
#include "api/Api.h"
#include "collections/Collections.h"
#include "core/EventFilter.h"
#include "logging/Log.h"
#include "text/Format.h"
#include "gui/Dialogs.h"
#include "gui/StyleProperties.h"
#include "gui/SvgIcons.h"
#include "windows/uploads/PanoramaProvider.h"
#include "windows/uploads/PanoramaWidgets.h"
#include "windows/uploads/UploadManagementView.h"
#include "tasks/ProgressMonitor.h"
#include "text/StringFunctions.h"
#include "views/ViewManagement.h"

using Vistrel::Panorama::PanoramaData;
using PanoramaPtr = std::shared_ptr<PanoramaData>;

namespace {

Vistrel::Dependency<Vistrel::Panorama::PanoramaProvider> s_panoramaPage;
Vistrel::Dependency<Vistrel::ProgressMonitor> s_panoramaPageProgress;

constexpr int PanoramasScrollSpeed = 20;
// Serves both as the heading of a day and as the key by which update compares days.
char const* const DateTimeGroupFormat = "d MMMM yyyy";
char const* const DateTimeFormat = "dddd, MMMM d, yyyy h:mm AP";
QColor const BlackColor(45, 46, 44);
// Starts with the pattern because the translated name of the first format is put in front of it,
// giving "JPEG Image (*.jpg *.jpeg)" and then the other formats.
char const* const ImageFilter =
    " (*.jpg *.jpeg);;Portable Network Graphics (*.png);;Windows Bitmap (*.bmp);;Tagged Image File (*tif *.tiff)";

// Holds the one chooser that the page's save actions share. It is returned by reference so that
// SetSaveFileChooser can replace the file dialog.
UploadManagementPanoramaView::SaveFileChooser& Chooser()
{
    static UploadManagementPanoramaView::SaveFileChooser chooser = [](QWidget* parent, QString const& caption,
                                                                      QString const& proposed, QString const& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    return chooser;
}

// A fixed locale keeps written dates independent of the system's language settings.
QLocale const& PanoramaDates()
{
    static QLocale const locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QDateTime LocalTime(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime();
}

// The preview's large text with its style class, shown whole: the preview is at least as wide
// as its form makes it and widens to a text longer than that (the placeholder in several
// languages); the message beside it wraps into the room that is left.
void ShowPreviewText(QLabel& preview, QString const& text, char const* styleClass)
{
    preview.setText(text);
    applyProperty(&preview, "class", styleClass);
    preview.setMinimumWidth(UploadManagementView::PreviewTextMinimumWidth);
    // The hint is read after the new text is set, so the width fits this text and not the previous
    // one.
    preview.setMinimumWidth(std::max(UploadManagementView::PreviewTextMinimumWidth, preview.sizeHint().width()));
    preview.show();
}

QString PageTr(char const* text)
{
    return QObject::tr(text);
}

// Encodes the image in the format its name's suffix gives and replaces the file whole: a failure
// (a full disk) keeps an earlier file of the name and is logged with its reason.
void SaveImageWhole(QImage const& image, QString const& name)
{
    // Encoding happens in memory first, so a picture that cannot be encoded never touches the file
    // on disk. The format comes from the suffix in lower case: "View.PNG" is written as png, and a
    // name without a suffix as jpg.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QByteArray const format = QFileInfo(name).suffix().toLower().toLatin1();
    // Stands for a null image or a failed encoding; when the writing fails instead, the writer
    // gets this string to put its own reason in.
    std::string reason = "the image cannot be encoded";
    if (image.isNull() || !image.save(&buffer, format.isEmpty() ? "jpg" : format.constData())
        || !vistrel::filewriting::replaceFileContent(name.toStdString(), encoded.constData(),
                                                     static_cast<std::size_t>(encoded.size()), reason)) {
        Vistrel::Log::Error("Can't save image to {}: {}", name.toStdString(), reason);
    }
}

} // namespace

void UploadManagementPanoramaView::SetSaveFileChooser(SaveFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

UploadManagementPanoramaView::PanoramasListView::PanoramasListView(QListView* list)
    : ListViewHelper(list, BlackColor, BlackColor, nullptr, BlackColor)
{
}

// The groups are borrowed for the duration of the update only. Outside this call the pointer is
// null and addListItems adds nothing.
void UploadManagementPanoramaView::PanoramasListView::setData(std::deque<UploadManagementGroup> const* groups)
{
    m_groups = groups;
    update();
    m_groups = nullptr;
}

int UploadManagementPanoramaView::PanoramasListView::addListItems()
{
    if (m_groups != nullptr) {
        for (UploadManagementGroup const& group : *m_groups) {
            addListItem(group);
        }
    }
    return 0;
}

// The group must be the element inside *m_groups and not a copy, since first and last are
// recognised by address. The first group starts expanded, the others keep the collapsed state of
// their constructor, and the last drops its spacing. A single group is both first and last.
void UploadManagementPanoramaView::PanoramasListView::addListItem(UploadManagementGroup const& group)
{
    auto* widget = new PanoramaGroup(QString::fromStdString(group.label), static_cast<int>(group.panoramas.size()),
                                     itemParentWidget());
    widget->setPanoramas(group.panoramas);
    if (&group == &m_groups->front()) {
        widget->setCollapsed(false);
    }
    if (&group == &m_groups->back()) {
        widget->hideSpace();
    }
    ListViewHelper::addListItem(QString::fromStdString(group.label), widget, false);
}

UploadManagementPanoramaView::UploadManagementPanoramaView(UploadManagementView* panel)
    : QObject(panel)
    , m_ui(panel->uiPtr())
{
    // The provider's callback may run after the window is gone. Both pointers become null by then,
    // and they are tested on the main thread, where the widgets live and die.
    QPointer<UploadManagementView> guardedPanel(panel);
    QPointer<UploadManagementPanoramaView> self(this);
    s_panoramaPage->changedEvent([guardedPanel, self] {
        Vistrel::InvokeOnMainThread(
            [guardedPanel, self] {
                // A hidden panel ignores the change and does not fetch the items for it.
                if (guardedPanel != nullptr && self != nullptr && guardedPanel->isVisible()) {
                    self->refresh();
                }
            },
            true);
    });
    connect(m_ui->panoramasGrouping, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { update(); });
    m_ui->panoramasList->verticalScrollBar()->setSingleStep(PanoramasScrollSpeed);
    m_list = std::make_unique<PanoramasListView>(m_ui->panoramasList);
    // The list's own selection is switched off because this class keeps one across groups, in
    // m_selected.
    m_ui->panoramasList->setSelectionMode(QAbstractItemView::NoSelection);
    QPixmap const dummy(":/Resources/icons/uploads/Panorama_Dummy.png");
    m_preview = new PanoramaView(panel);
    // The preview takes the size of the placeholder picture, or 300 x 200 if that cannot be
    // loaded. Equal minimum and maximum keep it fixed.
    QSize const size = dummy.isNull() ? QSize(300, 200) : dummy.size();
    m_preview->setMinimumSize(size);
    m_preview->setMaximumSize(size);
    m_ui->previewLayout->addWidget(m_preview);
    m_preview->hide();
    Vistrel::Gui::SetButtonIcon(m_ui->flyToButton, ":/Resources/icons/uploads/Fly_To.png");
    Vistrel::Gui::SetButtonIcon(m_ui->cloudDeleteButton, ":/Resources/icons/uploads/Cloud_Delete.png");
    Vistrel::Gui::SetButtonIcon(m_ui->cloudUploadButton, ":/Resources/icons/uploads/Cloud_Upload.png");
    Vistrel::Gui::SetButtonIcon(m_ui->deleteButton, ":/Resources/icons/uploads/File_Delete.png");
    Vistrel::Gui::SetButtonIcon(m_ui->cloudOpenButton, ":/Resources/icons/uploads/Cloud_Open.png");
    connect(m_ui->cloudUploadButton, &QPushButton::clicked, this, [this] { onUpload(); });
    connect(m_ui->cloudDeleteButton, &QPushButton::clicked, this, [this] { onRemoveFromCloud(); });
    connect(m_ui->deleteButton, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_ui->cloudOpenButton, &QPushButton::clicked, this, [this] { onOpenInCloud(); });
    connect(m_ui->flyToButton, &QPushButton::clicked, this, [this] { flyTo(); });
    QString const openToolTip = m_ui->cloudOpenButton->toolTip();
    if (!openToolTip.isEmpty()) {
        // The static text is taken off the button and kept in the filter, which builds the tooltip
        // when it is requested, so that it carries the code of the panorama then in the preview.
        m_ui->cloudOpenButton->setToolTip(QString());
        Vistrel::Gui::EventFilter::Create<QHelpEvent, QWidget>(
            m_ui->cloudOpenButton, [this, openToolTip](QWidget*, QHelpEvent* event) {
                if (event->type() != QEvent::ToolTip) {
                    return false;
                }
                QToolTip::showText(event->globalPos(), qrToolTip(openToolTip));
                return true;
            });
    }
    m_ui->moreButton->setContextMenuPolicy(Qt::CustomContextMenu);
    // A click opens the menu at the pointer, a context request at its own position, which arrives
    // in the button's coordinates and has to be mapped to the screen.
    connect(m_ui->moreButton, &QPushButton::clicked, this, [this] { onShowPopup(QCursor::pos()); });
    connect(m_ui->moreButton, &QWidget::customContextMenuRequested, this,
            [this](QPoint const& at) { onShowPopup(m_ui->moreButton->mapToGlobal(at)); });
    // Comes last because it needs the preview widget created above.
    resetPreview();
}

// Hides QObject::parent to give the dialogs and menus a widget as their parent.
QWidget* UploadManagementPanoramaView::parent() const
{
    return qobject_cast<QWidget*>(QObject::parent());
}

// The answer may arrive after the page has been destroyed, so both handlers test the guarded
// pointer first. Each refresh creates new PanoramaData objects, which is why update finds the old
// selection by value and not by pointer.
void UploadManagementPanoramaView::refresh()
{
    QPointer<UploadManagementPanoramaView> self(this);
    s_panoramaPage->allItems()
        .then([self](std::list<PanoramaData> const& items) {
            if (self == nullptr) {
                return;
            }
            self->m_items = Vistrel::Map(items, &Vistrel::SharedCopy<PanoramaData>);
            self->update();
        })
        .except([self](std::exception const& error) {
            if (self != nullptr) {
                UploadManagementView::ShowFailure(error);
            }
        });
}

void UploadManagementPanoramaView::update()
{
    // Has to be read before the list is rebuilt, as the selection is held as item widgets that the
    // rebuild replaces.
    std::list<PanoramaPtr> const remembered = selectedItems();
    resetPreview();
    bool const byProject = m_ui->panoramasGrouping->currentIndex() == 0;
    QDateTime const now = QDateTime::currentDateTime();
    QString const today = PanoramaDates().toString(now, DateTimeGroupFormat);
    QString const yesterday = PanoramaDates().toString(now.addDays(-1), DateTimeGroupFormat);
    // Collects one group for each label. Walking the map yields the project groups sorted by name.
    std::map<std::string, UploadManagementGroup> byLabel;
    for (PanoramaPtr const& panorama : m_items) {
        std::string label;
        if (byProject) {
            label = panorama->projectName;
        } else {
            QDateTime const taken = LocalTime(panorama->date);
            QString const written = PanoramaDates().toString(taken, DateTimeGroupFormat);
            // The cases are tried in order, so a picture from yesterday is not counted under the
            // last 7 days. That limit is seven days back to the present time of day: at 15:00, a
            // picture taken seven days ago at 16:00 still belongs to it, while one from 14:00 gets
            // its written date. A date in the future, beyond today, also falls under the last 7
            // days.
            label = (written == today           ? PageTr("Today")
                     : written == yesterday     ? PageTr("Yesterday")
                     : taken >= now.addDays(-7) ? PageTr("Last 7 days")
                                                : written)
                        .toStdString();
        }
        UploadManagementGroup& group = byLabel[label];
        group.label = label;
        group.panoramas.push_back(panorama);
    }
    m_groups.clear();
    for (auto& [label, group] : byLabel) {
        // std::stable_sort needs random access, which the group's list lacks, hence the detour
        // through a vector. Newest come first, and equal dates keep the provider's order.
        std::vector<PanoramaPtr> ordered(group.panoramas.begin(), group.panoramas.end());
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](PanoramaPtr const& a, PanoramaPtr const& b) { return a->date > b->date; });
        group.panoramas.assign(ordered.begin(), ordered.end());
        m_groups.push_back(std::move(group));
    }
    if (byProject && m_views != nullptr && m_views->hasCurrentDocument()) {
        std::string const current = m_views->currentDocument().Name;
        // Moves the open document's project to the front and leaves the other groups in their
        // order. Being first, it is also the group that addListItem expands.
        std::stable_partition(m_groups.begin(), m_groups.end(),
                              [&](UploadManagementGroup const& group) { return group.label == current; });
    }
    m_anchor = 0;
    // The pointers to the old items are dropped before setData replaces the widgets.
    m_selected.clear();
    m_allItems.clear();
    m_list->setData(&m_groups);
    for (int row = 0; row < m_list->count(); ++row) {
        auto* group = m_list->getItem<PanoramaGroup>(row);
        for (PanoramaGroupItem* item : group->listItems()) {
            // Gathers the items in the order of the list, across groups; a position in m_allItems
            // is what m_anchor and the ranges of a Shift selection count in.
            m_allItems.push_back(item);
            connect(item, &PanoramaGroupItem::mouseClicked, this,
                    [this](PanoramaGroupItem* clicked, bool control, bool shift) {
                        onMouseClicked(clicked, control, shift);
                    });
            connect(item, &PanoramaGroupItem::mouseDoubleClicked, this, [this](PanoramaGroupItem*) { onSave(); });
            connect(item, &PanoramaGroupItem::mouseSelectionEntered, this,
                    [this](PanoramaGroupItem* entered) { onMouseSelectionEntered(entered); });
        }
    }
    // Panoramas that no longer exist are dropped from the selection without a message. The anchor
    // stays at the first item.
    for (PanoramaPtr const& panorama : remembered) {
        if (PanoramaGroupItem* item = findGroupItem(*panorama)) {
            addSelected(item);
        }
    }
    onSelectionChanged();
}

// Returns shared pointers in the order of selection. They keep the panoramas alive even if the
// list is rebuilt while a dialog is open.
std::list<PanoramaPtr> UploadManagementPanoramaView::selectedItems() const
{
    std::list<PanoramaPtr> result;
    for (PanoramaGroupItem* item : m_selected) {
        if (PanoramaPtr panorama = item->panorama()) {
            result.push_back(panorama);
        }
    }
    return result;
}

int UploadManagementPanoramaView::index(PanoramaGroupItem const* item) const
{
    auto const found = std::find(m_allItems.begin(), m_allItems.end(), item);
    return found == m_allItems.end() ? -1 : static_cast<int>(found - m_allItems.begin());
}

void UploadManagementPanoramaView::clearSelected()
{
    for (PanoramaGroupItem* item : m_selected) {
        item->setSelected(false);
    }
    m_selected.clear();
}

// Does not look for duplicates: the caller must know that the item is not selected yet, or the
// count in the preview would be too high.
void UploadManagementPanoramaView::addSelected(PanoramaGroupItem* item)
{
    m_selected.push_back(item);
    item->setSelected(true);
}

// Compares the panoramas' contents, since a refresh gives the same panorama a new object. Null if
// no item matches.
PanoramaGroupItem* UploadManagementPanoramaView::findGroupItem(PanoramaData const& panorama) const
{
    for (PanoramaGroupItem* item : m_allItems) {
        if (item->panorama() && *item->panorama() == panorama) {
            return item;
        }
    }
    return nullptr;
}

// Control is tested first and wins when both keys are down. It toggles one item and makes it the
// anchor, even when it deselects it. Shift selects from the anchor to the item without moving the
// anchor, and a plain click starts over with this item alone.
void UploadManagementPanoramaView::onMouseClicked(PanoramaGroupItem* item, bool control, bool shift)
{
    if (control) {
        m_anchor = index(item);
        auto const found = std::find(m_selected.begin(), m_selected.end(), item);
        if (found != m_selected.end()) {
            m_selected.erase(found);
            item->setSelected(false);
        } else {
            addSelected(item);
        }
        onSelectionChanged();
    } else if (shift) {
        onMouseSelectionEntered(item);
    } else {
        clearSelected();
        m_anchor = index(item);
        addSelected(item);
        onSelectionChanged();
    }
}

void UploadManagementPanoramaView::onMouseSelectionEntered(PanoramaGroupItem* item)
{
    clearSelected();
    int const at = index(item);
    // With the anchor at 2, entering item 5 selects 2 to 5, and entering item 0 then selects 0 to
    // 2. An unknown item has index -1, so the loop ends at once and nothing is selected. Items of
    // collapsed groups inside the range are selected too.
    for (int i = std::min(m_anchor, at); i <= std::max(m_anchor, at) && i >= 0; ++i) {
        addSelected(m_allItems[static_cast<std::size_t>(i)]);
    }
    onSelectionChanged();
}

void UploadManagementPanoramaView::resetPreview()
{
    // Also releases the panorama, so qrToolTip and flyTo no longer find the previous one.
    m_preview->reset();
    m_preview->hide();
    ShowPreviewText(*m_ui->previewBaseText, PageTr("NO PANORAMA<br>SELECTED"), "");
    m_ui->previewMessage->setText(
        PageTr("No Panorama Selected<br>Use CTRL and/or SHIFT to select more than one panorama"));
    m_ui->selectionButtonsWidget->hide();
}

// Chooses between three states: the placeholder for no selection, the picture with its data for
// one panorama, and a count for several. Every button is set in the last two, because the state
// before may have hidden it.
void UploadManagementPanoramaView::onSelectionChanged()
{
    std::list<PanoramaPtr> const selected = selectedItems();
    if (selected.empty()) {
        resetPreview();
        return;
    }
    std::shared_ptr<Vistrel::Panorama::PanoramaProvider> const provider = s_panoramaPage.lock(false);
    m_ui->selectionButtonsWidget->show();
    if (selected.size() == 1) {
        PanoramaPtr const& panorama = selected.front();
        bool const online = provider->isOnline(*panorama);
        m_preview->setPanorama(panorama);
        m_preview->show();
        m_ui->previewBaseText->hide();
        // Valid only after setPanorama, which reads the file. A panorama without a readable local
        // picture shows 0 x 0.
        QSize const dimensions = m_preview->dimensions();
        // Where the picture is kept, for a person who looks for it among their files.
        QString const place =
            provider->isLocal(*panorama)
                ? "<br>"
                      + PageTr("Saved as %1")
                            .arg(QString::fromStdString(Vistrel::Panorama::PlaceOf(panorama->filepath)))
                            .toHtmlEscaped()
                : QString();
        m_ui->previewMessage->setText(QString("<b>%1</b><br>%2<br>%3 x %4 %5%6")
                                          .arg(QString::fromStdString(panorama->projectName),
                                               PanoramaDates().toString(LocalTime(panorama->date), DateTimeFormat))
                                          .arg(dimensions.width())
                                          .arg(dimensions.height())
                                          .arg(PageTr("pixels"), place));
        m_ui->cloudOpenButton->setVisible(online);
        m_ui->cloudUploadButton->setVisible(!online);
        m_ui->flyToButton->setVisible(true);
        if (m_views != nullptr && m_views->hasCurrentDocument()) {
            // With a document open, flying is offered just for panoramas of the project with that
            // document's name, since the stored camera refers to that scene.
            m_ui->flyToButton->setEnabled(m_views->currentDocument().Name == panorama->projectName);
        }
        // A single panorama is deleted through the menu of the more button; the two delete buttons
        // serve a multiple selection.
        m_ui->cloudDeleteButton->hide();
        m_ui->deleteButton->hide();
        m_ui->moreButton->show();
        return;
    }
    m_preview->reset();
    m_preview->hide();
    ShowPreviewText(*m_ui->previewBaseText, QString::number(m_selected.size()), "big");
    m_ui->previewMessage->setText(QString("%1 %2").arg(PageTr("Selected Panoramas:")).arg(m_selected.size()));
    m_ui->cloudOpenButton->hide();
    m_ui->cloudUploadButton->hide();
    m_ui->flyToButton->hide();
    m_ui->cloudDeleteButton->show();
    // One uploaded panorama among the selected is enough, as onRemoveFromCloud skips the others.
    m_ui->cloudDeleteButton->setEnabled(
        Vistrel::Any(selected, [&](PanoramaPtr const& p) { return provider->isOnline(*p); }));
    m_ui->deleteButton->show();
    m_ui->moreButton->hide();
}

void UploadManagementPanoramaView::onUpload()
{
    if (!UploadManagementView::ServicesConfigured()) {
        Vistrel::Gui::ShowError(UploadManagementView::NotConfiguredText().toStdString());
        return;
    }
    for (PanoramaPtr const& panorama : selectedItems()) {
        // Every panorama gets its own upload and progress entry.
        s_panoramaPageProgress->add(s_panoramaPage->upload(panorama), PageTr("Panorama").toStdString())
            ->setText(PageTr("Uploading\u2026").toStdString());
    }
}

void UploadManagementPanoramaView::onRemoveFromCloud()
{
    std::shared_ptr<Vistrel::Panorama::PanoramaProvider> const provider = s_panoramaPage.lock(false);
    for (PanoramaPtr const& panorama : selectedItems()) {
        if (provider->isOnline(*panorama)) {
            s_panoramaPageProgress->add(provider->removeUpload(panorama), PageTr("Panorama").toStdString())
                ->setText(PageTr("Deleting from cloud...").toStdString());
        }
    }
}

void UploadManagementPanoramaView::onDelete()
{
    // Taken before the question, so what gets deleted is what was selected when the user was
    // asked.
    std::list<PanoramaPtr> const selected = selectedItems();
    if (selected.empty()) {
        return;
    }
    if (!Vistrel::Gui::AskConfirmation(selected.size() == 1 ? PageTr("Delete panorama?").toStdString()
                                                            : PageTr("Delete panoramas?").toStdString())) {
        return;
    }
    for (PanoramaPtr const& panorama : selected) {
        // Each removal reports its own failure, and one that fails does not keep the others from
        // being started.
        s_panoramaPage->remove(panorama).onReject(
            [](std::exception const& error) { UploadManagementView::ShowFailure(error); });
    }
}

void UploadManagementPanoramaView::onOpenInCloud()
{
    std::shared_ptr<Vistrel::Panorama::PanoramaProvider> const provider = s_panoramaPage.lock(false);
    for (PanoramaPtr const& panorama : selectedItems()) {
        if (provider->isOnline(*panorama)) {
            QDesktopServices::openUrl(
                QUrl(QString::fromStdString(provider->getViewLink(*panorama)), QUrl::TolerantMode));
        }
    }
}

// Asks for a name for each selected panorama in turn; cancelling one dialog also skips the rest. A
// double click on an item ends up here as well. If the local picture cannot be loaded, the image
// is null and SaveImageWhole logs the failure.
void UploadManagementPanoramaView::onSave()
{
    for (PanoramaPtr const& panorama : selectedItems()) {
        QString const proposed = QString::fromStdString(
            "Panorama_" + panorama->projectName + "_"
            + std::string(Vistrel::FormatTime(panorama->date, "%Y-%m-%d_%H-%M-%S", false)) + ".jpg");
        QString const name = Chooser()(parent(), PageTr("Save Panorama"), proposed, PageTr("JPEG Image") + ImageFilter);
        if (name.isEmpty()) {
            return;
        }
        SaveImageWhole(QImage(QString::fromStdString(panorama->filepath)), name);
    }
}

// Builds a new menu for the present selection and does nothing without one. Link and QR code
// entries need exactly one uploaded panorama. Deleting is offered only when none of the selected
// is in the cloud; otherwise the menu offers the removal from the cloud in its place.
void UploadManagementPanoramaView::onShowPopup(QPoint const& position)
{
    std::list<PanoramaPtr> const selected = selectedItems();
    if (selected.empty()) {
        return;
    }
    std::shared_ptr<Vistrel::Panorama::PanoramaProvider> const provider = s_panoramaPage.lock(false);
    std::list<PanoramaPtr> const online =
        Vistrel::Filter(selected, [&](PanoramaPtr const& panorama) { return provider->isOnline(*panorama); });
    auto* menu = new QMenu(parent());
    menu->addAction(QIcon(":/Resources/icons/uploads/File_Save.png"), PageTr("Save panorama as file..."),
                    [this] { onSave(); });
    menu->addSeparator();
    if (online.empty()) {
        menu->addAction(QIcon(":/Resources/icons/uploads/File_Delete.png"), PageTr("Delete panorama ..."),
                        [this] { onDelete(); });
    } else {
        if (online.size() == 1) {
            PanoramaPtr const panorama = online.front();
            // Holds the panorama itself, so the entry still means the same one if the list is
            // rebuilt while the menu is open.
            menu->addAction(QIcon(":/Resources/icons/uploads/copy_link.png"), PageTr("Copy link address"), [panorama] {
                QApplication::clipboard()->setText(QString::fromStdString(s_panoramaPage->getViewLink(*panorama)));
            });
            menu->addAction(QIcon(":/Resources/icons/uploads/copy_qr.png"), PageTr("Copy QR code"), [panorama] {
                QApplication::clipboard()->setImage(Vistrel::Panorama::GetQrCode(panorama.get()));
            });
            menu->addAction(QIcon(":/Resources/icons/uploads/save_qr.png"), PageTr("Save QR code as file..."),
                            [this, panorama] {
                                QString const name = Chooser()(parent(), PageTr("Save QR code"), "Panorama_QR.png",
                                                               PageTr("JPEG Image") + ImageFilter);
                                if (!name.isEmpty()) {
                                    SaveImageWhole(Vistrel::Panorama::GetQrCode(panorama.get()), name);
                                }
                            });
            menu->addSeparator();
        }
        menu->addAction(QIcon(":/Resources/icons/uploads/Cloud_Delete.png"),
                        PageTr("Remove panorama from cloud \u2026"), [this] { onRemoveFromCloud(); });
    }
    menu->exec(position);
    // exec returns once the menu is closed, and the menu is then released by the event loop.
    menu->deleteLater();
}

// A rich text tooltip loads its picture by name, so the code is first written to a temporary PNG
// file. Without a code the tooltip falls back to the plain text.
QString UploadManagementPanoramaView::qrToolTip(QString const& text) const
{
    PanoramaPtr const panorama = m_preview->panorama();
    QImage const code = Vistrel::Panorama::GetQrCode(panorama.get());
    if (code.isNull()) {
        Vistrel::Log::Warning("Can't get QR code for panorama");
        return QString::fromStdString(Vistrel::Format("<qt>{}</qt>", text.toStdString()));
    }
    std::filesystem::path const file = Vistrel::Path::TempFilename(".png");
    code.save(QString::fromStdString(file.string()));
    return QString::fromStdString(
        Vistrel::Format("<qt>{}<br>\n<img src='{}'></qt>", text.toStdString(), file.string()));
}

// Uses the panorama in the preview, which is set only while exactly one is selected. The stored
// values are converted to float for the camera, and the quaternion is passed with w first.
void UploadManagementPanoramaView::flyTo()
{
    PanoramaPtr const panorama = m_preview->panorama();
    if (panorama == nullptr) {
        qWarning("FlyTo button pressed on view with no panorama");
        return;
    }
    CameraParams camera;
    camera.setPosition(static_cast<float>(panorama->view.position.x), static_cast<float>(panorama->view.position.y),
                       static_cast<float>(panorama->view.position.z));
    camera.setOrientationQuat(
        static_cast<float>(panorama->view.orientation.w), static_cast<float>(panorama->view.orientation.x),
        static_cast<float>(panorama->view.orientation.y), static_cast<float>(panorama->view.orientation.z));
    Vistrel::Api::SetCameraParams(camera, static_cast<CameraTransitionFlags>(5));
}
