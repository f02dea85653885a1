#include "render/ScreenshotCommands.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "gui/Dialogs.h"
#include "settings/Settings.h"
#include "tasks/CancelException.h"
#include "tasks/Dispatch.h"
#include "views/ViewManagement.h"
#include "windows/uploads/PanoramaProvider.h"
#include "Utilities/Path.h"
#include "Vistrel.h"
#include "api/Api.h"
#include "services/Dependency.h"
#include "tasks/ProgressMonitor.h"
#include "text/Format.h"
#include "text/StringFunctions.h"
#include "text/Translate.h"

namespace Vistrel::Commands {

namespace {

String timeStamp()
{
    return FormatTime(std::time(nullptr), "%Y-%m-%d_%H-%M-%S", true);
}

// A view's name as part of a file name: path separators and control characters would put the file
// elsewhere or make it unnamable, so they become "_".
std::string fileNamePart(std::string name)
{
    for (char& c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    return name;
}

// The image types a still is written as: the name a person reads, the file patterns and the
// suffix a name without one gets.
struct StillType {
    char const* name;
    char const* patterns;
    char const* suffix;
};
StillType const StillTypes[] = {{"PNG image", "*.png", "png"},
                                {"JPEG image", "*.jpg *.jpeg", "jpg"},
                                {"OpenEXR image (high dynamic range)", "*.exr", "exr"},
                                {"Targa image", "*.tga", "tga"}};

QString filterOf(StillType const& type)
{
    return QString::fromStdString(std::string(tr(type.name))) + QStringLiteral(" (")
           + QString::fromLatin1(type.patterns) + QLatin1Char(')');
}

// Asks where the still is saved, starting at `proposed`: the types a still is written as are
// offered, the one of the proposed name chosen; choosing another type gives the name its suffix.
// Empty when the person cancels.
std::filesystem::path askForStillFile(QWidget* parent, std::filesystem::path const& proposed)
{
    QFileDialog dialog(parent, QString::fromStdString(tr("Save Screenshot")),
                       QString::fromStdString(proposed.string()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (StillType const& type : StillTypes) {
        filters << filterOf(type);
    }
    dialog.setNameFilters(filters);
    std::string const suffix = proposed.extension().string().substr(proposed.has_extension() ? 1 : 0);
    StillType const* chosen = &StillTypes[0];
    for (StillType const& type : StillTypes) {
        if (suffix == type.suffix) {
            chosen = &type;
        }
    }
    dialog.selectNameFilter(filterOf(*chosen));
    dialog.setDefaultSuffix(QString::fromLatin1(chosen->suffix));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](QString const& filter) {
        for (StillType const& type : StillTypes) {
            if (filter != filterOf(type)) {
                continue;
            }
            dialog.setDefaultSuffix(QString::fromLatin1(type.suffix));
            QStringList const selected = dialog.selectedFiles();
            if (!selected.isEmpty()) {
                QFileInfo const file(selected.front());
                dialog.selectFile(file.completeBaseName() + QLatin1Char('.') + QString::fromLatin1(type.suffix));
            }
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return std::filesystem::u8path(dialog.selectedFiles().front().toStdString());
}

// The longest file name the file systems take, in bytes.
constexpr std::size_t LongestFileName = 255;

// prefix + the view's name + suffix, the name cut (at a whole character) where the whole would not
// fit in a file name: a long view name still gets its picture, under the start of its name.
std::string fittingFileName(std::string const& prefix, std::string const& name, std::string const& suffix)
{
    std::string part = fileNamePart(name);
    std::size_t const room =
        prefix.size() + suffix.size() < LongestFileName ? LongestFileName - prefix.size() - suffix.size() : 0;
    if (part.size() > room) {
        std::size_t cut = room;
        // Back over UTF-8 continuation bytes to the start of the character that does not fit.
        while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        part.resize(cut);
    }
    return prefix + part + suffix;
}

// What a batch moves and gives back: the renderer's camera, projection and sun, and the views
// model's current preset (by identifier, which is how presets are applied).
struct VisualState {
    std::optional<ViewManagement::CameraPose> pose;
    std::optional<ViewManagement::Camera> camera;
    std::optional<ViewManagement::SunPosition> sun;
    std::string presetId;
};

class Batch {
public:
    // Files are named prefix + view name + suffix in the folder.
    Batch(std::filesystem::path folder, std::string prefix, std::string suffix, std::vector<std::string> viewIds,
          std::shared_ptr<Progress> progress)
        : m_folder(std::move(folder))
        , m_prefix(std::move(prefix))
        , m_suffix(std::move(suffix))
        , m_ids(std::move(viewIds))
        , m_progress(std::move(progress))
        , m_views(Dependency<ViewModel::ViewManagement>())
    {
        if (ViewModel::IVisualHandler* visual = m_views->handleVisual()) {
            m_saved.pose = visual->getCameraPose();
            m_saved.camera = visual->getCameraProjection();
            m_saved.sun = visual->getSunPosition();
        }
        if (m_views->hasCurrentPreset()) {
            m_saved.presetId = m_views->currentPreset().id;
        }
    }

    // Moves the renderer to view i and, once the main thread has passed once more, captures it.
    Task<void> captureView(std::size_t i)
    {
        throwIfCancelled();
        ViewManagement::View const view = m_views->view(m_ids[i]);
        double const count = static_cast<double>(m_ids.size());
        m_progress->setText(view.Name);
        m_progress->setProgress((static_cast<double>(i) + 0.0001) / count);
        if (view.VisualPresetId) {
            m_views->syncPreset(*view.VisualPresetId);
        }
        if (ViewModel::IVisualHandler* visual = m_views->handleVisual()) {
            visual->setSunPosition(view.VisualParams.sunPosition);
            visual->setCameraProjection(view.VisualParams.camera);
            visual->setCameraPose(view.CameraPose, false);
        }
        m_current = view.Name;
        String const file((m_folder / fittingFileName(m_prefix, view.Name, m_suffix)).string());
        return DispatchTask().then([this, i, count, file] {
            throwIfCancelled();
            showViewBeforeCapture();
            m_capture = Api::CaptureScreenshot(file);
            std::shared_ptr<Progress> const progress = m_progress;
            m_capture.onProgress([progress, i, count](double share) {
                progress->setProgress((static_cast<double>(i) + share) / count);
            });
            return m_capture.then([](String const&) {});
        });
    }

    void cancel()
    {
        m_cancelled = true;
        if (m_capture.isPending()) {
            m_capture.cancel();
        }
    }

    void restore()
    {
        m_progress->complete();
        if (!m_saved.presetId.empty()) {
            m_views->syncPreset(m_saved.presetId);
        }
        if (ViewModel::IVisualHandler* visual = m_views->handleVisual()) {
            if (m_saved.sun) {
                visual->setSunPosition(*m_saved.sun);
            }
            if (m_saved.camera) {
                visual->setCameraProjection(*m_saved.camera);
            }
            if (m_saved.pose) {
                visual->setCameraPose(*m_saved.pose, false);
            }
        }
    }

    std::size_t size() const noexcept { return m_ids.size(); }
    // The name of the view being rendered; empty before the first.
    std::string const& current() const noexcept { return m_current; }

private:
    // The renderer takes a new camera at the end of a frame and holds its camera while a capture
    // runs: a capture started at once would show the view before. The camera goes out now (a
    // capture before may have held it back) and the capture waits until two frames have ended,
    // the first one ending after the change arrived and the second showing it.
    static void showViewBeforeCapture()
    {
        if (!Api::IsReady()) {
            return;
        }
        Api::Flush(false);
        Api::CheckNoThrow("Vistrel_WaitForNumFramesRendered", Vistrel_WaitForNumFramesRendered, std::size_t(2));
    }

    void throwIfCancelled() const
    {
        if (m_cancelled) {
            throw CancelException("Cancelled");
        }
    }

    std::filesystem::path m_folder;
    std::string m_prefix;
    std::string m_suffix;
    std::vector<std::string> m_ids;
    std::shared_ptr<Progress> m_progress;
    Dependency<ViewModel::ViewManagement> m_views;
    VisualState m_saved;
    Task<String> m_capture;
    std::string m_current;
    bool m_cancelled = false;
};

} // namespace

std::filesystem::path stillsFolder()
{
    std::string const folder = Dependency<Settings::Settings>()->ScreenshotAutoFolder.get();
    return folder.empty() ? Path::UserPictures() : std::filesystem::u8path(folder);
}

std::string stampedFileName(std::string const& prefix, std::string const& name, std::string const& suffix)
{
    std::string const stamp = std::string(timeStamp()) + suffix;
    return name.empty() ? prefix + stamp : fittingFileName(prefix, name, "_" + stamp);
}

Task<void> batchScreenshotsInto(std::filesystem::path const& folder, std::vector<std::string> const& viewIds)
{
    Settings::Settings const& settings = *Dependency<Settings::Settings>();
    String const extension(settings.ScreenshotDefaultExtension.get());
    std::string const base = Format("Vistrel_{}", timeStamp());
    std::shared_ptr<Progress> const progress = Dependency<ProgressMonitor>()->add(tr("Exporting Images..."));
    auto const batch = std::make_shared<Batch>(folder, base + "_", "." + std::string(extension), viewIds, progress);
    Task<void> chain = DispatchTask();
    for (std::size_t i = 0; i < batch->size(); ++i) {
        chain = chain.then([batch, i] { return batch->captureView(i); });
    }
    Task<void> const end = chain;
    // The progress record outlives the batch (its monitor keeps it) and the batch holds the record,
    // so the record's cancel request refers to the batch and its chain weakly; the chain holds
    // the batch until it ends, and nothing holds it after.
    auto const cancel = [weakBatch = std::weak_ptr<Batch>(batch), weakEnd = end.weak()] {
        if (std::shared_ptr<Batch> const held = weakBatch.lock()) {
            held->cancel();
        }
        if (std::optional<Task<void>> const chainEnd = weakEnd.lock()) {
            chainEnd->cancel();
        }
    };
    progress->cancelled(cancel);
    // The batch's outcome, once the visual state is back.
    Task<void> result;
    result.onCancel(cancel);
    chain.onFinish([batch, weakEnd = end.weak(), result] {
        batch->restore();
        std::optional<Task<void>> const ended = weakEnd.lock();
        if (ended && ended->isResolved()) {
            result.resolve();
        } else if (ended && ended->error() != nullptr) {
            // The person waits for pictures: a render that failed says which and why, and that
            // the rest of the batch was not rendered.
            std::string const view = batch->current().empty() ? std::string(tr("the first view")) : batch->current();
            Gui::ShowWarningWithoutWaiting(
                Format(tr("Batch rendering stopped at \"{}\": {}"), view, std::string(ended->error()->what())));
            result.reject(*ended->error());
        } else {
            result.reject(CancelException("Cancelled"));
        }
    });
    // A failure is told to the person above; the chain's own rejection needs no other reader.
    chain.onReject([](std::exception const&) {});
    return result;
}

void batchScreenshots(QWidget* parent, std::vector<std::string> const& viewIds)
{
    QString const chosen = QFileDialog::getExistingDirectory(
        parent, QString::fromStdString(tr("Select output directory")), QString::fromStdString(stillsFolder().string()));
    if (chosen.isEmpty()) {
        return;
    }
    // How the batch ended the person sees: its pictures, or the message of a render that failed.
    batchScreenshotsInto(std::filesystem::u8path(chosen.toStdString()), viewIds).onReject([](std::exception const&) {});
}

void singleScreenshot(QWidget* parent)
{
    Settings::Settings const& settings = *Dependency<Settings::Settings>();
    String const extension(settings.ScreenshotDefaultExtension.get());
    std::filesystem::path file = stillsFolder() / std::string(Format("Vistrel_{}.{}", timeStamp(), extension));
    if (!settings.ScreenshotAutoFileNameEnabled.get()) {
        file = askForStillFile(parent, file);
    }
    if (file.empty()) {
        return;
    }
    Task<String> capture = Api::CaptureScreenshot(String(file.string()));
    std::shared_ptr<Progress> progress = Dependency<ProgressMonitor>()->add(capture, tr("Save Screenshot"));
    progress->setText(tr("Capturing..."));
    // The person is told where the still was kept, on the loop's next turn (not from inside the
    // task that settles).
    capture.onResolve([](String const& written) {
        String const told = Format(tr("The screenshot is saved as {}."), Panorama::PlaceOf(written));
        QTimer::singleShot(0, QCoreApplication::instance(), [told] { Gui::ShowInformation(told); });
    });
}

} // namespace Vistrel::Commands
