#include "logging/Console.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "Utilities/Environment.h"
#include "logging/Logging.h"

namespace Vistrel::App {

Console::Console()
{
    QEvent::registerEventType(FlushEventType);
    setObjectName(QStringLiteral("DebugConsole"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* path = new QLineEdit(QString::fromStdString(Dependency<Environment>()->logPath().string()), this);
    path->setReadOnly(true);
    layout->addWidget(path);
    auto* row = new QHBoxLayout();
    m_logToConsole = new QCheckBox(tr("Log messages to console"), this);
    m_logToConsole->setChecked(true);
    connect(m_logToConsole, &QCheckBox::toggled, this, [this](bool on) { m_enabled = on; });
    row->addWidget(m_logToConsole);
    row->addStretch();
    auto* clear = new QPushButton(tr("Clear"), this);
    row->addWidget(clear);
    layout->addLayout(row);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    layout->addWidget(m_text);
    connect(clear, &QPushButton::clicked, m_text, &QPlainTextEdit::clear);
    resize(800, 600);
    QSettings settings;
    settings.beginGroup(QStringLiteral("Console"));
    move(settings.value(QStringLiteral("pos"), QPoint(100, 100)).toPoint());
    // Lines written before the console existed come first.
    QString const earlier = Logging::instance().takePending();
    if (!earlier.isEmpty()) {
        std::lock_guard guard(m_mutex);
        m_pending = earlier;
    }
}

Console::~Console()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Console"));
    settings.setValue(QStringLiteral("pos"), pos());
}

bool Console::isLogEnabled(QtMsgType type) const
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        return true;
    }
    return m_enabled;
}

void Console::print(QString const& text, QtMsgType type)
{
    if (!isLogEnabled(type)) {
        return;
    }
    std::lock_guard guard(m_mutex);
    m_pending += text;
    if (!m_flushPosted) {
        m_flushPosted = true;
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(FlushEventType)), Qt::LowEventPriority);
    }
}

void Console::flush()
{
    QString text;
    {
        std::lock_guard guard(m_mutex);
        text.swap(m_pending);
        m_flushPosted = false;
    }
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    if (!text.isEmpty()) {
        m_text->appendPlainText(text);
    }
}

QString Console::text() const
{
    return m_text->toPlainText();
}

bool Console::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(FlushEventType)) {
        flush();
        return true;
    }
    return QDialog::event(event);
}

QString Console::logoutDateTime()
{
    static QString const stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd_hh-mm-ss"));
    return stamp;
}

} // namespace Vistrel::App

#include "moc_Console.cpp"
