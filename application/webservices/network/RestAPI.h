#pragma once

// A small client of one web service: bound to the service's base address, it adds its stored
// headers to every request and answers GET and POST with the parsed JSON document, or with the
// path of a file holding a reply of another kind, and DELETE with nothing. Every operation
// returns a task of the shared HTTP layer (main thread, its error texts, "Cancelled" when
// cancelled). Held through the shared pointer that Create returns.

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel::Network {

class RestAPI {
public:
    // Writes the debug line "Created RestAPI:" with the base address.
    static std::shared_ptr<RestAPI> Create(String const& baseUrl);

    // A path holding "://" within its first six characters is a full address; any other is
    // appended to the base as it stands. With a file given, or a reply that is not
    // "application/json", the body is written to the file (or a new ".tmp" file of the
    // temporary folder, which the caller then owns) and the task resolves with its path as a
    // JSON string; a file that cannot be written rejects with "Failed to write: <path>".
    virtual Task<nlohmann::json> get(String const& path, std::filesystem::path const& file) = 0;
    // The body goes compact; a null body sends none. Text that is not UTF-8 throws here.
    virtual Task<nlohmann::json> post(String const& path, nlohmann::json const& body,
                                      std::filesystem::path const& file) = 0;
    virtual Task<void> deleteResource(String const& path) = 0;
    // For requests made afterwards.
    virtual void setHeader(String const& name, String const& value) = 0;
    virtual void clearHeaders() = 0;

protected:
    ~RestAPI() = default;
};

// The empty text gives null; any other is parsed strictly and a syntax error throws the JSON
// library's parse error.
nlohmann::json parse_json(String const& text);

} // namespace Vistrel::Network
