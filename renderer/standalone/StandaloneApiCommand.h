#pragma once

// The queued standalone export: runs the export with its parameters on the render thread.

#include "standalone/StandaloneParams.h"

#include "system/Command.h"

namespace vistrel::renderer::standalone {

class StandaloneApiCommand : public system::Command {
public:
    explicit StandaloneApiCommand(StandaloneParams params)
        : m_params(std::move(params))
    {
    }
    ~StandaloneApiCommand() override;
    void executeSync() override;

private:
    StandaloneParams m_params;
};

} // namespace vistrel::renderer::standalone
