#pragma once

// The toolbar's web export: the renderer exports the world as a web bundle into the temporary
// folder "Standalone", a worker thread packs the folder into "model.zip", the user is asked
// before an archive above the recommended size goes out, the web export service uploads it with
// a progress entry, and the view link opens in the desktop's browser. Every failure ends in one
// error box with the same text; a declined question ends the run silently. Main thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/IVistrelInstance.h"
#include "windows/uploads/Command.h"
#include "windows/uploads/IVistrelView.h"
#include "windows/uploads/ProcessProvider.h"

class QWidget;

namespace Vistrel::Sketchup::Plugin::Commands {

class StandaloneWebExportCommand : public Vistrel::Commands::Command {
public:
    class Executor : public Vistrel::Commands::CommandExecutor {
    public:
        Executor(QWidget* parent, RendererApi::IVistrelInstance* instance, IVistrelView* view);
        void Execute() override;

        // True without asking up to the recommended limit (500000000 bytes).
        bool confirmUploadSize(int sizeInBytes);
        bool isLoggedIn() const;
        // Packs the folder's tree (regular files, no symbolic links) into "model.zip" inside it,
        // names relative to it; the archive's bytes.
        std::vector<unsigned char> createZipFromDirectory(std::string directory);

        // The packing step of a run: the archive's path.
        static std::filesystem::path PackFolder(std::filesystem::path const& folder);

    private:
        void upload(std::filesystem::path const& archive);

        Execution::ProcessProvider m_processes;
        IVistrelView* m_view;
        float m_megabyteFactor = 0.000001f;
        std::int32_t m_recommendedUploadLimit = 500000000;
    };

    StandaloneWebExportCommand(QWidget* parent, RendererApi::IVistrelInstance* instance, IVistrelView* view);
    void SetAvailability() {}
};

} // namespace Vistrel::Sketchup::Plugin::Commands
