#pragma once

// JSON documents on disk, synchronously or on a worker thread, a recursive filter, and the JSON
// forms of the geometric value types. It also hands on the checked read of numbers
// (jsonNumber<T>), which the plug-in reaches only through the link library.

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "json/JsonNumber.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "math/ViewData.h"
#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel {

using Json = nlohmann::json;

// Null when nothing could be read: a missing file gives the warning "Could not load: {}", a
// broken one the error "Error loading: {}" with the parser's text.
Json LoadJson(std::filesystem::path const& path);

// Tab-indented, non-ASCII unescaped, written beside the old file and renamed over it. A failed
// write is logged ("Could not save: {}"); text that is not valid UTF-8 throws the library's
// type error and leaves the old file as it was.
void SaveJson(Json const& value, std::filesystem::path const& path);

// On a worker thread; settled on the main thread. A missing file rejects with NotFound (the
// path), a broken one with the parser's exception.
Task<Json> LoadJsonAsync(std::filesystem::path const& path);

// The value is copied first. Rejected when serialising or writing fails.
Task<void> SaveJsonAsync(Json const& value, std::filesystem::path const& path);

// Removes the members or elements for which keep answers false (keep may change them), and
// filters kept objects and arrays again down to the given depth (0: the top level only, -1:
// every level).
void FilterJson(Json& value, std::function<bool(Json&)> const& keep, int depth);

void to_json(Json& json, Vector3 const& value);
void from_json(Json const& json, Vector3& value);
void to_json(Json& json, Vector4 const& value);
void from_json(Json const& json, Vector4& value);
void to_json(Json& json, ViewData const& value);
void from_json(Json const& json, ViewData& value);

namespace detail {

enum class JsonFileStatus {
    Loaded,
    Missing,
    Broken,
};

struct JsonFileRead {
    JsonFileStatus status = JsonFileStatus::Missing;
    Json value;
    String error;
};

// Reads and parses a file without logging.
JsonFileRead ReadJsonFile(std::filesystem::path const& path);

// Writes a temporary file beside the target, flushes it to disk and renames it over the target;
// throws std::runtime_error (or the JSON type error) and leaves the target untouched on failure.
void WriteJsonFile(Json const& value, std::filesystem::path const& path);

} // namespace detail

} // namespace Vistrel
