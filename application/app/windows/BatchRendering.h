#pragma once

// The batch rendering dialog: the saved views of the host's current document under a header
// row with the document's name, chosen one by one, all at once or by their favourite marks;
// "Render Images" hands the chosen views, in list order, to the batch capture. The rows are
// built again from the views model each time the dialog is shown. Main thread.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QPushButton;
class QVBoxLayout;

namespace Vistrel::ViewModel {
class ViewManagement;
}

namespace Vistrel::Gui {

class BatchRenderingItem;

class BatchRendering : public QDialog {
    Q_OBJECT
public:
    using Renderer = std::function<void(QWidget* parent, std::vector<std::string> const& viewIds)>;

    // The renderer is the batch capture that asks for the folder.
    BatchRendering(ViewModel::ViewManagement* vm, QWidget* parent, Renderer renderer = {});
    ~BatchRendering() override;

    ViewModel::ViewManagement* vm() const noexcept { return m_vm; }
    BatchRenderingItem* header() const noexcept { return m_header; }
    std::vector<BatchRenderingItem*> const& rows() const noexcept { return m_rows; }
    QPushButton* renderButton() const noexcept { return m_render; }
    QMenu* menu() const noexcept { return m_menu; }

public slots:
    void onSelectionChanged(Vistrel::Gui::BatchRenderingItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    ViewModel::ViewManagement* m_vm;
    Renderer m_renderer;
    BatchRenderingItem* m_header;
    std::vector<BatchRenderingItem*> m_rows;
    QVBoxLayout* m_listLayout;
    QMenu* m_menu;
    QPushButton* m_render;
    QPushButton* m_cancel;
};

} // namespace Vistrel::Gui
