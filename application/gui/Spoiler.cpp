/*
 * Stacks a header button and the section's child widgets in one column, and shows or hides those
 * children when the header is clicked. The button holds the section's text, tool tip and open
 * state. Children need no call to be placed, since childEvent follows them into and out of the
 * layout.
 */
#include "Spoiler.h"

#include <QChildEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "SvgIcons.h"

namespace Vistrel {

Spoiler::Spoiler(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_header = new QPushButton(this);
    m_header->setProperty("class", QStringLiteral("spoilerButton"));
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    layout->addWidget(m_header);
    connect(m_header, &QPushButton::clicked, this, &Spoiler::onHeaderClicked);
}

QString Spoiler::text() const
{
    return m_header->text();
}

void Spoiler::setText(QString const& text)
{
    m_header->setText(text);
}

bool Spoiler::opened() const
{
    return m_header->isChecked();
}

void Spoiler::setOpened(bool opened)
{
    m_header->setChecked(opened);
}

QString Spoiler::textToolTip() const
{
    return m_header->toolTip();
}

void Spoiler::setTextToolTip(QString const& text)
{
    m_header->setToolTip(text);
}

void Spoiler::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // The header's own arrival is reported while m_header is still null, so it is passed over here
    // and the constructor adds it.
    if (m_header == nullptr || layout() == nullptr || !event->child()->isWidgetType()) {
        return;
    }
    // An added child may still be under construction, so use it only as a QWidget here.
    auto* widget = static_cast<QWidget*>(event->child());
    if (event->added() && widget != m_header) {
        layout()->addWidget(widget);
    } else if (event->removed()) {
        layout()->removeWidget(widget);
    }
}

void Spoiler::onHeaderClicked(bool checked)
{
    for (QObject* child : children()) {
        // children() also lists the layout, which is not a widget.
        if (child->isWidgetType() && child != m_header) {
            static_cast<QWidget*>(child)->setVisible(checked);
        }
    }
}

} // namespace Vistrel

void setElidedText(Vistrel::Spoiler* section, QString const& text)
{
    // At a width of 200 with no maximum set, the text gets 200 - 6 - 30 = 164 pixels; text() then
    // returns the shortened form.
    setElidedTextImpl(section, text, -30);
}

#include "moc_Spoiler.cpp"
