#include "windows/BatchRendering.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "windows/ButtonsFrame.h"
#include "windows/BatchRenderingItem.h"
#include "render/ScreenshotCommands.h"
#include "views/ViewManagement.h"

namespace Vistrel::Gui {

BatchRendering::BatchRendering(ViewModel::ViewManagement* vm, QWidget* parent, Renderer renderer)
    : QDialog(parent)
    , m_vm(vm)
    , m_renderer(renderer ? std::move(renderer) : Renderer(&Commands::batchScreenshots))
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    SetWindowLevel(this, WindowManager::ModalPanel);
    ApplyStyles(this, ":/Resources/vistrel.css");
    setObjectName(QStringLiteral("BatchRendering"));
    setWindowTitle(tr("Batch Rendering"));
    resize(334, 260);
    setMinimumSize(334, 260);
    setMaximumSize(334, 16777215);
    auto* top = new QVBoxLayout(this);
    top->setSpacing(0);
    top->setContentsMargins(0, 4, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget();
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget(contents);
    list->setObjectName(QStringLiteral("list"));
    list->setProperty("light", true);
    contentsLayout->addWidget(list);
    contentsLayout->addStretch(1);
    scroll->setWidget(contents);
    top->addWidget(scroll, 1);
    QHBoxLayout* buttonRow = addButtonsFrame(this, top);
    QWidget* buttons = buttonRow->parentWidget();
    m_render = new QPushButton(tr("Render Images"), buttons);
    m_render->setObjectName(QStringLiteral("render"));
    m_render->setMinimumWidth(150);
    m_render->setProperty("class", QStringLiteral("orange"));
    m_render->setDefault(true);
    buttonRow->addWidget(m_render);
    m_cancel = new QPushButton(tr("Cancel"), buttons);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    buttonRow->addWidget(m_cancel);
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setSpacing(0);
    m_listLayout->setContentsMargins(0, 0, 0, 0);

    m_menu = new QMenu(this);
    m_menu->addAction(tr("Select all in project"), this, [this] {
        m_header->setSelected(true);
        onSelectionChanged(m_header);
    });
    m_menu->addAction(tr("Select favorites in project"), this, [this] {
        for (BatchRenderingItem* row : m_rows) {
            if (row->isSelected() != row->isFavorite()) {
                row->setSelected(row->isFavorite());
            }
        }
        onSelectionChanged(nullptr);
    });
    m_header = new BatchRenderingItem(list);
    connect(m_header, &BatchRenderingItem::selectionChanged, this, &BatchRendering::onSelectionChanged);
    connect(m_header, &BatchRenderingItem::menuRequested, m_menu, [this] { m_menu->exec(QCursor::pos()); });
    m_listLayout->addWidget(m_header);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_render, &QPushButton::clicked, this, &BatchRendering::render);
}

BatchRendering::~BatchRendering() = default;

void BatchRendering::showEvent(QShowEvent* event)
{
    for (BatchRenderingItem* row : m_rows) {
        delete row;
    }
    m_rows.clear();
    if (m_vm != nullptr && m_vm->hasCurrentDocument() && m_vm->hasViews()) {
        m_header->initHeader(QString::fromStdString(m_vm->currentDocument().Name));
        m_header->setSelected(false);
        m_render->setEnabled(false);
        for (auto const& view : m_vm->currentViews()) {
            auto* row = new BatchRenderingItem(m_header->parentWidget());
            row->init(view);
            connect(row, &BatchRenderingItem::selectionChanged, this, &BatchRendering::onSelectionChanged);
            m_listLayout->addWidget(row);
            m_rows.push_back(row);
        }
    }
    QDialog::showEvent(event);
}

void BatchRendering::onSelectionChanged(BatchRenderingItem* item)
{
    if (item == m_header) {
        bool const all = m_header->isSelected();
        for (BatchRenderingItem* row : m_rows) {
            row->setSelected(all);
        }
        m_render->setEnabled(all);
        return;
    }
    std::size_t const selected =
        std::count_if(m_rows.begin(), m_rows.end(), [](BatchRenderingItem* row) { return row->isSelected(); });
    m_render->setEnabled(selected > 0);
    if (selected == m_rows.size()) {
        m_header->setSelected(true);
    } else if (selected > 0) {
        m_header->setSelectedPartially();
    } else {
        m_header->setSelected(false);
    }
}

void BatchRendering::render()
{
    accept();
    std::vector<std::string> ids;
    for (BatchRenderingItem* row : m_rows) {
        if (row->isSelected()) {
            ids.push_back(row->guid());
        }
    }
    if (!ids.empty()) {
        m_renderer(parentWidget(), ids);
    }
}

} // namespace Vistrel::Gui

#include "moc_BatchRendering.cpp"
