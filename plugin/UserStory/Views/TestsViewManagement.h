#pragma once

// How the plug-in reports changes of the host's scenes to the application's views panel: a
// scene added and selected, renamed, switched to parallel projection, moved, given another sun
// and erased. Each scenario begins with the scene "Test View" added (after the empty model's
// start-up where no earlier scenario has checked it) and erases it again when it passes, waiting
// for the plug-in's report of the erased scene. The plug-in finds renamed scenes and changed suns
// on a timer of its own: those expectations wait for it.

#include "Include/Shared/DateTimeOffset.h"
#include "Startup/TestStartup.h"

namespace Vistrel::ViewManagement {

class TestViewCreate : public virtual Startup::TestLoadEmpty {
public:
    explicit TestViewCreate(bool flagSet);
    void clearState() override;
    std::string testCategoryName() const override { return "ViewManagement"; }
    std::string testName() const override { return "TestViewCreate"; }

protected:
    // The derived scenarios build their start-up part with the flag cleared.
    struct Derived {};
    TestViewCreate(bool flagSet, Derived);
    // A step acting on the active model's selected scene; without a model or a selected scene it
    // fails with a kept message.
    template <class Action>
    Step onSelectedPage(Action action);

private:
    void queueCreate();
};

class TestViewDeleteActive : public TestViewCreate {
public:
    explicit TestViewDeleteActive(bool flagSet);
    void clearState() override { cleared = true; }
    std::string testName() const override { return "TestViewDelete"; }
};

class TestViewRename : public TestViewCreate {
public:
    explicit TestViewRename(bool flagSet);
    std::string testName() const override { return "TestViewRename"; }
};

class TestViewCameraMode : public TestViewCreate {
public:
    explicit TestViewCameraMode(bool flagSet);
    std::string testName() const override { return "TestViewCameraMode"; }
};

class TestViewCameraLocation : public TestViewCreate {
public:
    explicit TestViewCameraLocation(bool flagSet);
    std::string testName() const override { return "TestViewCameraLocation"; }
};

class TestViewShadow : public TestViewCreate {
public:
    explicit TestViewShadow(bool flagSet);
    std::string testName() const override { return "TestViewShadow"; }
    // 1 September 2017, 12:00 local standard time, offset 0.
    DateTimeOffset getDefaultDate() const;
};

} // namespace Vistrel::ViewManagement
