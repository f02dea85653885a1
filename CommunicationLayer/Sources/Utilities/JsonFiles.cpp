// JSON files and the JSON forms of the geometric value types.
#include "Utilities/JsonFiles.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "RegularFileRead.h"
#include "SafeFileWrite.h"
#include "base/Exception.h"
#include "json/JsonNumber.h"
#include "logging/Log.h"
#include "tasks/AsyncTask.h"

namespace Vistrel {

namespace {

// The largest JSON file read; a larger one is refused unread.
constexpr std::uint64_t MaximumJsonFileBytes = std::uint64_t(256) << 20;

// The file's text; throws std::runtime_error with the reason when it is no regular file within
// the bound (a FIFO would wait for a writer, a device never end).
std::string ReadJsonText(std::filesystem::path const& path)
{
    std::string text;
    std::string reason;
    if (!vistrel::filewriting::readRegularFile(path, MaximumJsonFileBytes, text, reason)) {
        throw std::runtime_error(reason);
    }
    return text;
}

bool Exists(std::filesystem::path const& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

} // namespace

namespace detail {

JsonFileRead ReadJsonFile(std::filesystem::path const& path)
{
    JsonFileRead read;
    if (!Exists(path)) {
        read.status = JsonFileStatus::Missing;
        return read;
    }
    try {
        read.value = Json::parse(ReadJsonText(path));
        read.status = JsonFileStatus::Loaded;
    } catch (std::exception const& error) {
        read.value = nullptr;
        read.status = JsonFileStatus::Broken;
        read.error = String(error.what());
    }
    return read;
}

void WriteJsonFile(Json const& value, std::filesystem::path const& path)
{
    // Serialise first: invalid UTF-8 throws before any file is touched. Replaced whole: a failed
    // write (a full disk) keeps the earlier file.
    std::string const text = value.dump(1, '\t', false, Json::error_handler_t::strict);
    std::string reason;
    if (!vistrel::filewriting::replaceFileContent(path, text, reason)) {
        throw std::runtime_error(Format("Could not save: {}: {}", path, reason));
    }
}

} // namespace detail

Json LoadJson(std::filesystem::path const& path)
{
    detail::JsonFileRead read = detail::ReadJsonFile(path);
    switch (read.status) {
    case detail::JsonFileStatus::Missing:
        Log::Warning("Could not load: {}", path);
        break;
    case detail::JsonFileStatus::Broken:
        Log::Error("Error loading: {}", path) << read.error;
        break;
    case detail::JsonFileStatus::Loaded:
        break;
    }
    return read.value;
}

void SaveJson(Json const& value, std::filesystem::path const& path)
{
    try {
        detail::WriteJsonFile(value, path);
    } catch (Json::type_error const&) {
        throw;
    } catch (std::exception const& error) {
        Log::Error("{}", error.what());
    }
}

Task<Json> LoadJsonAsync(std::filesystem::path const& path)
{
    return AsyncTask([path]() -> Json {
        if (!Exists(path)) {
            throw NotFound("{}", path);
        }
        return Json::parse(ReadJsonText(path));
    });
}

Task<void> SaveJsonAsync(Json const& value, std::filesystem::path const& path)
{
    return AsyncTask([value, path] { detail::WriteJsonFile(value, path); });
}

void FilterJson(Json& value, std::function<bool(Json&)> const& keep, int depth)
{
    if (!value.is_object() && !value.is_array()) {
        return;
    }
    for (auto it = value.begin(); it != value.end();) {
        if (!keep(*it)) {
            it = value.erase(it);
            continue;
        }
        if (depth != 0 && (it->is_object() || it->is_array())) {
            FilterJson(*it, keep, depth - 1);
        }
        ++it;
    }
}

namespace {

// A number (or a boolean, as 0 or 1); another kind keeps 0 and writes one error line.
double ReadJsonNumber(Json const& value, char const* name)
{
    if (value.is_number() || value.is_boolean()) {
        return jsonNumber<double>(value);
    }
    if (!value.is_null()) {
        Log::Error("Expected a number for \"{}\", found: {}", name, value.dump());
    }
    return 0.0;
}

// The key, else its upper-case form, else the element at the position. A positional read on an
// object raises the library's type error when the position is below its member count; a
// coordinate nothing supplies reads as 0.
double ReadJsonCoordinate(Json const& json, char const* lower, char const* upper, std::size_t position)
{
    if (json.is_object()) {
        if (auto it = json.find(lower); it != json.end()) {
            return ReadJsonNumber(*it, lower);
        }
        if (auto it = json.find(upper); it != json.end()) {
            return ReadJsonNumber(*it, upper);
        }
        if (position < json.size()) {
            return ReadJsonNumber(json.at(position), lower);
        }
        return 0.0;
    }
    if (json.is_array() && position < json.size()) {
        return ReadJsonNumber(json[position], lower);
    }
    return 0.0;
}

} // namespace

void to_json(Json& json, Vector3 const& value)
{
    json = Json{{"x", value.x}, {"y", value.y}, {"z", value.z}};
}

void from_json(Json const& json, Vector3& value)
{
    value.x = ReadJsonCoordinate(json, "x", "X", 0);
    value.y = ReadJsonCoordinate(json, "y", "Y", 1);
    value.z = ReadJsonCoordinate(json, "z", "Z", 2);
}

void to_json(Json& json, Vector4 const& value)
{
    json = Json{{"x", value.x}, {"y", value.y}, {"z", value.z}, {"w", value.w}};
}

void from_json(Json const& json, Vector4& value)
{
    value.x = ReadJsonCoordinate(json, "x", "X", 0);
    value.y = ReadJsonCoordinate(json, "y", "Y", 1);
    value.z = ReadJsonCoordinate(json, "z", "Z", 2);
    value.w = ReadJsonCoordinate(json, "w", "W", 3);
}

void to_json(Json& json, ViewData const& value)
{
    json = Json{{"position", value.position}, {"orientation", value.orientation}};
}

void from_json(Json const& json, ViewData& value)
{
    value.position = json.at("position").get<Vector3>();
    value.orientation = json.at("orientation").get<Vector4>();
}

} // namespace Vistrel
