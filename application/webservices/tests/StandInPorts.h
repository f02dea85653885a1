#pragma once

// The listening sockets that the test main opened for the stand-in service (see
// WebServicesTestMain.cpp): one per local service (web bundles, update data, panoramas,
// feedback, assets, internal assets, in the order of their ports), then the one of every other
// host.

#include <cstdlib>
#include <string>
#include <vector>

namespace Vistrel::testsupport {

constexpr int LocalServiceCount = 6;

inline std::vector<int> StandInDescriptors()
{
    std::vector<int> descriptors;
    char const* text = std::getenv("VISTREL_STANDIN_DESCRIPTORS");
    std::string const list = text != nullptr ? text : "";
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t const end = list.find(',', start);
        descriptors.push_back(std::stoi(list.substr(start, end - start)));
        start = end == std::string::npos ? list.size() : end + 1;
    }
    return descriptors;
}

} // namespace Vistrel::testsupport
