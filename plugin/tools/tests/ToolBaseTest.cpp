// The host tool made of actions: a click starts the first action whose handle it hits, input goes
// to the active action only, every action draws around the tool, and an action's Finished event
// ends it.
#include "ToolBase.h"
#include "TopView.h"

#include "ExportTestSupport.h"
#include "RubyTestSupport.h"

#include "rubyimpl/Sketchup.h"

#include <gtest/gtest.h>

namespace ToolBaseTests {

using namespace Vistrel;
using namespace Vistrel::Sketchup;
using namespace Vistrel::Sketchup::Plugin::Tools;
using namespace Vistrel::Sketchup::Plugin::Tools::ToolActions;

// An action with a handle at one screen point that records what reaches it.
class RecordingAction final : public ToolAction {
public:
    RecordingAction(std::string actionName, glm::dvec3 handle, std::vector<std::string>& journal)
        : name(std::move(actionName))
        , at(handle)
        , log(journal)
    {
    }
    bool IsActionApplicable(const ViewMouseInteraction& interaction) override
    {
        return std::abs(interaction.x - at.x) <= 5 && std::abs(interaction.y - at.y) <= 5;
    }
    void Reset(const ViewMouseInteraction&) override { log.push_back(name + " reset"); }
    void OnMouseMove(const ViewMouseInteraction& i) override
    {
        log.push_back(name + " move " + std::to_string(i.x));
        OnDataChanged();
    }
    void OnLeftButtonDown(const ViewMouseInteraction&) override
    {
        log.push_back(name + " click");
        OnFinished();
    }
    void DrawBeforeGeometry(SketchupApi::IView&) override { log.push_back(name + " under"); }
    void Draw(SketchupApi::IView&) override { log.push_back(name + " over"); }

    std::string name;
    glm::dvec3 at;
    std::vector<std::string>& log;
};

class RecordingTool final : public ToolBase {
public:
    RecordingTool(SketchupApi::ISketchup& host, ILogger& logger, std::vector<std::string>& journal)
        : ToolBase(host, logger)
        , log(journal)
    {
        actions = {std::make_shared<RecordingAction>("first", glm::dvec3(10, 10, 0), journal),
                   std::make_shared<RecordingAction>("second", glm::dvec3(12, 10, 0), journal)};
    }

protected:
    void DrawCore(SketchupApi::IView&) override { log.push_back("tool"); }
    void SetInProgress(bool inProgress) override { log.push_back(inProgress ? "in progress" : "done"); }
    void SendModelChanges() override { log.push_back("changed"); }
    void OnLeftButtonDownFallback(int, int x, int, SketchupApi::IView&) override
    {
        log.push_back("fallback " + std::to_string(x));
    }

private:
    std::vector<std::string>& log;
};

TEST(ToolBase, ClicksStartTheFirstHitActionAndFinishingEndsIt)
{
    SketchupApi::RubyImpl::Sketchup host;
    Sketchup::Testing::Eval("$tooled = Sketchup.new_model('Tooled', '')");
    ExportTesting::RecordingLogger logger;
    std::vector<std::string> log;
    RecordingTool tool(host, logger, log);
    ToolTesting::TopView view;

    tool.OnMouseMove(0, 10, 10, view);
    EXPECT_TRUE(log.empty()) << "no hover feedback without an active action";
    tool.OnLeftButtonDown(0, 11, 10, view);
    EXPECT_EQ((std::vector<std::string>{"in progress", "first reset", "first move 11", "changed"}), log)
        << "both handles are hit: the earlier action starts";
    EXPECT_EQ(tool.Actions()[0], tool.ActiveAction());
    EXPECT_TRUE(tool.Actions()[0]->isActive);

    log.clear();
    tool.Draw(view);
    EXPECT_EQ((std::vector<std::string>{"first under", "second under", "tool", "first over", "second over"}), log);

    log.clear();
    tool.OnLeftButtonDown(0, 80, 80, view);
    EXPECT_EQ((std::vector<std::string>{"first click", "done"}), log) << "the click goes to the active action";
    EXPECT_FALSE(tool.ActiveAction());
    EXPECT_FALSE(tool.Actions()[0]->isActive);

    log.clear();
    tool.OnLeftButtonDown(0, 80, 80, view);
    EXPECT_EQ((std::vector<std::string>{"fallback 80"}), log) << "a click beside every handle";
    EXPECT_FALSE(tool.GetExtents()) << "no extents without an action or geometry";
    Sketchup::Testing::Eval("$tooled.close");
}

} // namespace ToolBaseTests
