#include "panels/PathField.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Vistrel::Gui {

PathField::PathField(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_name = new QPushButton(this);
    m_name->setObjectName(QStringLiteral("fileName"));
    m_name->setFlat(true);
    // The folder picture comes from the style sheet's rule on the name.
    m_open = new QPushButton(this);
    m_open->setObjectName(QStringLiteral("fileOpenButton"));
    m_open->setFlat(true);
    m_open->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_label, 20);
    row->addWidget(m_name, 60);
    row->addWidget(m_open, 20);
    connect(m_name, &QPushButton::clicked, this, &PathField::onFileNamePressed);
    connect(m_open, &QPushButton::clicked, this, &PathField::onOpenButtonPressed);
    setFilePath(QString());
}

void PathField::setText(QString const& text)
{
    m_label->setText(text);
}

void PathField::setCompactStyle(bool compact)
{
    m_label->setVisible(!compact || !m_label->text().isEmpty());
}

void PathField::setFilePath(QString const& path)
{
    bool const changed = path != m_path;
    m_path = path;
    m_name->setText(path.isEmpty() ? tr("[None]") : QFileInfo(path).fileName());
    m_name->setToolTip(path);
    if (changed) {
        emit onFilePathChanged();
    }
}

void PathField::onOpenButtonPressed()
{
    QString const chosen = m_filter.isEmpty() ? QFileDialog::getExistingDirectory(this, m_caption, m_path)
                                              : QFileDialog::getOpenFileName(this, m_caption, m_path, m_filter);
    if (!chosen.isNull()) {
        setFilePath(chosen);
    }
}

} // namespace Vistrel::Gui

#include "moc_PathField.cpp"
