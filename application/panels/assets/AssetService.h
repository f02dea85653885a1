#pragma once

// The asset web service as the catalogue and the assets reach it: one REST client for the
// process, on the default address of the asset endpoint; none when that is missing or one of the
// build's placeholder hosts, so that every request rejects at once with "No API".

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "tasks/Task.h"
#include "text/String.h"

namespace Vistrel::Network {
class RestAPI;
}

namespace Vistrel::Assets {

// Created on first use and kept until the process ends; null without a configured host.
std::shared_ptr<Network::RestAPI> GetApi();
// Replaces the client (null: none, so that every request rejects with "No API"); for programs
// and tests that serve the catalogue from elsewhere.
void SetApi(std::shared_ptr<Network::RestAPI> api);

// A request path is appended to the client's base; a full address is used as it is. With a
// download path, the reply body is written there and the task resolves with the path.
Task<nlohmann::json> Get(String const& url, std::filesystem::path const& downloadPath = {});
Task<nlohmann::json> Post(String const& url, nlohmann::json const& body,
                          std::filesystem::path const& downloadPath = {});

} // namespace Vistrel::Assets
