#pragma once

// The host as one open model's collaborators see it: its active model is always this model, the
// timers and page-transition observers registered through it are removed when it goes, and a
// timer that fires after the model's window was closed calls nothing. Main thread only.

#include "api/IModel.h"
#include "api/ISketchup.h"

#include <memory>
#include <set>

namespace Vistrel::Sketchup::Plugin::Observers {

class ModelSketchup final : public SketchupApi::ISketchup {
public:
    ModelSketchup(SketchupApi::ISketchup& host, std::shared_ptr<SketchupApi::IModel> model);
    // Removes every recorded page-transition observer, then stops every recorded timer.
    ~ModelSketchup();
    ModelSketchup(const ModelSketchup&) = delete;
    ModelSketchup& operator=(const ModelSketchup&) = delete;

    std::shared_ptr<SketchupApi::IModel> ActiveModel() const override { return m_model; }
    std::string Version() const override { return m_host.Version(); }
    // Application observers belong to the plug-in, not to one model.
    void AddObserver(SketchupApi::IAppObserver&) override;
    void AddObserver(SketchupApi::ICommonObserver&) override;
    int AddFrameChangeObserver(SketchupApi::IFrameChangeObserver& observer) override;
    void RemoveFrameChangeObserver(int number) override;
    void SetStatusText(const std::string& text) override { m_host.SetStatusText(text); }
    void SetVcbText(const std::string& label, const std::string& value) override { m_host.SetVcbText(label, value); }
    std::string FormatLength(double length) override { return m_host.FormatLength(length); }
    int RegisterTimer(const std::function<void()>& callback, double seconds, bool repeat) override;
    void StopTimer(int number) override;
    int GetConstant(const std::string& name) override { return m_host.GetConstant(name); }
    // A model does not quit the host.
    void Quit() override {}

    const std::set<int>& Timers() const { return m_timers; }
    const std::set<int>& FrameChangeObservers() const { return m_frameObservers; }

private:
    SketchupApi::ISketchup& m_host;
    std::shared_ptr<SketchupApi::IModel> m_model;
    std::set<int> m_frameObservers;
    std::set<int> m_timers;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
