#pragma once

// The materials editor panel as the materials view model drives it: the panel's edits go to the
// view model, the view model's list, selection and data come back to the panel. Made by the
// application core on the first request to open the materials window; lives as long as the
// core. Main thread.

#include <memory>

#include "views/IMaterialsView.h"

namespace Vistrel::Gui {
class MaterialsView;
}

namespace Vistrel::View {

class MaterialsPanel final : public Gui::IMaterialsView {
public:
    // Binds itself to the view model, which must outlive it.
    explicit MaterialsPanel(ViewModel::Materials& model);
    ~MaterialsPanel();

    Gui::MaterialsView& window() const noexcept { return *m_window; }

    void clear() override;
    void setList(std::vector<Materials::Listing::MaterialEntry> const& entries) override;
    void select(Materials::Listing::MaterialEntryId const& id) override;
    void bind(ViewModel::Materials* model) override;
    bool overwriteRequest(std::string const& name) override;

private:
    ViewModel::Materials& m_model;
    std::unique_ptr<Gui::MaterialsView> m_window;
};

} // namespace Vistrel::View
