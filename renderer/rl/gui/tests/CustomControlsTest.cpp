// The program's own in-viewport controls used as a person uses them, through the view's mouse
// input: the resizer follows a drag of its thumb within its bounds and a double click on the
// thumb gives back its first size.

#include "rl/gui/kit/AppProviders.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/Thumb.h"
#include "rl/gui/kit/View.h"
#include "rl/gui/noesis/ResizerControl.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::rl::gui::testing {
namespace customcontrolstest {

using namespace Noesis;
using noesis::ResizerControl;

// The installation's UI documents, for the time of one test.
struct InstalledDocuments {
    InstalledDocuments()
    {
        const std::string folder = (vistrel::testing::binaryDir() / "lib" / "SystemData" / "UI").string();
        GUI::SetXamlProvider(MakePtr<NoesisApp::LocalXamlProvider>(folder.c_str()));
    }
    ~InstalledDocuments() { GUI::SetXamlProvider(nullptr); }
};

TEST(ResizerControl, DraggingTheThumbResizesWithinTheBoundsAndADoubleClickRestoresTheFirstSize)
{
    const InstalledDocuments documents;
    const Ptr<ResizerControl> resizer = MakePtr<ResizerControl>();
    resizer->SetValue(FrameworkElement::HorizontalAlignmentProperty, HorizontalAlignment::Left);
    resizer->SetValue(FrameworkElement::VerticalAlignmentProperty, VerticalAlignment::Top);
    const Ptr<Canvas> root = MakePtr<Canvas>();
    root->AddChild(resizer);
    const Ptr<View> view(new View(root));
    view->SetSize(800, 600);
    view->Update(0.0);
    ASSERT_EQ(resizer->GetLayoutRect(), (Rect{0, 0, 200, 150}));
    auto* thumb = dynamic_cast<Thumb*>(resizer->FindName("ResizerThumb"));
    ASSERT_NE(thumb, nullptr);
    const auto centre = [thumb] {
        const Rect& r = thumb->GetLayoutRect();
        return Point(r.x + r.width / 2, r.y + r.height / 2);
    };

    struct Drag {
        float dx;
        float dy;
        Size expected;
    };
    // From 200 x 150: right and far up stops at the minimum height; far out stops at the maximum
    // size; far in at the minimum size.
    const Drag drags[] = {{30, -500, {230, 50}}, {1000, 1000, {600, 400}}, {-2000, -2000, {50, 50}}};
    for (const Drag& drag : drags) {
        const Point from = centre();
        ASSERT_TRUE(view->MouseButtonDown(int(from.x), int(from.y), MouseButton::Left));
        EXPECT_TRUE(thumb->GetIsDragging());
        // In two steps: the thumb follows the first, the second is measured from there.
        view->MouseMove(int(from.x + drag.dx / 2), int(from.y + drag.dy / 2));
        view->Update(0.0);
        view->MouseMove(int(from.x + drag.dx), int(from.y + drag.dy));
        view->MouseButtonUp(int(from.x + drag.dx), int(from.y + drag.dy), MouseButton::Left);
        EXPECT_FALSE(thumb->GetIsDragging());
        view->Update(0.0);
        EXPECT_EQ(resizer->GetWidth(), drag.expected.width) << drag.dx << "," << drag.dy;
        EXPECT_EQ(resizer->GetHeight(), drag.expected.height) << drag.dx << "," << drag.dy;
        EXPECT_EQ(resizer->GetLayoutRect().width, drag.expected.width);
    }

    // A move without a press resizes nothing.
    const Size before{resizer->GetWidth(), resizer->GetHeight()};
    view->MouseMove(int(centre().x + 40), int(centre().y + 40));
    EXPECT_EQ(resizer->GetWidth(), before.width);

    const Point at = centre();
    view->MouseButtonDown(int(at.x), int(at.y), MouseButton::Left);
    view->MouseButtonUp(int(at.x), int(at.y), MouseButton::Left);
    view->MouseDoubleClick(int(at.x), int(at.y), MouseButton::Left);
    view->MouseButtonUp(int(at.x), int(at.y), MouseButton::Left);
    view->Update(0.0);
    EXPECT_EQ(resizer->GetLayoutRect(), (Rect{0, 0, 200, 150})) << "its size when it loaded";
}

} // namespace customcontrolstest
} // namespace vistrel::renderer::rl::gui::testing
