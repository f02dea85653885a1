#include "materials/MaterialsItem.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace Vistrel::Gui {

MaterialsItem::MaterialsItem(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MaterialsItem"));
    resize(224, 32);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 4, 0);
    row->setSpacing(6);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setFixedSize(20, 20);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("name"));
    m_tool = new QToolButton(this);
    m_tool->setObjectName(QStringLiteral("tool"));
    m_tool->setText(QStringLiteral("..."));
    m_tool->setAutoRaise(true);
    m_tool->hide();
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
    row->addWidget(m_tool);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tool, &QToolButton::clicked, this, [this] { emit showContextMenu(m_name); });
    connect(this, &QWidget::customContextMenuRequested, this, [this] { emit showContextMenu(m_name); });
}

void MaterialsItem::setData(QString const& name, QIcon const& icon)
{
    m_name = name;
    m_icon->setPixmap(icon.pixmap(20, 20));
    m_label->setText(m_label->fontMetrics().elidedText(name, Qt::ElideRight, 177));
    setToolTip(name);
}

void MaterialsItem::enterEvent(QEvent* event)
{
    m_tool->show();
    QWidget::enterEvent(event);
}

void MaterialsItem::leaveEvent(QEvent* event)
{
    m_tool->hide();
    QWidget::leaveEvent(event);
}

} // namespace Vistrel::Gui

#include "moc_MaterialsItem.cpp"
