#include "SearchBox.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include "StyleProperties.h"
#include "SvgIcons.h"

namespace {

QColor const PassiveFrameColor(120, 120, 120);

// The layout below `root` that holds `widget` directly, or null.
QLayout* layoutHolding(QLayout* root, QWidget* widget)
{
    if (root == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem* item = root->itemAt(i);
        if (item->widget() == widget) {
            return root;
        }
        if (QLayout* found = layoutHolding(item->layout(), widget)) {
            return found;
        }
    }
    return nullptr;
}

// The push button of style class "searchButton" right after `widget` in its row, or null.
QPushButton* searchButtonBeside(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    QLayout* row = parent != nullptr ? layoutHolding(parent->layout(), widget) : nullptr;
    if (row == nullptr) {
        return nullptr;
    }
    int const at = row->indexOf(widget);
    for (int i = at + 1; i < row->count(); ++i) {
        auto* button = qobject_cast<QPushButton*>(row->itemAt(i)->widget());
        if (button != nullptr) {
            return button->property("class").toString() == QStringLiteral("searchButton") ? button : nullptr;
        }
    }
    return nullptr;
}

} // namespace

void setFrameColor(QFrame* frame, QColor color)
{
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; border-right: none; background-color: white; }")
                             .arg(colorToString(color)));
}

namespace Vistrel {

SearchBox::SearchBox(QString const& clearButtonClass, QColor const& activeFrameColor, QWidget* parent)
    : QFrame(parent)
    , m_activeFrameColor(activeFrameColor)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_entry = new LineEditSearch(this);
    m_clearButton = new QPushButton(this);
    m_clearButton->setFlat(true);
    m_clearButton->setCheckable(false);
    m_clearButton->setObjectName(QStringLiteral("searchBoxClearButton"));
    m_clearButton->setProperty("class", clearButtonClass);
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_entry);
    layout->addWidget(m_clearButton);
    connect(m_clearButton, &QPushButton::clicked, this, &SearchBox::clear);
    connect(m_entry, &QLineEdit::textEdited, this, &SearchBox::onTextEdited);
    focusOut();
    reset();
}

QString SearchBox::searchPlaceholderText() const
{
    return tr("Search");
}

void SearchBox::reset()
{
    clear();
}

void SearchBox::clear()
{
    m_entry->setText(QString());
    m_entry->updateUI();
    onTextEdited(QString());
}

void SearchBox::onTextEdited(QString const& text)
{
    m_clearButton->setVisible(!text.isEmpty());
    m_searchText = text;
    emit textEdited(text);
}

void SearchBox::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_searchButton != nullptr) {
        return;
    }
    m_searchButton = searchButtonBeside(this);
    if (m_searchButton == nullptr) {
        return;
    }
    m_searchButton->setIcon(QIcon(QStringLiteral(":/Resources/icons/search.svg")));
    m_searchButton->setIconSize(QSize(21, 21));
    m_searchButton->setToolTip(searchPlaceholderText());
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    connect(m_searchButton, &QPushButton::clicked, m_entry, [this] { m_entry->setFocus(Qt::MouseFocusReason); });
}

void SearchBox::focusIn()
{
    setFrameColor(this, m_activeFrameColor);
}

void SearchBox::focusOut()
{
    setFrameColor(this, PassiveFrameColor);
}

SearchBox::~SearchBox()
{
    m_entry->detach();
}

SearchBox::LineEditSearch::LineEditSearch(SearchBox* box)
    : QLineEdit(box)
    , m_box(box)
{
    setObjectName(QStringLiteral("LineEditSearch"));
    setWindowsStyle(this);
    setPlaceholderText(box->searchPlaceholderText());
    updateUI();
    connect(
        this, &QLineEdit::textEdited, this, [this] { updateUI(); }, Qt::QueuedConnection);
}

void SearchBox::LineEditSearch::updateUI()
{
    Gui::SetStyleProperty(this, "empty", text().isEmpty());
}

void SearchBox::LineEditSearch::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
    if (m_box != nullptr) {
        m_box->focusIn();
    }
}

void SearchBox::LineEditSearch::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    QTimer::singleShot(0, this, &QLineEdit::deselect);
    if (m_box != nullptr) {
        m_box->focusOut();
    }
}

} // namespace Vistrel

#include "moc_SearchBox.cpp"
