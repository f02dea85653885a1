#pragma once

// The materials editor panel as the materials view model drives it (View::MaterialsPanel); the
// view model works on its own copy of the plug-in's state until one is bound. Main thread.

#include <string>
#include <vector>

#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/Listing/MaterialEntryId.h"

namespace Vistrel::ViewModel {
class Materials;
}

namespace Vistrel::Gui {

class IMaterialsView {
public:
    virtual void clear() = 0;
    virtual void setList(std::vector<Materials::Listing::MaterialEntry> const& entries) = 0;
    virtual void select(Materials::Listing::MaterialEntryId const& id) = 0;
    // Shows the view model's selected data (ViewModel::Materials::data) for editing in place.
    virtual void bind(ViewModel::Materials* model) = 0;
    // Asks the user whether the named material may be overwritten by an import; true for yes.
    virtual bool overwriteRequest(std::string const& name) = 0;

protected:
    ~IMaterialsView() = default;
};

} // namespace Vistrel::Gui
