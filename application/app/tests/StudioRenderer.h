#pragma once

// The studio's renderer in the test process, built as the application builds it (not yet drawing
// into a window), with `folder` under the run's root as the working folder: the renderer writes
// some files (the variable dump) there, and tests of one program run side by side.
#include <QString>

#include <filesystem>
#include <memory>
#include <string>

#include "TestEnvironment.h"
#include "Vistrel.h"
#include "render/VistrelApiInitializer.h"

namespace Vistrel::testing {

inline std::shared_ptr<IVistrel> studioRendererIn(std::string const& folder)
{
    std::filesystem::path const working = ::vistrel::testing::runRoot() / folder;
    std::filesystem::create_directories(working);
    std::filesystem::current_path(working);
    QString const root =
        QString::fromStdString((::vistrel::testing::binaryDir() / "VistrelStudio.app" / "Contents").string() + "/");
    return VistrelApiInitializer::Initialize(root, [] {});
}

} // namespace Vistrel::testing
