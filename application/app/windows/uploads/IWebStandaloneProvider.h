#pragma once

// What both web export providers (signed-in account, anonymous online) offer. A provider holds
// the list it fetched last; refresh() replaces it, resolves and then fires `changed`; a failed
// refresh leaves it. add() reports progress from 0 to 1 while the archive goes out and refreshes
// after a success; remove() deletes and refreshes; allItems() answers from the held list, or
// refreshes first when there is none. Main thread: the requests settle there.

#include <list>
#include <optional>

#include "windows/uploads/WebStandaloneData.h"
#include "tasks/Event.h"
#include "tasks/Task.h"
#include "webexport/UploadData.h"

namespace Vistrel::WebStandalone {

class IWebStandaloneProvider {
public:
    virtual Task<void> refresh() = 0;
    virtual Task<Client::UploadResult> add(Client::UploadPackageData package) = 0;
    virtual Task<void> remove(WebStandaloneData const& entry) = 0;
    virtual Task<std::list<WebStandaloneData>> allItems() = 0;

    Event<> changed;

protected:
    ~IWebStandaloneProvider() = default;

    // allItems() over the held list: a copy of it, after a refresh when there is none.
    Task<std::list<WebStandaloneData>> heldOrRefreshed();

    std::optional<std::list<WebStandaloneData>> m_items;
};

} // namespace Vistrel::WebStandalone
