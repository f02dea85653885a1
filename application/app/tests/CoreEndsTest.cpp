// The application's core as it ends: the progress window it registered goes with it, while the
// application still runs, so that no later progress finds a window of an ended core.
#include <gtest/gtest.h>

#include "core/VistrelCore.h"
#include "services/DependencyManager.h"
#include "tasks/ProgressMonitor.h"

#include <memory>
#include <optional>

using namespace Vistrel;

TEST(CoreEnds, TheProgressMonitorItRegisteredIsDeregistered)
{
    DependencyManager::Deregister<ProgressMonitor>();
    {
        auto const core = std::make_shared<VistrelCore>(std::nullopt, false, true);
        ASSERT_NE(DependencyManager::Find<ProgressMonitor>(), nullptr) << "the core shows progress in its window";
    }
    EXPECT_EQ(DependencyManager::Find<ProgressMonitor>(), nullptr);
}
