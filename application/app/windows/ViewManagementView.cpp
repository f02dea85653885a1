/*
 * Shows the current document's views in two lists, one with every view and one with the
 * favourites, and swaps them for a form that creates or edits a single view. The main list drives
 * the model: selecting a favourite selects the row of the same name there, and that selection
 * makes the view current and applies it. The form works on two copies, m_editView with the changes
 * and m_savedView as the state to compare with, and both are dropped when the form is left. m_mode
 * decides whether saving adds or modifies a view. The panel is also the model's view handler, so
 * it blocks that handler around its own writes and refreshes its lists itself.
 */
#include "windows/ViewManagementView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "gui/Dialogs.h"
#include "gui/SearchBox.h"
#include "gui/Spoiler.h"
#include "gui/StyleProperties.h"
#include "gui/SvgIcons.h"
#include "windows/ButtonsFrame.h"
#include "windows/ViewManagementItem.h"
#include "text/StringFunctions.h"
#include "viewmanagement/ViewRecordEquality.h"
#include "views/IRendererVisualHandler.h"

namespace Vistrel::Gui {

using Vistrel::ViewManagement::View;

namespace {

QColor const ViewsInfoColor(0xA3, 0xA3, 0xA3);
QColor const ViewsHoverColor(0xF0, 0xF0, 0xF0);
QColor const ViewsSelectedColor(0xE8, 0xE8, 0xE8);
QColor const ViewsActiveColor(0xFF, 0x78, 0x00);

// The trailing space is part of the prefix: initNewName() appends the number directly, as in
// "Vistrel scene 4", and matches existing names with the space included.
std::string const newViewName = "Vistrel scene ";

// The row widget is looked up through column 0 of the row. The result can be null, so callers that
// walk a whole list test it before they read the view.
ViewManagementItem* rowItem(QListView* list, int row)
{
    return ListViewHelper::getItem<ViewManagementItem>(list->model()->index(row, 0));
}

// The view of the first selected row, or none. A click or an arrow key selects the row's shown
// item only, not the sort key beside it, so the row is found by its selected item (a selected row
// in Qt's sense has every column selected).
View const* selectedView(QListView* list)
{
    QModelIndexList const items = list->selectionModel()->selectedIndexes();
    auto const shown = std::find_if(items.begin(), items.end(),
                                    [list](QModelIndex const& index) { return index.column() == list->modelColumn(); });
    if (shown == items.end()) {
        return nullptr;
    }
    ViewManagementItem* item = ListViewHelper::getItem<ViewManagementItem>(*shown);
    return item != nullptr ? item->view() : nullptr;
}

QPushButton* button(QWidget* parent, char const* name, QString const& text)
{
    auto* created = new QPushButton(text, parent);
    created->setObjectName(QString::fromLatin1(name));
    return created;
}

// The list never scrolls by itself: both scroll bars are off and its size hint follows its
// contents, so the surrounding scroll area moves the favourites and the group together.
QListView* listView(QWidget* parent, char const* name)
{
    auto* created = new QListView(parent);
    created->setObjectName(QString::fromLatin1(name));
    created->setFrameShape(QFrame::NoFrame);
    created->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    created->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    created->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    return created;
}

} // namespace

ViewManagementView::ListView::ListView(ViewManagementView* panel, QListView* list, bool favoritesOnly)
    : ListViewHelper(list, ViewsHoverColor, ViewsSelectedColor, panel->searchText(), Qt::white)
    , m_panel(panel)
    , m_favoritesOnly(favoritesOnly)
{
    enableAdjustHeightBySearch();
}

// Adds a row for each view that belongs in this list and returns the summed row heights. Views
// left out add 0, so a favourites list without favourites returns 0.
int ViewManagementView::ListView::addListItems()
{
    int height = 0;
    for (View const& view : m_views) {
        height += addListItem(view);
    }
    return height;
}

// Returns the height of the added row, or 0 when the favourites list leaves the view out. The row
// keeps the address of the record, so callers must pass an element that stays in place as long as
// the row does, never a temporary.
int ViewManagementView::ListView::addListItem(View const& view)
{
    if (m_favoritesOnly && !view.Favorite) {
        return 0;
    }
    // The same flag that filters for favourites also asks the row to show the document's name, so
    // the main list's rows go without it.
    auto* item = new ViewManagementItem(m_panel->favIcon(), m_panel->linkIcon(), itemParentWidget(), m_favoritesOnly);
    item->setView(m_panel->vm(), &view);
    QObject::connect(item, &ViewManagementItem::sigEdit, m_panel, &ViewManagementView::setModeEdit);
    return ListViewHelper::addListItem(QString::fromStdString(view.Name), item, true);
}

// The order matters: buildForm() creates the widgets, the search box then takes the place of one
// of them, the list helpers attach to the two QListViews, and the signals are connected last.
ViewManagementView::ViewManagementView(Vistrel::View::IRendererVisualHandler* visualHandler, QWidget* parent)
    : QWidget(parent)
    , m_visualHandler(visualHandler)
{
    setMinimumWidth(312);
    buildForm();
    initComboBox(linkedPresets, m_comboHoverFix, defaultComboBoxCurrentColor());
    setWindowsStyle(searchEdit);
    setWindowsStyle(viewsNameEdit);
    m_searchBox = new SearchBox(QStringLiteral("closeButton"), ViewsActiveColor, management);
    m_searchBox->setObjectName(searchEdit->objectName());
    m_searchBox->setMinimumSize(searchEdit->minimumSize());
    // The cast relies on buildManagement() adding the search row to the management layout first,
    // as a QHBoxLayout. If something is put above that row, itemAt(0) is no longer this layout and
    // the cast is invalid.
    static_cast<QHBoxLayout*>(searchEdit->parentWidget()->layout()->itemAt(0)->layout())->insertWidget(0, m_searchBox);
    searchEdit->hide();
    favoritesName->setTextToolTip(QStringLiteral("<b>") + tr("Favorites") + QStringLiteral("</b>"));
    setModeManagement();
    // The unlink button comes and goes with the link. Keeping its space while it is hidden stops
    // the preset box beside it from changing width.
    setRetainSizeWhenHidden(viewsUnlinkButton, true);
    m_favIcon =
        svgPaint(svgChangeColor(svgLoad(QStringLiteral(":/Resources/icons/views/favorite.svg")), ViewsInfoColor));
    // Scaling a null pixmap only makes Qt print a warning, so an icon that could not be loaded
    // stays null.
    if (!m_favIcon.isNull()) {
        m_favIcon = m_favIcon.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    m_linkIcon = QPixmap(QStringLiteral(":/Resources/icons/views/linked.png"));
    // The helpers must exist before the selectionModel() connections below: a QListView has no
    // selection model until a model is set on it, and buildForm() sets none.
    m_allViewsList = std::make_shared<ListView>(this, list, false);
    m_favoritesList = std::make_shared<ListView>(this, favorites, true);

    connect(createView, &QPushButton::clicked, this, [this] { setModeCreate(nullptr); });
    connect(backEdit, &QPushButton::clicked, this, &ViewManagementView::onBack);
    connect(backCreate, &QPushButton::clicked, this, &ViewManagementView::onBack);
    connect(close, &QPushButton::clicked, this, &ViewManagementView::onClose);
    connect(cancel, &QPushButton::clicked, this, &ViewManagementView::cancelModeEditCreate);
    connect(create, &QPushButton::clicked, this, &ViewManagementView::onCreate);
    connect(save, &QPushButton::clicked, this, &ViewManagementView::onSave);
    connect(viewsNameEdit, &QLineEdit::textChanged, this, &ViewManagementView::onNameChanged);
    // Enter runs onCreate() in Edit mode too. This works because saveChanges() chooses between
    // adding and modifying by m_mode, not by the slot that called it.
    connect(viewsNameEdit, &QLineEdit::returnPressed, this, &ViewManagementView::onCreate);
    connect(m_searchBox, &SearchBox::textEdited, this, [this](QString const& text) {
        m_searchText = text;
        searchChanged();
    });
    connect(viewsFavoriteButton, &QPushButton::clicked, this, &ViewManagementView::onFavorite);
    connect(viewsUnlinkButton, &QPushButton::clicked, this, &ViewManagementView::onUnlink);
    connect(linkedPresets, qOverload<int>(&QComboBox::currentIndexChanged), this, &ViewManagementView::onLink);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ViewManagementView::onUpdateListSelection);
    connect(favorites->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ViewManagementView::onUpdateFavoriteSelection);
    // A click on the current view's row selects nothing new, but a person who moved the camera
    // away clicks it to go back there: on the press, as the selection itself follows the press.
    for (QListView* rows : {list, favorites}) {
        connect(rows, &QListView::pressed, this, [this, rows] { revisitCurrentView(rows); });
    }
    nameStatusMessage->hide();
}

// The model can live on after the panel, so it must drop its pointer to this handler, or its next
// notification would reach a destroyed object.
ViewManagementView::~ViewManagementView()
{
    if (m_vm != nullptr) {
        m_vm->setViewHandler(nullptr);
    }
}

// The list page and the editor page sit side by side in one row. Both are 307 wide and the mode
// methods show one at a time, so the panel keeps its width when they swap.
void ViewManagementView::buildForm()
{
    setObjectName(QStringLiteral("ViewManagementView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* top = new QVBoxLayout(this);
    top->setSpacing(4);
    top->setContentsMargins(0, 0, 0, 0);
    buildHeader(top);
    auto* middle = new QHBoxLayout();
    middle->setSpacing(0);
    middle->setContentsMargins(4, -1, 4, -1);
    buildManagement(middle);
    buildEditor(middle);
    top->addLayout(middle, 1);
    buildButtons(top);
}

// The title row: the back buttons of the editor, the title and the close button.
void ViewManagementView::buildHeader(QVBoxLayout* top)
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_3"));
    header->setProperty("light", true);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(6, 5, 9, 4);
    backCreate = button(header, "backCreate", tr("Create View"));
    backCreate->setFlat(true);
    backCreate->setCursor(Qt::PointingHandCursor);
    backEdit = button(header, "backEdit", tr("Edit View"));
    backEdit->setFlat(true);
    backEdit->setCursor(Qt::PointingHandCursor);
    headerRow->addWidget(backCreate);
    headerRow->addWidget(backEdit);
    title = new QLabel(tr("View Management"), header);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    close = button(header, "close", QStringLiteral("\u00d7"));
    close->setObjectName(QStringLiteral("close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setProperty("class", QStringLiteral("closeButton"));
    headerRow->addWidget(close);
    top->addWidget(header);
}

// The search field and the favourites and group lists.
void ViewManagementView::buildManagement(QHBoxLayout* middle)
{
    management = new QWidget(this);
    management->setObjectName(QStringLiteral("management"));
    management->setFixedWidth(307);
    auto* managementLayout = new QVBoxLayout(management);
    managementLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchLayout = new QHBoxLayout();
    searchLayout->setSpacing(0);
    searchEdit = new QLineEdit(management);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setMinimumHeight(32);
    searchLayout->addWidget(searchEdit);
    auto* searchButton = button(management, "viewsSearchButton", QString());
    searchButton->setFixedSize(32, 32);
    searchButton->setProperty("class", QStringLiteral("searchButton"));
    searchLayout->addWidget(searchButton);
    managementLayout->addLayout(searchLayout, 1);
    auto* scroll = new QScrollArea(management);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it. Its layout is set before that call, as QScrollArea requires for the contents to be
    // shown.
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    favoritesName = new Spoiler(contents);
    favoritesName->setObjectName(QStringLiteral("favoritesName"));
    favoritesName->setText(tr("Favorites"));
    auto* container = new QWidget(favoritesName);
    container->setObjectName(QStringLiteral("container"));
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(4, 4, 4, 4);
    noFavorites = new QLabel(tr("No favorites available"), container);
    noFavorites->setObjectName(QStringLiteral("noFavorites"));
    containerLayout->addWidget(noFavorites);
    favorites = listView(container, "favorites");
    containerLayout->addWidget(favorites);
    contentsLayout->addWidget(favoritesName);
    groupName = new Spoiler(contents);
    groupName->setObjectName(QStringLiteral("groupName"));
    groupName->setText(tr("Group"));
    groupName->setMaximumWidth(296);
    auto* container2 = new QWidget(groupName);
    container2->setObjectName(QStringLiteral("container_2"));
    auto* container2Layout = new QVBoxLayout(container2);
    container2Layout->setContentsMargins(4, 4, 4, 4);
    noList = new QLabel(tr("No views available"), container2);
    noList->setObjectName(QStringLiteral("noList"));
    container2Layout->addWidget(noList);
    list = listView(container2, "list");
    list->setResizeMode(QListView::Adjust);
    container2Layout->addWidget(list);
    contentsLayout->addWidget(groupName);
    // The stretch takes up the spare height, so the two sections stay at the top when they are
    // folded or short.
    contentsLayout->addStretch(100);
    scroll->setWidget(contents);
    managementLayout->addWidget(scroll, 100);
    middle->addWidget(management);
}

// The name, favourite mark and linked preset of the view being made or edited.
void ViewManagementView::buildEditor(QHBoxLayout* middle)
{
    editor = new QWidget(this);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setFixedWidth(307);
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QWidget(editor);
    fields->setObjectName(QStringLiteral("widget_4"));
    fields->setProperty("light", true);
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setSpacing(0);
    fieldsLayout->setContentsMargins(4, 6, 0, 0);
    auto* nameLabel = new QLabel(tr("CAD View Name"), fields);
    nameLabel->setTextFormat(Qt::PlainText);
    fieldsLayout->addWidget(nameLabel);
    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(12);
    viewsNameEdit = new QLineEdit(fields);
    viewsNameEdit->setObjectName(QStringLiteral("viewsNameEdit"));
    viewsNameEdit->setMinimumHeight(32);
    nameRow->addWidget(viewsNameEdit);
    viewsFavoriteButton = button(fields, "viewsFavoriteButton", QString());
    viewsFavoriteButton->setMinimumSize(26, 26);
    viewsFavoriteButton->setCheckable(true);
    viewsFavoriteButton->setFlat(true);
    nameRow->addWidget(viewsFavoriteButton);
    fieldsLayout->addLayout(nameRow);
    nameStatusMessage = new QLabel(fields);
    nameStatusMessage->setObjectName(QStringLiteral("nameStatusMessage"));
    nameStatusMessage->setProperty("class", QStringLiteral("viewsSubtextRed"));
    fieldsLayout->addWidget(nameStatusMessage);
    linkedPreset = new QWidget(fields);
    linkedPreset->setObjectName(QStringLiteral("linkedPreset"));
    linkedPreset->setProperty("light", true);
    auto* presetLayout = new QVBoxLayout(linkedPreset);
    presetLayout->setSpacing(0);
    presetLayout->setContentsMargins(0, 12, 0, -1);
    auto* presetLabel = new QLabel(tr("Linked Visual Preset"), linkedPreset);
    presetLabel->setTextFormat(Qt::PlainText);
    presetLayout->addWidget(presetLabel);
    auto* presetRow = new QHBoxLayout();
    presetRow->setSpacing(12);
    linkedPresets = new QComboBox(linkedPreset);
    linkedPresets->setObjectName(QStringLiteral("linkedPresets"));
    linkedPresets->setMaxVisibleItems(17);
    linkedPresets->setMaximumWidth(256);
    presetRow->addWidget(linkedPresets, 1);
    viewsUnlinkButton = button(linkedPreset, "viewsUnlinkButton", QString());
    viewsUnlinkButton->setMinimumSize(26, 26);
    viewsUnlinkButton->setFlat(true);
    viewsUnlinkButton->setCursor(Qt::PointingHandCursor);
    presetRow->addWidget(viewsUnlinkButton);
    presetLayout->addLayout(presetRow);
    unlinkedMessage =
        new QLabel(tr("No Preset is linked. The view will track the current Visual Settings."), linkedPreset);
    unlinkedMessage->setObjectName(QStringLiteral("unlinkedMessage"));
    unlinkedMessage->setWordWrap(true);
    unlinkedMessage->setProperty("class", QStringLiteral("viewsSubtext"));
    presetLayout->addWidget(unlinkedMessage);
    fieldsLayout->addWidget(linkedPreset);
    editorLayout->addWidget(fields);
    editorLayout->addStretch(1);
    middle->addWidget(editor);
}

// Creates the buttons of all three modes in one row. The mode methods show those that apply:
// createView for the lists, create and cancel for a new view, save and cancel for an edit.
void ViewManagementView::buildButtons(QVBoxLayout* top)
{
    QHBoxLayout* buttonRow = addButtonsFrame(this, top);
    QWidget* buttons = buttonRow->parentWidget();
    createView = button(buttons, "createView", tr("Create View"));
    createView->setMinimumWidth(108);
    create = button(buttons, "create", tr("Create"));
    save = button(buttons, "save", tr("Save"));
    save->setMaximumWidth(66);
    // A button's shortcut works only while the button is visible and enabled, so Ctrl+S does
    // nothing in the lists or before the first accepted change in the editor.
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    for (QPushButton* orange : {createView, create, save}) {
        orange->setProperty("class", QStringLiteral("orange"));
        orange->setDefault(true);
    }
    cancel = button(buttons, "cancel", tr("Cancel"));
    for (QPushButton* added : {createView, create, save, cancel}) {
        buttonRow->addWidget(added);
    }
}

// A non-null model is stored and given this handler before updateDocument() reads it. Null
// detaches the panel: the lists are emptied, the model forgets the handler, and m_vm becomes null,
// which the other methods test for.
void ViewManagementView::setViewModel(ViewModel::ViewManagement* model)
{
    if (model != nullptr) {
        m_vm = model;
        m_vm->setViewHandler(this);
        updateDocument();
        return;
    }
    clear();
    if (m_vm != nullptr) {
        m_vm->setViewHandler(nullptr);
    }
    m_vm = nullptr;
}

// Returns false and leaves the panel as it was when the person cancels the question about unsaved
// changes. Otherwise the panel goes back to the lists before it hides, so it does not reopen in a
// form whose copies are gone.
bool ViewManagementView::tryHide()
{
    if (m_mode != Mode::Management) {
        if (!tryCancelModeEditCreate()) {
            return false;
        }
        setModeManagement();
    }
    hide();
    return true;
}

void ViewManagementView::clear()
{
    m_allViewsList->clear();
    m_favoritesList->clear();
    m_searchBox->reset();
    groupName->setText(QString());
    groupName->setTextToolTip(QString());
}

// Starts from empty lists, so nothing of the previous document remains if there is no document now
// or it has no views. Those two paths still refresh the visibility, which brings up the "No views
// available" labels.
void ViewManagementView::updateDocument()
{
    clear();
    if (m_vm == nullptr || !m_vm->hasCurrentDocument()) {
        updateListsVisibility();
        return;
    }
    auto const& document = m_vm->currentDocument();
    QString const name = QString::fromStdString(document.Name);
    setElidedText(groupName, name);
    groupName->setTextToolTip(QStringLiteral("<b>") + breakLongWords(name, 32) + QStringLiteral("</b>"));
    if (m_vm->hasViews(document.Id)) {
        updateViews();
    } else {
        updateListsVisibility();
    }
}

// Refills both lists from one snapshot of the model's views, so they cannot disagree. The current
// view is selected last, since its row must exist first; the selection signal then carries the
// highlight over to the favourites.
void ViewManagementView::updateViews()
{
    std::vector<View> const views = m_vm->currentViews();
    m_allViewsList->setData(views);
    m_allViewsList->update();
    m_favoritesList->setData(views);
    m_favoritesList->update();
    updateListsVisibility();
    selectCurrentView();
}

// Goes by the height of the visible rows, not by the number of views, so a search that matches
// nothing shows the "No ... available" label just as an empty document does.
void ViewManagementView::updateListsVisibility()
{
    bool const anyView = m_allViewsList->visibleRowsHeight() > 0;
    noList->setVisible(!anyView);
    list->setVisible(anyView);
    bool const anyFavorite = m_favoritesList->visibleRowsHeight() > 0;
    noFavorites->setVisible(!anyFavorite);
    favorites->setVisible(anyFavorite);
}

void ViewManagementView::searchChanged()
{
    m_allViewsList->searchUpdate();
    m_favoritesList->searchUpdate();
    updateListsVisibility();
}

// Selects the row whose view has the current view's Id. The signal this sends ends early in
// selectionChanged(), because the view is already current, so refilling the lists does not apply
// the view again.
void ViewManagementView::selectCurrentView()
{
    if (m_vm == nullptr || !m_vm->hasCurrentView()) {
        list->clearSelection();
        return;
    }
    std::string const id = m_vm->currentView().Id;
    for (int row = 0; row < m_allViewsList->count(); ++row) {
        if (ViewManagementItem* item = rowItem(list, row); item != nullptr && item->view()->Id == id) {
            m_allViewsList->select(row);
            return;
        }
    }
}

void ViewManagementView::onUpdateListSelection()
{
    selectionChanged(list);
    updateIndex(list, favorites);
}

// Only mirrors the selection into the main list and does not touch the model. The main list's own
// signal then runs onUpdateListSelection(), which makes the view current, so a click on a
// favourite applies it once through that path.
void ViewManagementView::onUpdateFavoriteSelection()
{
    updateIndex(favorites, list);
}

// Makes the selected view current in the model and applies it. An empty selection is ignored, so
// clearing a list leaves the current view as it is. So is the view that is already current, which
// is what stops programmatic selections from applying it again.
void ViewManagementView::selectionChanged(QListView* source)
{
    View const* view = selectedView(source);
    if (view == nullptr || m_vm == nullptr) {
        return;
    }
    // Copied first, because the record belongs to the row and need not survive what the model does
    // next.
    std::string const id = view->Id;
    if (m_vm->hasCurrentView() && m_vm->currentView().Id == id) {
        return;
    }
    {
        // The guard keeps the model from calling back into this panel while the view is being
        // selected. It ends with the block, so applyCurrentView() runs with the handler active
        // again.
        auto const guard = m_vm->blockViewHandler();
        m_vm->selectView(id);
    }
    m_vm->applyCurrentView(!m_vm->isCameraSyncOn(), false);
}

// Applies the view again, but only if the selected row is the current view. The selection is
// handled before the press arrives, so a press on another row also passes this test, its view
// having just become current.
void ViewManagementView::revisitCurrentView(QListView* source)
{
    View const* view = selectedView(source);
    if (view == nullptr || m_vm == nullptr || !m_vm->hasCurrentView() || m_vm->currentView().Id != view->Id) {
        return;
    }
    // The camera moves only when it stands elsewhere than the view.
    m_vm->applyCurrentView(!m_vm->isCameraSyncOn(), false);
}

// Carries the selection from one list to the other by view name. Each list's handler calls this
// towards the other, and the test for an equal name ends that exchange: after list selects "A" in
// favorites, the call back finds "A" in both and returns. If the target has no such row, as for a
// view that is not a favourite, it is left with nothing selected.
void ViewManagementView::updateIndex(QListView* source, QListView* target)
{
    View const* chosen = selectedView(source);
    if (chosen == nullptr) {
        return;
    }
    std::string const name = chosen->Name;
    if (View const* shown = selectedView(target); shown != nullptr && shown->Name == name) {
        return;
    }
    // This sends a selection signal too, but its handler finds no selected view in the target and
    // returns, so the source keeps its selection.
    target->clearSelection();
    for (int row = 0; row < target->model()->rowCount(); ++row) {
        if (ViewManagementItem* item = rowItem(target, row); item != nullptr && item->view()->Name == name) {
            ListViewHelper::select(target, row);
            return;
        }
    }
}

// Suggests a name one above the highest number in use. With "Vistrel scene 2", "Vistrel scene 7"
// and "Vistrel scene old" the result is "Vistrel scene 8"; gaps are not filled. If there are views
// but none is numbered, it is "Vistrel scene 1". Without a document or views the bare prefix is
// returned, with no number.
std::string ViewManagementView::initNewName() const
{
    if (m_vm == nullptr || !m_vm->hasCurrentDocument() || !m_vm->hasViews(m_vm->currentDocument().Id)) {
        return newViewName;
    }
    int next = 1;
    for (View const& view : m_vm->currentViews()) {
        if (view.Name.size() > newViewName.size() && view.Name.compare(0, newViewName.size(), newViewName) == 0) {
            bool read = false;
            int const number = QString::fromStdString(view.Name.substr(newViewName.size())).toInt(&read, 10);
            // Text that is not a number, or is too large for an int, leaves read false. INT_MAX
            // itself is skipped because number + 1 would overflow.
            if (read && number > 0 && number != INT_MAX) {
                next = std::max(next, number + 1);
            }
        }
    }
    return newViewName + std::to_string(next);
}

// Opens the form for a new view. The camera projection and pose are taken now, when the form
// opens, while the Id and the sun position are only filled in by saveChanges().
void ViewManagementView::setModeCreate(View const* from)
{
    management->hide();
    editor->show();
    nameStatusMessage->hide();
    create->show();
    create->setEnabled(true);
    cancel->show();
    createView->hide();
    viewsNameEdit->show();
    viewsFavoriteButton->setEnabled(true);
    viewsFavoriteButton->setChecked(false);
    viewsFavoriteButton->unsetCursor();
    viewsUnlinkButton->hide();
    unlinkedMessage->show();
    linkedPreset->show();
    linkedPreset->setEnabled(true);
    title->hide();
    backCreate->show();
    backEdit->hide();
    save->hide();
    View baseline;
    if (m_vm != nullptr) {
        if (m_vm->hasCurrentDocument()) {
            baseline.DocumentId = m_vm->currentDocument().Id;
        }
        baseline.VisualParams.camera = m_vm->currentCameraProjection();
        baseline.CameraPose = m_vm->currentCameraPose();
    }
    // The saved copy is taken before the name is set, so onNameChanged() does not mistake the
    // suggested name for the view's own name and still checks it against the existing ones.
    m_savedView = baseline;
    m_editView = baseline;
    m_editView->Name = from != nullptr ? from->Name : initNewName();
    setupLinkedPresets();
    viewsNameEdit->setText(QString::fromStdString(m_editView->Name));
    viewsNameEdit->setCursorPosition(0);
    viewsNameEdit->setFocus();
    m_mode = Mode::Create;
}

// Opens the form on an existing view; the pointer must not be null. The record is copied at once,
// so the form no longer depends on the row or caller it came from.
void ViewManagementView::setModeEdit(View const* view)
{
    View const record = *view;
    // Both copies should be empty at this point, as they are after dropCopies(). onNameChanged()
    // then returns early, and filling in the name is not checked or counted as a change.
    viewsNameEdit->setText(QString::fromStdString(record.Name));
    viewsNameEdit->setCursorPosition(0);
    viewsNameEdit->setFocus();
    viewsFavoriteButton->setChecked(record.Favorite);
    viewsFavoriteButton->setToolTip(QString());
    viewsFavoriteButton->setCursor(Qt::PointingHandCursor);
    m_editView = record;
    m_savedView = record;
    setupLinkedPresets();
    management->hide();
    editor->show();
    create->hide();
    cancel->show();
    createView->hide();
    viewsNameEdit->show();
    nameStatusMessage->hide();
    viewsFavoriteButton->setEnabled(true);
    linkedPreset->show();
    linkedPreset->setEnabled(true);
    title->hide();
    backCreate->hide();
    backEdit->show();
    save->show();
    // Disabled last, so that nothing done while filling the form leaves it enabled.
    // editorMakeChanges() enables it at the first accepted change.
    save->setEnabled(false);
    m_mode = Mode::Edit;
}

void ViewManagementView::setModeManagement()
{
    management->show();
    for (QWidget* hidden : std::initializer_list<QWidget*>{backCreate, backEdit, editor, create, cancel, save}) {
        hidden->hide();
    }
    createView->show();
    title->show();
    m_mode = Mode::Management;
}

// Checks each change of the name. A view may keep its own name: when "A" is being edited, typing
// "AB" and then "A" again is accepted although "A" exists. A rejected name is not copied, so
// m_editView holds the last accepted one while the message is shown.
void ViewManagementView::onNameChanged()
{
    if (!m_editView || !m_savedView) {
        return;
    }
    QString const text = viewsNameEdit->text();
    std::string const name = text.toStdString();
    if (text.isEmpty()) {
        showNameChangeError(tr("Please enter a name"));
    } else if (name != m_savedView->Name && m_vm != nullptr && m_vm->isViewNameExist(name)) {
        showNameChangeError(tr("Name already exists"));
    } else {
        applyProperty(viewsNameEdit, "class", QString());
        nameStatusMessage->hide();
        create->setEnabled(true);
        m_editView->Name = name;
        editorMakeChanges();
    }
}

void ViewManagementView::showNameChangeError(QString const& message)
{
    applyProperty(viewsNameEdit, "class", QStringLiteral("border_wrong"));
    nameStatusMessage->setText(message);
    nameStatusMessage->show();
    create->setEnabled(false);
    save->setEnabled(false);
}

// The message label doubles as the error flag. isHidden() reports whether the label itself was
// hidden, so the answer does not change when the whole editor is out of sight, as it would with
// isVisible().
bool ViewManagementView::canSave() const
{
    return nameStatusMessage->isHidden();
}

void ViewManagementView::editorMakeChanges()
{
    if (canSave()) {
        save->setEnabled(true);
    }
}

void ViewManagementView::onFavorite()
{
    if (m_editView) {
        m_editView->Favorite = viewsFavoriteButton->isChecked();
        editorMakeChanges();
    }
}

// Rebuilds the preset box from the model to match m_editView. With presets P, Q, R and a link to Q
// the box holds P, Q, R with index 1 chosen; without a link it holds a blank entry, P, Q, R with
// index 0 chosen.
void ViewManagementView::setupLinkedPresets()
{
    if (!m_editView || m_vm == nullptr) {
        return;
    }
    auto const presets = m_vm->presets();
    // A link to a preset that no longer exists is removed from the edited copy. This also
    // guarantees that the preset() lookup further down is made with a known id.
    if (m_editView->VisualPresetId && std::none_of(presets.begin(), presets.end(), [&](auto const& preset) {
            return preset.id == *m_editView->VisualPresetId;
        })) {
        m_editView->VisualPresetId.reset();
    }
    bool const linked = m_editView->VisualPresetId.has_value();
    viewsUnlinkButton->setVisible(linked);
    unlinkedMessage->setVisible(!linked);
    // Clearing and refilling the box changes its index several times. Without the blocker each
    // change would run onLink() and link the view to whichever preset came up.
    QSignalBlocker const blocker(linkedPresets);
    linkedPresets->clear();
    if (!linked) {
        linkedPresets->addItem(QString());
    }
    for (auto const& preset : presets) {
        linkedPresets->addItem(QString::fromStdString(preset.name), QString::fromStdString(preset.id));
    }
    int current = 0;
    if (linked) {
        current =
            std::max(0, linkedPresets->findData(QString::fromStdString(m_vm->preset(*m_editView->VisualPresetId).id)));
    }
    linkedPresets->setCurrentIndex(current);
}

// Links the view to the chosen preset. The blank entry carries no data, so choosing it changes
// nothing. The rebuild afterwards removes the blank entry, which is offered only while no preset
// is linked.
void ViewManagementView::onLink()
{
    if (!m_editView) {
        return;
    }
    QVariant const data = linkedPresets->currentData();
    if (!data.isValid()) {
        return;
    }
    std::string const id = data.toString().toStdString();
    if (m_editView->VisualPresetId == id) {
        return;
    }
    m_editView->VisualPresetId = id;
    viewsUnlinkButton->show();
    unlinkedMessage->hide();
    setupLinkedPresets();
    editorMakeChanges();
}

void ViewManagementView::onUnlink()
{
    if (!m_editView || !m_editView->VisualPresetId) {
        return;
    }
    viewsUnlinkButton->hide();
    unlinkedMessage->show();
    m_editView->VisualPresetId.reset();
    linkedPresets->insertItem(0, QString());
    linkedPresets->setCurrentIndex(0);
    editorMakeChanges();
}

// The box is filled when the form opens, so in the lists there is nothing to refresh.
void ViewManagementView::updatePresetList()
{
    if (m_mode != Mode::Management) {
        setupLinkedPresets();
    }
}

// Writes the edited copy to the model and brings both lists up to date. A new view is always
// written; an edited one only if it differs from m_savedView, so a favourite mark switched on and
// off again writes nothing. The mode and the copies are left for the caller to reset.
void ViewManagementView::saveChanges()
{
    if (!m_editView || m_vm == nullptr) {
        return;
    }
    bool const changed = m_mode == Mode::Create || !(*m_editView == *m_savedView);
    if (changed && m_mode == Mode::Create) {
        {
            // addView() and selectView() would otherwise notify this panel halfway through, and it
            // would refill its lists while the form is still open. The lists are refreshed below,
            // once both calls are done.
            auto const guard = m_vm->blockViewHandler();
            m_editView->Id = CreateGuid();
            if (m_visualHandler != nullptr) {
                m_editView->VisualParams.sunPosition = m_visualHandler->getSunPosition();
            }
            m_vm->addView(*m_editView);
            m_vm->selectView(m_editView->Id);
        }
        m_vm->applyCurrentView(true, false);
        m_allViewsList->setData(m_vm->currentViews());
        m_allViewsList->update();
        selectCurrentView();
    } else if (changed && m_mode == Mode::Edit) {
        // The row is looked up by Id, as the name may be what was edited. If the view has no row,
        // the model is not changed.
        int row = -1;
        for (int i = 0; i < m_allViewsList->count(); ++i) {
            if (rowItem(list, i)->view()->Id == m_editView->Id) {
                row = i;
                break;
            }
        }
        if (row >= 0) {
            {
                auto const guard = m_vm->blockViewHandler();
                m_vm->modifyView(*m_editView);
            }
            // This list is not refilled after an edit, so its own record still has the old values.
            // The row is pointed at the model's record instead and depends on it until the next
            // refill.
            rowItem(list, row)->setView(m_vm.data(), &m_vm->view(m_editView->Id));
        }
    }
    if (changed) {
        m_favoritesList->setData(m_vm->currentViews());
        m_favoritesList->update();
        updateListsVisibility();
        // Called directly because the main list's selection may not have changed, in which case no
        // signal comes, while the refilled favourites need their highlight again.
        onUpdateListSelection();
    }
    m_savedView = m_editView;
}

void ViewManagementView::dropCopies()
{
    m_editView.reset();
    m_savedView.reset();
}

// The name is checked again because Enter gets here even while the Create button is disabled. An
// empty or existing name leaves the form open.
void ViewManagementView::onCreate()
{
    if (!m_editView) {
        return;
    }
    QString const text = viewsNameEdit->text();
    if (text.isEmpty() || (m_vm != nullptr && m_vm->isViewNameExist(text.toStdString()))) {
        return;
    }
    m_editView->Name = text.toStdString();
    saveChanges();
    dropCopies();
    setModeManagement();
}

void ViewManagementView::onSave()
{
    if (m_mode == Mode::Management) {
        return;
    }
    saveChanges();
    dropCopies();
    setModeManagement();
}

void ViewManagementView::cancelModeEditCreate()
{
    dropCopies();
    setModeManagement();
}

// Returns whether the form may be left. A new view always brings up the question, an edited one
// only if it was changed. Apart from Discard, a true result leaves the mode unchanged, so callers
// must follow it with setModeManagement().
bool ViewManagementView::tryCancelModeEditCreate()
{
    if (m_mode == Mode::Management) {
        return true;
    }
    if (m_mode == Mode::Create || !(*m_editView == *m_savedView)) {
        QMessageBox box(QMessageBox::NoIcon, tr("Unsaved View Changes"),
                        tr("There are unsaved changes to the current view.\nDo you want to save them?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        int const answer = ExecModal(box);
        if (answer == QMessageBox::Discard) {
            cancelModeEditCreate();
            return true;
        }
        // Cancel, Escape and closing the box all end here, and the form stays open with its
        // changes.
        if (answer != QMessageBox::Save) {
            return false;
        }
    }
    saveChanges();
    dropCopies();
    return true;
}

void ViewManagementView::onBack()
{
    if (tryCancelModeEditCreate()) {
        setModeManagement();
    }
}

void ViewManagementView::onClose()
{
    if (tryCancelModeEditCreate()) {
        setModeManagement();
        m_searchBox->reset();
        emit closePanel();
    }
}

// A view added elsewhere may have taken the name now in the form, so the name is checked again.
void ViewManagementView::addView(View const&)
{
    updateViews();
    if (m_mode != Mode::Management) {
        onNameChanged();
    }
}

// If the changed view is open in the editor, the form is reloaded from the new record and unsaved
// changes to it are lost.
void ViewManagementView::modifyView(View const& view)
{
    updateViews();
    if (m_vm->hasCurrentView() && m_vm->currentView().Id == view.Id) {
        m_vm->applyCurrentView(false, false);
    }
    if (m_mode == Mode::Edit && m_editView && m_editView->Id == view.Id) {
        View const record = view;
        // The copies must go before setModeEdit() fills in the name. Otherwise onNameChanged()
        // would compare a changed name with the old record and report it as already existing.
        cancelModeEditCreate();
        setModeEdit(&record);
    }
}

// If the deleted view was being edited, there is nothing left to save to, so the form turns into
// one for a new view with a suggested name.
void ViewManagementView::deleteView(std::string const& id)
{
    updateViews();
    if (m_mode == Mode::Edit && m_editView && m_editView->Id == id) {
        cancelModeEditCreate();
        setModeCreate(nullptr);
    }
}

} // namespace Vistrel::Gui

#include "moc_ViewManagementView.cpp"
