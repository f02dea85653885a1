/*
 * Lays out a caption, a close button and a notice. The button does not hide the panel itself: it
 * emits closePanel(), and whoever listens decides, normally ending in tryHide().
 */
#include "PlaceholderPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

PlaceholderPanel::PlaceholderPanel(QString const& title, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("placeholderPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(240);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout();
    auto* caption = new QLabel(title, this);
    caption->setProperty("class", QStringLiteral("title"));
    header->addWidget(caption, 1);
    auto* close = new QPushButton(QStringLiteral("\u00d7"), this);
    close->setObjectName(QStringLiteral("panelCloseButton"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    header->addWidget(close);
    layout->addLayout(header);
    auto* text = new QLabel(tr("This panel is not part of this version of Vistrel yet."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(1);
    connect(close, &QPushButton::clicked, this, &PlaceholderPanel::closePanel);
}

// The main window finds this slot by its signature at run time and reads the bool it returns, so
// its name, return type and empty parameter list must stay as they are.
bool PlaceholderPanel::tryHide()
{
    hide();
    return true;
}

#include "moc_PlaceholderPanel.cpp"
