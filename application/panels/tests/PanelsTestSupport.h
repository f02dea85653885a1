#pragma once

// What the panels' tests share: a private folder per test case, the asset stand-in service with
// the asset client pointed at it, and waiting for tasks on the main thread's events.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AssetCatalogueStandIn.h"
#include "QtTestLoop.h"
#include "TestEnvironment.h"
#include "assets/AssetProviderImpl.h"
#include "assets/AssetService.h"
#include "network/RestAPI.h"
#include "services/DependencyManager.h"
#include "tasks/Task.h"

namespace PanelsTests {

namespace fs = std::filesystem;

// A test case's own folder below the run root, empty at the start.
inline fs::path CaseFolder()
{
    ::testing::TestInfo const* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path const folder =
        vistrel::testing::runRoot() / "panels" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs events until the task has settled; false after the bound.
template <class T>
bool Settle(Vistrel::Task<T> const& task)
{
    return Vistrel::testsupport::ProcessUntil([&task] { return !task.isPending(); });
}

// The value of a resolved task.
template <class T>
T ValueOf(Vistrel::Task<T> task)
{
    T value{};
    task.onResolve([&value](T const& resolved) { value = resolved; });
    return value;
}

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = CaseFolder();
        service = std::make_unique<Vistrel::testsupport::AssetCatalogueStandIn>(folder / "service");
        Vistrel::Assets::SetApi(Vistrel::Network::RestAPI::Create(service->origin() + "/v5/"));
        provider = std::make_shared<Vistrel::Assets::AssetProviderImpl>();
        provider->setAssetFolder(folder / "assets");
        Vistrel::DependencyManager::RegisterShared<Vistrel::Assets::AssetProvider>(provider);
    }
    void TearDown() override
    {
        Vistrel::DependencyManager::Reset();
        provider.reset();
        Vistrel::Assets::SetApi(nullptr);
    }

    // The fetched catalogue's asset of that name.
    Vistrel::Ptr<Vistrel::Assets::AssetData> asset(std::string const& name)
    {
        for (auto const& candidate : provider->getAssets()) {
            if (candidate->name == name) {
                return candidate;
            }
        }
        return {};
    }

    void fetch()
    {
        Vistrel::Task<void> const fetched = provider->fetch(Vistrel::Assets::PreferCache);
        ASSERT_TRUE(Settle(fetched));
        ASSERT_FALSE(fetched.isRejected()) << fetched.error()->what();
    }

    fs::path folder;
    std::unique_ptr<Vistrel::testsupport::AssetCatalogueStandIn> service;
    std::shared_ptr<Vistrel::Assets::AssetProviderImpl> provider;
};

} // namespace PanelsTests
