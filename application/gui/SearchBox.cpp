#include "SearchBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "StyleProperties.h"
#include "SvgIcons.h"

namespace {

QColor const PassiveFrameColor(120, 120, 120);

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
