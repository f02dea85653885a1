#pragma once

// The record of a start: product and host versions, interface language, the machine, its
// processors and graphics devices, and whether the user allows personalised usage data.

#include <list>
#include <memory>
#include <string>

#include "stats/MachineDesc.h"
#include "usage/UserAction.h"

namespace Vistrel::ClickTracking {

class StartupUserAction : public UserAction {
public:
    // Gathers everything now, from the registered services.
    static std::shared_ptr<StartupUserAction> Create();

protected:
    ~StartupUserAction() = default;
};

class StartupUserActionImpl final : public StartupUserAction {
public:
    struct Data {
        std::string productVersion;
        std::string hostName;
        std::string hostVersion;
        std::string language;
        ComputerStats::MachineDesc machine;
        std::list<ComputerStats::CpuDesc> cpus;
        std::list<ComputerStats::GpuDesc> gpus;
        bool sendPersonalizedUsageData = false;
    };

    StartupUserActionImpl();
    ~StartupUserActionImpl() = default;

    int type() const override { return Startup; }
    void to_json(nlohmann::json& json) const override;

    Data const& data() const { return m_data; }

private:
    Data m_data;
};

} // namespace Vistrel::ClickTracking
