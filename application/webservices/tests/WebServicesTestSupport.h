#pragma once

// What the web services' tests share: the stand-in service with the endpoint selection of the
// test main (local), a wait on the event loop, and the seed corpus of the reply readers.

#include <fstream>
#include <string>

#include "MakerServiceStandIn.h"
#include "QtTestLoop.h"
#include "TestEnvironment.h"
#include "Utilities/Environment.h"

namespace Vistrel::testsupport {

// Selects the local endpoints (the stand-in) for the test, whatever an earlier test chose.
inline void UseLocalEndpoints()
{
    Dependency<Environment>()->endpoints = Environment::Local;
}

// Writes a seed of the reply readers' fuzz target.
inline void WriteReplySeed(std::string const& name, std::string const& bytes)
{
    std::ofstream(vistrel::testing::fuzzCorpusDir("web_reply_fuzz") / name, std::ios::binary) << bytes;
}

} // namespace Vistrel::testsupport
