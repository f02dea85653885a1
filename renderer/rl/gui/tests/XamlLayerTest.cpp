// The XAML layer on the CPU: documents read from a table of small cases (elements, attributes,
// bindings, resources, content) and bad documents refused with their line and column; nested
// panels laid out to exact rectangles; a binding that carries a view model's value to a control
// and the control's changes back, through a converter; routed clicks and capture.

#include "rl/gui/kit/BaseCommand.h"
#include "rl/gui/kit/Border.h"
#include "rl/gui/kit/ButtonBase.h"
#include "rl/gui/kit/DataTemplate.h"
#include "rl/gui/kit/Grid.h"
#include "rl/gui/kit/INotifyPropertyChanged.h"
#include "rl/gui/kit/ListBox.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/Slider.h"
#include "rl/gui/kit/Storyboard.h"
#include "rl/gui/kit/TabControl.h"
#include "rl/gui/kit/TextBlock.h"
#include "rl/gui/kit/View.h"
#include "rl/gui/kit/XamlReader.h"
#include "rl/gui/noesis/NoSizeDecorator.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>

namespace vistrel::renderer::rl::gui::testing {
namespace xamltest {

using namespace Noesis;

// Writes a document into the XAML reader's fuzz seed corpus.
void writeXamlSeed(const std::string& name, std::string_view xaml)
{
    // The stream is a temporary that flushes and closes at the end of this statement, so the seed
    // is complete on disk before the document is parsed. Binary mode keeps the line breaks as they
    // are written, and a seed of the same name from an earlier run is overwritten.
    std::ofstream(::vistrel::testing::fuzzCorpusDir("xaml_document_fuzz") / name, std::ios::binary) << xaml;
}

// A view model with one notifying float property and one read-only text.
class SampleModel : public BaseComponent, public INotifyPropertyChanged {
    NS_DECLARE_REFLECTION(SampleModel)
public:
    float getLevel() const { return m_level; }
    // Counts the call before comparing, so a write of an equal value shows up in the counter too.
    // The handlers run only on a real change, which lets a two-way binding settle instead of
    // echoing, and only after the field is stored, so a handler that reads the property gets the
    // new value.
    void setLevel(float level)
    {
        ++writes;
        if (level != m_level) {
            m_level = level;
            m_changed(this, PropertyChangedEventArgs{Symbol::IdOfStaticString("Level")});
        }
    }
    String getTitle() const { return "Menu"; }
    PropertyChangedEventHandler& PropertyChanged() override { return m_changed; }

    // Counts setter calls, not changes. The binding test relies on this to prove that filling the
    // slider from the model does not call the setter at all, not even with the same value.
    int writes = 0;

private:
    // A quarter is exact in binary, as is its product with 4, so the tests can compare the
    // converted values closely.
    float m_level = 0.25f;
    PropertyChangedEventHandler m_changed;
};

const TypeClass* SampleModel::StaticGetClassType()
{
    // Built once, on the first call. The property names are what binding paths look up, and
    // "Level" must also match the symbol raised in setLevel, or the slider would not follow the
    // model. Title is given no setter, which makes it read-only.
    static const TypeClass* type = TypeBuilder<SampleModel>("SampleModel", BaseComponent::StaticGetClassType())
                                       .Prop("Level", &SampleModel::getLevel, &SampleModel::setLevel)
                                       .Prop("Title", &SampleModel::getTitle)
                                       .Build();
    return type;
}

// Multiplies by the parameter on the way to the target and divides on the way back.
class ScaleConverter : public BaseValueConverter {
    NS_DECLARE_REFLECTION(ScaleConverter)
public:
    bool TryConvert(BaseComponent* value, const TypeClass*, BaseComponent* parameter,
                    Ptr<BaseComponent>& result) override
    {
        // With the tests' parameter of 4 a level of 0.25 becomes 1.0. The result is boxed as a
        // double.
        result = Boxing::Box(Boxing::Unbox<double>(value) * factor(parameter));
        return true;
    }
    bool TryConvertBack(BaseComponent* value, const TypeClass*, BaseComponent* parameter,
                        Ptr<BaseComponent>& result) override
    {
        // Narrowed to float because the property it is written to is one: a slider value of 3 with
        // parameter 4 goes back as 0.75f.
        result = Boxing::Box(float(Boxing::Unbox<double>(value) / factor(parameter)));
        return true;
    }

private:
    static double factor(BaseComponent* parameter)
    {
        // Whatever kind of value the parameter arrives as, it is coerced to a double before use.
        // The 1.0 is the default handed to Unbox, a factor that leaves the value unchanged in both
        // directions.
        const Ptr<BaseComponent> number = CoerceToKind(Ptr<BaseComponent>(parameter), ValueKind::Double);
        return Boxing::Unbox<double>(number, 1.0);
    }
};

const TypeClass* ScaleConverter::StaticGetClassType()
{
    // The registered name has to agree with the documents, which map the prefix t to
    // clr-namespace:Test and then write t:ScaleConverter. Changing the name or the namespace on
    // one side only makes the type unknown to the reader.
    static const TypeClass* type =
        TypeBuilder<ScaleConverter>("Test.ScaleConverter", BaseValueConverter::StaticGetClassType()).Build();
    return type;
}

TEST(XamlReader, ReadsTheDocumentsOfTheTable)
{
    struct Case {
        const char* name;
        const char* xaml;
        // Gets the root of the parsed tree. A reference cast to the wrong type throws, which fails
        // the test, while a failed ASSERT inside a check leaves only that check and the loop goes
        // on to the next document.
        std::function<void(BaseComponent&)> check;
    };
    const Case cases[] = {
        {"nested elements and attributes",
         R"(<Grid Width="100" Height="50"><StackPanel Orientation="Horizontal" Margin="1,2,3,4"><TextBlock Text="Hi"/></StackPanel></Grid>)",
         [](BaseComponent& root) {
             auto& grid = dynamic_cast<Grid&>(root);
             EXPECT_EQ(grid.GetWidth(), 100.0f);
             ASSERT_EQ(grid.GetChildrenCount(), 1u);
             auto* stack = dynamic_cast<StackPanel*>(grid.GetChild(0));
             ASSERT_NE(stack, nullptr);
             EXPECT_EQ(stack->GetValue<Orientation>(StackPanel::OrientationProperty), Orientation::Horizontal);
             // The four numbers are read in the order left, top, right, bottom.
             EXPECT_EQ(stack->GetValue<Thickness>(FrameworkElement::MarginProperty), (Thickness{1, 2, 3, 4}));
             EXPECT_EQ(dynamic_cast<TextBlock*>(stack->GetChild(0))->GetText(), "Hi");
         }},
        {"names, attached properties and text content",
         R"(<Grid xmlns:x="x"><TextBlock x:Name="label" Grid.Row="2" Grid.Column="1">Hello</TextBlock></Grid>)",
         [](BaseComponent& root) {
             auto& grid = dynamic_cast<Grid&>(root);
             FrameworkElement* label = grid.FindName("label");
             ASSERT_NE(label, nullptr);
             // Attached values are stored on the child itself and read back through the property
             // that Grid owns, so no layout is needed to see them.
             EXPECT_EQ(label->GetValue<int>(Grid::RowProperty), 2);
             EXPECT_EQ(label->GetValue<int>(Grid::ColumnProperty), 1);
             EXPECT_EQ(dynamic_cast<TextBlock*>(label)->GetText(), "Hello");
         }},
        {"resources and a converter in a binding",
         R"(<StackPanel xmlns:t="clr-namespace:Test" xmlns:x="x"><StackPanel.Resources><t:ScaleConverter x:Key="scale"/><SolidColorBrush x:Key="orange" Color="#FF8000"/></StackPanel.Resources><Slider Background="{StaticResource orange}" Value="{Binding Level, Converter={StaticResource scale}, ConverterParameter=4}"/></StackPanel>)",
         [](BaseComponent& root) {
             auto& panel = dynamic_cast<StackPanel&>(root);
             auto* slider = dynamic_cast<Slider*>(panel.GetChild(0));
             ASSERT_NE(slider, nullptr);
             // No data context is set here, so this looks at the binding as it was parsed: the
             // expression exists and its converter is already the object from the panel's
             // resources, before any value has flowed.
             const BindingExpression* expression = slider->GetBindingExpression(Slider::ValueProperty);
             ASSERT_NE(expression, nullptr);
             EXPECT_EQ(expression->GetBinding().path, "Level");
             EXPECT_NE(dynamic_cast<ScaleConverter*>(expression->GetBinding().converter.GetPtr()), nullptr);
             EXPECT_NE(slider->GetValue<SolidColorBrush*>(Control::BackgroundProperty), nullptr);
         }},
        {"grid definitions and button content",
         R"(<Grid><Grid.RowDefinitions><RowDefinition Height="Auto"/><RowDefinition Height="2*"/></Grid.RowDefinitions><Button Content="OK" Visibility="Hidden"/></Grid>)",
         [](BaseComponent& root) {
             auto& grid = dynamic_cast<Grid&>(root);
             ASSERT_EQ(grid.GetRowDefinitions().size(), 2u);
             EXPECT_EQ(grid.GetRowDefinitions()[0].unit, GridLength::Unit::Auto);
             // For a star size the value is the weight, here 2 from "2*", and not a length.
             EXPECT_EQ(grid.GetRowDefinitions()[1].value, 2.0f);
             auto* button = dynamic_cast<Button*>(grid.GetChild(0));
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->GetVisibility(), Visibility::Hidden);
             // The button's content is plain text, so its first visual child has to be a text
             // block made to show it.
             EXPECT_NE(dynamic_cast<TextBlock*>(button->GetVisualChild(0)), nullptr);
         }},
        {"an item template kept as text and made anew for each use",
         R"(<ListBox xmlns:x="x" xmlns:t="clr-namespace:Test"><ListBox.ItemTemplate><DataTemplate><StackPanel><TextBlock Text="{Binding Title}"/></StackPanel></DataTemplate></ListBox.ItemTemplate></ListBox>)",
         [](BaseComponent& root) {
             auto* itemTemplate = dynamic_cast<ListBox&>(root).GetValue<DataTemplate*>(ListBox::ItemTemplateProperty);
             ASSERT_NE(itemTemplate, nullptr);
             // Nothing of the template's content is in the list yet. Loading it builds the tree,
             // whose root is the template's single element.
             EXPECT_NE(dynamic_cast<StackPanel*>(itemTemplate->LoadContent().GetPtr()), nullptr);
         }},
        {"a template from the resources, and a fallback while the path does not resolve",
         R"(<Grid xmlns:x="x"><Grid.Resources><DataTemplate x:Key="row"><TextBlock Text="{Binding Title}"/></DataTemplate></Grid.Resources><ListBox ItemTemplate="{StaticResource row}" Visibility="{Binding Missing, FallbackValue=Collapsed}"/></Grid>)",
         [](BaseComponent& root) {
             auto* list = dynamic_cast<ListBox*>(dynamic_cast<Grid&>(root).GetChild(0));
             ASSERT_NE(list, nullptr);
             auto* itemTemplate = list->GetValue<DataTemplate*>(ListBox::ItemTemplateProperty);
             ASSERT_NE(itemTemplate, nullptr);
             // Both results are held at the same time, so the pointer comparison below is
             // meaningful: if the first were released before the second load, its address could be
             // used again.
             const Ptr<FrameworkElement> first = itemTemplate->LoadContent();
             const Ptr<FrameworkElement> second = itemTemplate->LoadContent();
             ASSERT_NE(dynamic_cast<TextBlock*>(first.GetPtr()), nullptr);
             EXPECT_NE(first.GetPtr(), second.GetPtr());
             // A loaded copy carries its own binding expression, even though no data context was
             // set.
             EXPECT_NE(first->GetBindingExpression(TextBlock::TextProperty), nullptr);
             // No data context is set, so the path finds nothing and the fallback text is turned
             // into the property's enumeration value.
             EXPECT_EQ(list->GetVisibility(), Visibility::Collapsed);
         }},
        {"a template's content names the document's resources defined before it",
         R"(<Grid xmlns:x="x"><Grid.Resources><SolidColorBrush x:Key="accent" Color="#FF8000"/></Grid.Resources><StackPanel><StackPanel.Resources><SolidColorBrush x:Key="accent" Color="#0080FF"/></StackPanel.Resources><ListBox><ListBox.ItemTemplate><DataTemplate><Border Background="{StaticResource accent}"/></DataTemplate></ListBox.ItemTemplate></ListBox></StackPanel></Grid>)",
         [](BaseComponent& root) {
             auto* panel = dynamic_cast<StackPanel*>(dynamic_cast<Grid&>(root).GetChild(0));
             ASSERT_NE(panel, nullptr);
             auto* list = dynamic_cast<ListBox*>(panel->GetChild(0));
             ASSERT_NE(list, nullptr);
             const Ptr<DataTemplate> itemTemplate(list->GetValue<DataTemplate*>(ListBox::ItemTemplateProperty));
             ASSERT_TRUE(itemTemplate);
             const Ptr<FrameworkElement> content = itemTemplate->LoadContent();
             auto* border = dynamic_cast<Border*>(content.GetPtr());
             ASSERT_NE(border, nullptr);
             auto* brush = dynamic_cast<SolidColorBrush*>(border->GetValueObject(Border::BackgroundProperty).GetPtr());
             ASSERT_NE(brush, nullptr);
             // The inner brush is #0080FF and the outer one #FF8000, so red and blue tell them
             // apart: the inner gives red 0 and blue 1, the outer the reverse. Green is 0x80 in
             // both and would prove nothing.
             EXPECT_FLOAT_EQ(brush->GetColor().r, 0.0f) << "the nearest definition";
             EXPECT_FLOAT_EQ(brush->GetColor().b, 1.0f);
         }},
    };
    // Must come before the loop, since a document that names the converter is refused as an
    // unknown type otherwise. It is taken out again after the loop.
    RegisterComponent<ScaleConverter>();
    int seed = 0;
    for (const Case& c : cases) {
        // Seeds are numbered by their place in the table, so a case inserted in the middle renames
        // the ones after it. The seed is written before parsing, so a document that fails here
        // still reaches the corpus.
        writeXamlSeed("good" + std::to_string(seed++), c.xaml);
        // The result owns the tree, and the checks only borrow it, so it has to live until the
        // check has returned.
        const XamlResult result = ParseXaml(c.xaml);
        ASSERT_TRUE(result.error.empty())
            << c.name << ": " << result.error << " at " << result.line << ":" << result.column;
        ASSERT_TRUE(result.root) << c.name;
        c.check(*result.root);
    }
    UnregisterComponent(ScaleConverter::StaticGetClassType());
}

TEST(XamlReader, RefusesBadDocumentsWithTheirLineAndColumn)
{
    struct Case {
        const char* xaml;
        // The exact message, or an empty string where any message will do and only the position is
        // checked.
        const char* error;
        // Counted from 1, so the empty document is refused at 1:1. Errors inside a template are
        // given in the position of the whole document, not counted from the template's start: Frob
        // stands at 2:15, after the fourteen characters of its DataTemplate tag.
        uint32_t line;
        // Counted from 1. A bad element is reported at its opening bracket and a bad attribute at
        // the first letter of its name: in the Colour case two spaces, "<TextBlock" and one more
        // space fill columns 1 to 13, which gives 14. A resource that is not found is reported at
        // the element instead, hence column 1 and not 7.
        uint32_t column;
    };
    const Case cases[] = {
        {"<Grid>\n  <StackPanel>\n</Grid>", "", 3, 3},
        {"<Grid>\n  <Frobnicator/>\n</Grid>", "Unknown type 'Frobnicator'", 2, 3},
        {"<Grid>\n  <TextBlock Colour=\"Red\"/>\n</Grid>", "Unknown property 'Colour' on 'TextBlock'", 2, 14},
        {"<Grid Width=\"wide\"/>", "Invalid value 'wide' for 'Width'", 1, 7},
        {"<Grid>\n <Button Visibility=\"Sometimes\"/></Grid>", "Invalid value 'Sometimes' for 'Visibility'", 2, 10},
        {"<Grid Background=\"{StaticResource missing}\"/>", "Resource 'missing' not found", 1, 1},
        {"<Border><TextBlock/><TextBlock/></Border>", "'Border' holds one element", 1, 21},
        {"<Grid><TextBlock Text=\"{Binding A, Mode=Sideways}\"/></Grid>", "Unknown binding mode 'Sideways'", 1, 18},
        // A whole number beyond the integers' range.
        {"<Grid><TextBlock Grid.Column=\"81111111111111111111111\"/></Grid>",
         "Invalid value '81111111111111111111111' for 'Grid.Column'", 1, 18},
        {"", "", 1, 1},
        {"<ListBox><ListBox.ItemTemplate>\n<DataTemplate><Frob/></DataTemplate></ListBox.ItemTemplate></ListBox>",
         "Invalid template: Unknown type 'Frob'", 2, 15},
        {"<ListBox><ListBox.ItemTemplate><DataTemplate><Border/><Border/></DataTemplate></ListBox.ItemTemplate></"
         "ListBox>",
         "A template holds one element", 1, 55},
        {"<Grid><Grid.Width>3</Grid.Width></Grid>", "Unknown property element 'Grid.Width'", 1, 7},
        {"<Grid xmlns:x=\"x\"><Grid.Resources><Storyboard x:Key=\"s\"><Border/></Storyboard></Grid.Resources></Grid>",
         "A storyboard holds animations only: 'Border'", 1, 57},
        {"<TabControl><Border/></TabControl>", "A tab control holds tab items only: 'Border'", 1, 13},
    };
    int seed = 0;
    for (const Case& c : cases) {
        writeXamlSeed("bad" + std::to_string(seed++), c.xaml);
        const XamlResult result = ParseXaml(c.xaml);
        // A refused document yields no partial tree. The loop uses EXPECT throughout, so one wrong
        // row does not hide the results of the rows after it.
        EXPECT_FALSE(result.root) << c.xaml;
        EXPECT_FALSE(result.error.empty()) << c.xaml;
        if (*c.error != '\0') {
            EXPECT_EQ(result.error, c.error) << c.xaml;
        }
        EXPECT_EQ(result.line, c.line) << c.xaml << ": " << result.error;
        EXPECT_EQ(result.column, c.column) << c.xaml << ": " << result.error;
    }
}

// Tabs: the first page shows, a press on another header shows its page instead; the hidden
// page's elements stay in the tree and keep their bindings. A list's written entries are its
// items, elements under the list's data context.
TEST(XamlReader, TabsShowOnePageAtATimeAndListsShowTheirWrittenEntries)
{
    // The raw string begins with a line break, so this also shows that white space before the root
    // element is accepted.
    const XamlResult result = ParseXaml(R"(
<StackPanel xmlns:x="x" Width="200">
  <TabControl x:Name="tabs">
    <TabItem x:Name="first" Header="One" Width="60" Height="20"><Border x:Name="page1" Height="40" Background="#FF0000"/></TabItem>
    <TabItem x:Name="second" Header="Two" Width="60" Height="20"><Border x:Name="page2" Height="40" Background="#00FF00"/></TabItem>
  </TabControl>
  <ListBox x:Name="list"><TextBlock Text="a"/><TextBlock Text="b"/></ListBox>
</StackPanel>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    // The root is borrowed from the result, which is declared first and so is destroyed after the
    // view.
    const Ptr<View> view(new View(root));
    view->SetSize(200, 200);
    // The update lays the tree out. The rectangles read below, and the hit test of the press,
    // depend on it.
    view->Update(0.0);
    auto* tabs = dynamic_cast<TabControl*>(root->FindName("tabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemsCount(), 2u);
    // An element shows only if it and all its visual parents are visible, so a page counts as
    // hidden when just a parent of it is collapsed. A name that is not found skips the loop and
    // counts as shown, so the false answer for page2 also proves that the page is in the tree.
    const auto shown = [root](const char* name) {
        for (const UIElement* e = root->FindName(name); e != nullptr; e = e->GetVisualParent()) {
            if (e->GetVisibility() != Visibility::Visible) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(shown("page1"));
    EXPECT_FALSE(shown("page2")) << "in the tree, collapsed";
    // A copy, so it keeps the header's place whatever later updates do. The first header is 60
    // wide, so the second spans 60 to 120 across and 0 to 20 down, and the press below lands at
    // (65, 5), well inside it.
    const Rect header = root->FindName("second")->GetLayoutRect();
    EXPECT_EQ(header.x, 60.0f) << "the headers stand in a row";
    view->MouseButtonDown(int(header.x + 5), int(header.y + 5), MouseButton::Left);
    view->MouseButtonUp(int(header.x + 5), int(header.y + 5), MouseButton::Left);
    // The new page needs this layout pass before its rectangle can be read; it then stands at 20,
    // the height of the headers.
    view->Update(0.0);
    EXPECT_EQ(tabs->GetSelectedIndex(), 1);
    EXPECT_FALSE(shown("page1"));
    EXPECT_TRUE(shown("page2"));
    EXPECT_EQ(root->FindName("page2")->GetLayoutRect().y, 20.0f) << "below the headers";
    auto* list = dynamic_cast<ListBox*>(root->FindName("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemsCount(), 2u);
}

TEST(XamlReader, RefusesDocumentsNestedTooDeepAlsoThroughTemplates)
{
    // Both documents close whatever they open, so depth is the one thing wrong with them. The
    // limit itself is not spelled out here; 300 levels only have to lie beyond it.
    std::string deep;
    for (int i = 0; i < 300; ++i) {
        deep += "<Border>";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "</Border>";
    }
    // Each round nests a list, its template property and a template. Template content is kept as
    // text and read separately, so the depth has to carry over into that reading, or nesting
    // through templates would get around the limit.
    std::string templates;
    for (int i = 0; i < 300; ++i) {
        templates += "<ListBox><ListBox.ItemTemplate><DataTemplate>";
    }
    for (int i = 0; i < 300; ++i) {
        templates += "</DataTemplate></ListBox.ItemTemplate></ListBox>";
    }
    int seed = 0;
    for (const std::string& document : {deep, templates}) {
        writeXamlSeed("deep" + std::to_string(seed++), document);
        const XamlResult result = ParseXaml(document);
        EXPECT_FALSE(result.root);
        // Searched for rather than compared, because an error from inside a template comes with
        // "Invalid template: " in front of it.
        EXPECT_NE(result.error.find("The document nests too deep"), std::string::npos) << result.error;
    }
}

TEST(XamlAnimation, ReadsTimesAndEasesFromStartToEnd)
{
    struct Time {
        const char* text;
        bool valid;
        double seconds;
    };
    // One to three fields, the last of them seconds: "1:02:03" is 3600 + 120 + 3 = 3723. A bare
    // "2.5" is seconds as well, unlike .NET's TimeSpan, where a bare number counts days. Empty
    // fields, a sign and a fourth field are refused.
    const Time times[] = {{"0:0:0.375", true, 0.375}, {"1:02:03", true, 3723.0}, {"2.5", true, 2.5},
                          {"0:1", true, 1.0},         {"", false, 0.0},          {"0:0:x", false, 0.0},
                          {"-1", false, 0.0},         {"1:2:3:4", false, 0.0},   {"0::1", false, 0.0}};
    for (const Time& t : times) {
        // A value no valid case expects, so a parse that reports success without storing a result
        // fails the comparison below.
        double seconds = -1.0;
        EXPECT_EQ(ParseTimeSpan(t.text, seconds), t.valid) << t.text;
        if (t.valid) {
            EXPECT_DOUBLE_EQ(seconds, t.seconds) << t.text;
        }
    }
    const XamlResult result = ParseXaml(
        R"(<Storyboard><FloatAnimation Storyboard.TargetProperty="Opacity" To="10" Duration="0:0:2" BeginTime="0:0:1"/></Storyboard>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* storyboard = dynamic_cast<Storyboard*>(result.root.GetPtr());
    ASSERT_NE(storyboard, nullptr);
    auto* animation = dynamic_cast<FloatAnimation*>(storyboard->GetChild(0));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetValue<String>(Storyboard::TargetPropertyProperty), "Opacity");
    struct Step {
        double elapsed;
        float value;
    };
    // Eased in and out: slow at both ends, half way at half the time.
    for (const Step& step :
         {Step{0.0, 2.0f}, Step{1.0, 2.0f}, Step{1.5, 3.0f}, Step{2.0, 6.0f}, Step{3.0, 10.0f}, Step{9.0, 10.0f}}) {
        // The second argument is the value to start from, as the animation names only its end.
        // With a begin time of 1 s and a duration of 2 s, an elapsed 1.5 is a quarter of the way;
        // eased, that is 2 * 0.25 * 0.25 = 0.125 of the distance from 2 to 10, so 3. Before the
        // begin time the start value stands, after 3 s the end value.
        EXPECT_FLOAT_EQ(animation->ValueAt(step.elapsed, 2.0f), step.value) << step.elapsed;
    }
    // A target in no view takes the end value at once and completes.
    const Ptr<Border> target = MakePtr<Border>();
    int completed = 0;
    // Attached before Begin, because here the completion is raised inside that call.
    storyboard->Completed() += [&completed](BaseComponent*, const RoutedEventArgs&) { ++completed; };
    // Replaces the 10 read from the document, so the check below sees an end value that is a
    // plausible opacity.
    animation->SetTo(0.5f);
    storyboard->Begin(target);
    EXPECT_FLOAT_EQ(target->GetOpacity(), 0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(storyboard->IsRunning());
}

TEST(XamlAnimation, KeyFramesPassThroughTheirValuesAndAStopGivesThePropertiesTheirOwnValuesBack)
{
    const XamlResult result =
        ParseXaml(R"(<Canvas xmlns:x="x"><Border x:Name="name" Width="10" Height="10"/></Canvas>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    auto* name = root->FindName("name");
    const Ptr<View> view(new View(root));
    view->SetSize(20, 20);
    // Sets the view's clock to 10 before the storyboard begins. The storyboard counts from there,
    // which is why the steps below are added to 10.
    view->Update(10.0);
    // The fade has no starting value of its own, so this 0.2 is where it sets out from.
    name->SetValue(UIElement::OpacityProperty, 0.2f);
    // The brush belongs to no element and is not in the tree. It is animated only because the
    // storyboard begun on the root is given it as an explicit target.
    const Ptr<SolidColorBrush> frame = MakePtr<SolidColorBrush>(Noesis::Color{0.0f, 0.0f, 1.0f, 0.5f});

    // The name fades in from where it is, holds, and is gone after 1.5 s; the frame flashes
    // orange and is let go at its end.
    const Ptr<FloatAnimationUsingKeyFrames> fade = MakePtr<FloatAnimationUsingKeyFrames>();
    fade->SetTarget(name);
    fade->SetValue(Storyboard::TargetPropertyProperty, String("Opacity"));
    fade->AddKeyFrame(0.5, 1.0f);
    // The same value as the key frame before it, which makes the hold between 0.5 s and 1 s.
    fade->AddKeyFrame(1.0, 1.0f);
    // No duration is set on the fade, so its length is the time of its last key frame, 1.5 s.
    fade->AddKeyFrame(1.5, 0.0f);
    const Ptr<ColorAnimationUsingKeyFrames> flash = MakePtr<ColorAnimationUsingKeyFrames>();
    flash->SetTarget(frame);
    flash->SetValue(Storyboard::TargetPropertyProperty, String("Color"));
    flash->SetValue(AnimationTimeline::DurationProperty, String("0:0:0.5"));
    // Stop lets the property go at the end of the duration. The fade keeps the default behaviour
    // instead and holds its last value, so the two ways of ending run side by side in one
    // storyboard.
    flash->SetValue(AnimationTimeline::FillBehaviorProperty, AnimationTimeline::FillBehavior::Stop);
    flash->AddKeyFrame(0.1, Noesis::Color{1.0f, 0.55f, 0.1f, 0.5f});
    // Ends on the brush's own colour, so the colour does not jump when the animation lets go of
    // it.
    flash->AddKeyFrame(0.5, Noesis::Color{0.0f, 0.0f, 1.0f, 0.5f});
    const Ptr<Storyboard> storyboard = MakePtr<Storyboard>();
    storyboard->AddChild(fade);
    storyboard->AddChild(flash);
    int completed = 0;
    storyboard->Completed() += [&completed](BaseComponent*, const RoutedEventArgs&) { ++completed; };
    storyboard->Begin(root);

    struct Step {
        double elapsed;
        float opacity;
        float red;
    };
    for (const Step& step : {Step{0.1, 0.36f, 1.0f}, Step{0.25, 0.6f, 0.625f}, Step{0.3, 0.68f, 0.5f},
                             Step{1.25, 0.5f, 0.0f}, Step{2.0, 0.0f, 0.0f}}) {
        // Between key frames the values run in a straight line. At 0.1 s the opacity is 0.2 + 0.8
        // * 0.1 / 0.5 = 0.36. At 0.25 s the red is 0.15 s into the 0.4 s from 1 down to 0, which
        // is 0.625. At 1.25 s the opacity is half way from 1 to 0.
        view->Update(10.0 + step.elapsed);
        EXPECT_NEAR(name->GetOpacity(), step.opacity, 1e-5f) << step.elapsed;
        EXPECT_NEAR(frame->GetColor().r, step.red, 1e-5f) << step.elapsed;
    }
    // One event for the whole storyboard, raised once its longer child has ended, and not one for
    // each child.
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(frame->GetColor().b, 1.0f) << "the frame's own colour after its end";
    EXPECT_FLOAT_EQ(name->GetOpacity(), 0.0f) << "held at the end";

    // A value set while the animation holds shows once the storyboard stops.
    name->SetValue(UIElement::OpacityProperty, 0.7f);
    // The animated value lies over the element's own value, so the 0.7 is stored but not seen.
    EXPECT_FLOAT_EQ(name->GetOpacity(), 0.0f);
    storyboard->Stop();
    // The stop uncovers what was set last, 0.7, and not the 0.2 that stood when the animation
    // began.
    EXPECT_FLOAT_EQ(name->GetOpacity(), 0.7f);
    EXPECT_FALSE(name->IsAnimated(UIElement::OpacityProperty));
}

// An element that holds its own storyboard, as the sliding panels do; says when it is gone.
class SelfAnimated : public Border {
public:
    // Keeps a reference to the caller's flag, which must therefore outlive the element.
    explicit SelfAnimated(bool& gone)
        : m_gone(gone)
    {
    }
    ~SelfAnimated() override { m_gone = true; }
    // The animation gets no target of its own; Begin supplies this element. While it runs, the
    // element owns the storyboard and the storyboard holds the element, a cycle of references that
    // only the end of the storyboard can break.
    void fadeOut()
    {
        const Ptr<FloatAnimation> fade = MakePtr<FloatAnimation>();
        fade->SetValue(Storyboard::TargetPropertyProperty, String("Opacity"));
        fade->SetValue(AnimationTimeline::DurationProperty, String("0:0:2"));
        fade->SetTo(0.0f);
        storyboard = MakePtr<Storyboard>();
        storyboard->AddChild(fade);
        storyboard->Begin(this);
    }
    Ptr<Storyboard> storyboard;

private:
    bool& m_gone;
};

TEST(XamlAnimation, AStoryboardStillRunningWhenItsViewGoesEndsAndLetsItsTargetGo)
{
    // Declared outside the block because the element's destructor writes to it when the block
    // ends.
    bool gone = false;
    {
        const Ptr<Canvas> root = MakePtr<Canvas>();
        const Ptr<SelfAnimated> panel(new SelfAnimated(gone));
        root->AddChild(panel.GetPtr());
        // Declared last, so it is destroyed first, while the fade is still running. The local
        // pointers to the panel and the canvas go after it, and then only the cycle between panel
        // and storyboard could keep the panel alive.
        const Ptr<View> view(new View(root.GetPtr()));
        view->SetSize(20, 20);
        view->Update(10.0);
        panel->fadeOut();
        // Half a second into a fade of two, so the storyboard is certain to be unfinished when the
        // view goes.
        view->Update(10.5);
        ASSERT_TRUE(panel->storyboard->IsRunning());
        EXPECT_GT(panel->GetOpacity(), 0.0f);
    }
    EXPECT_TRUE(gone) << "the running storyboard and the element holding it kept each other";
}

TEST(XamlLayout, NestedPanelsGetExactRectangles)
{
    const XamlResult result = ParseXaml(R"(
<Grid xmlns:x="x">
  <Grid.ColumnDefinitions><ColumnDefinition Width="40"/><ColumnDefinition Width="*"/><ColumnDefinition Width="3*"/></Grid.ColumnDefinitions>
  <Grid.RowDefinitions><RowDefinition Height="Auto"/><RowDefinition Height="*"/></Grid.RowDefinitions>
  <Border x:Name="corner" Height="10"/>
  <StackPanel x:Name="stack" Grid.Column="1" Grid.Row="1" Margin="2">
    <Border x:Name="first" Height="8"/>
    <Border x:Name="second" Height="5" Width="6" HorizontalAlignment="Right"/>
  </StackPanel>
  <Border x:Name="wide" Grid.Column="2" Grid.RowSpan="2" Width="20" Height="20" HorizontalAlignment="Center" VerticalAlignment="Bottom"/>
</Grid>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    const Ptr<View> view(new View(root));
    // The fixed column takes 40 of the 200, and the other 160 are shared 1 to 3, so the columns
    // start at 0, 40 and 80. The first row is as high as the corner, 10, and the second takes the
    // remaining 90. All sizes are whole numbers, so exact comparison is fine.
    view->SetSize(200, 100);
    view->Update(0.0);
    // Rectangles are in the view's coordinates, not relative to the parent: the first border
    // starts at the same (42, 12) as the stack that holds it.
    const auto rect = [root](const char* name) { return root->FindName(name)->GetLayoutRect(); };
    EXPECT_EQ(rect("corner"), (Rect{0, 0, 40, 10}));
    // Its cell is 40 by 90 at (40, 10), and the margin of 2 comes off each side.
    EXPECT_EQ(rect("stack"), (Rect{42, 12, 36, 86}));
    EXPECT_EQ(rect("first"), (Rect{42, 12, 36, 8}));
    // Aligned right in the stack's width, 42 + 36 - 6 = 72, and placed under the first border, 12
    // + 8 = 20.
    EXPECT_EQ(rect("second"), (Rect{72, 20, 6, 5}));
    // Centred in the last column, 120 wide from 80, and set at the bottom of both rows, 100 - 20.
    // It is 20 high and touches the Auto row, yet as it spans two rows it does not stretch that
    // row beyond 10.
    EXPECT_EQ(rect("wide"), (Rect{80 + 60 - 10, 80, 20, 20}));
}

TEST(XamlLayout, ANoSizeDecoratorTakesNoRoomButItsChildGetsTheRoomGiven)
{
    RegisterComponent<vistrel::renderer::rl::gui::noesis::NoSizeDecorator>();
    const XamlResult result = ParseXaml(R"(
<Grid xmlns:x="x" xmlns:v="clr-namespace:Vistrel.Ui">
  <Grid.RowDefinitions><RowDefinition Height="Auto"/><RowDefinition Height="Auto"/><RowDefinition Height="*"/></Grid.RowDefinitions>
  <v:NoSizeDecorator x:Name="hanging">
    <Border x:Name="tall" Height="30"/>
  </v:NoSizeDecorator>
  <Border x:Name="next" Grid.Row="1" Height="10"/>
</Grid>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    const Ptr<View> view(new View(root));
    view->SetSize(100, 100);
    view->Update(0.0);
    const auto rect = [root](const char* name) { return root->FindName(name)->GetLayoutRect(); };
    EXPECT_EQ(rect("hanging").height, 0.0f) << "its row takes no room";
    // Had the decorator passed on its child's height of 30, this border would start at 30.
    EXPECT_EQ(rect("next").y, 0.0f) << "the next row starts at the top";
    // The decorator asks for nothing but hands its child the full width of the grid, rather than
    // the size it asked for.
    EXPECT_EQ(rect("tall").width, 100.0f) << "the child is arranged in the room the parent gives";
}

TEST(XamlBinding, AValueTravelsBothWaysThroughAConverter)
{
    RegisterComponent<ScaleConverter>();
    const XamlResult result = ParseXaml(R"(
<StackPanel xmlns:t="clr-namespace:Test" xmlns:x="x">
  <StackPanel.Resources><t:ScaleConverter x:Key="scale"/></StackPanel.Resources>
  <Slider x:Name="slider" Maximum="4" Value="{Binding Level, Mode=TwoWay, Converter={StaticResource scale}, ConverterParameter=4}"/>
  <TextBlock x:Name="title" Text="{Binding Title}"/>
</StackPanel>)");
    // The type's name is needed only while the document is read; the converter made from it lives
    // on in the binding. Done before the first ASSERT, so that a failed parse does not leave the
    // type registered for later tests.
    UnregisterComponent(ScaleConverter::StaticGetClassType());
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    auto* slider = dynamic_cast<Slider*>(root->FindName("slider"));
    const Ptr<SampleModel> model = MakePtr<SampleModel>();
    // Before the data context arrives the slider keeps its default.
    EXPECT_EQ(slider->GetValue(), 0.0);
    // Set on the root only; the slider and the text block inherit it, and their bindings fill in
    // at once, without a view or an update.
    root->SetDataContext(model);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 1.0) << "0.25 times 4";
    EXPECT_EQ(dynamic_cast<TextBlock*>(root->FindName("title"))->GetText(), "Menu");
    EXPECT_EQ(model->writes, 0) << "updating the target writes nothing back";

    model->setLevel(0.5f);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 2.0);
    // Goes back through the converter to the model's setter, which raises its change event in
    // turn.
    slider->SetValue(3.0f);
    EXPECT_FLOAT_EQ(model->getLevel(), 0.75f) << "3 divided by 4";

    // A new data context takes over; the old one is no longer followed.
    const Ptr<SampleModel> other = MakePtr<SampleModel>();
    // The new model starts at its own 0.25, so the slider returns to 1.
    root->SetDataContext(other);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 1.0);
    // The old model is still alive here, held by its local pointer, so the slider staying put
    // shows that the binding no longer listens to it. Were it still followed, the slider would
    // read 0.4.
    model->setLevel(0.1f);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 1.0);
}

TEST(XamlInput, AClickBubblesToTheButtonAndRunsItsCommand)
{
    class CountingCommand : public BaseCommand {
    public:
        // Execute is const in the base class, so the two records it keeps have to be mutable.
        void Execute(BaseComponent* parameter) const override { last = Boxing::Unbox<String>(parameter), ++runs; }
        mutable int runs = 0;
        mutable String last;
    };
    const XamlResult result = ParseXaml(R"(
<Grid xmlns:x="x" Background="#202020">
  <Button x:Name="ok" Width="40" Height="20" HorizontalAlignment="Left" VerticalAlignment="Top" CommandParameter="go">
    <Border Background="Red" Margin="4"/>
  </Button>
</Grid>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    auto* button = dynamic_cast<Button*>(root->FindName("ok"));
    const Ptr<CountingCommand> command = MakePtr<CountingCommand>();
    button->SetValue(ButtonBase::CommandProperty, command.GetPtr());
    int clicks = 0;
    button->Click() += [&clicks](BaseComponent*, const RoutedEventArgs&) { ++clicks; };
    const Ptr<View> view(new View(root));
    view->SetSize(100, 50);
    view->Update(0.0);

    // Pressed on the inner border, released over the button: one click.
    EXPECT_TRUE(view->MouseButtonDown(10, 10, MouseButton::Left));
    // The button takes the capture although the press hit the border inside it: the button covers
    // 40 by 20, the border with its margin 4 to 36 by 4 to 16, and the event travels up from the
    // border.
    EXPECT_EQ(view->GetMouseCaptured(), button);
    EXPECT_TRUE(view->MouseButtonUp(12, 10, MouseButton::Left));
    EXPECT_EQ(view->GetMouseCaptured(), nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(command->runs, 1);
    EXPECT_EQ(command->last, "go");
    // Released outside: no click.
    view->MouseButtonDown(10, 10, MouseButton::Left);
    // The button still holds the capture from the press, so what decides against a click is the
    // position, which lies outside its 40 by 20.
    view->MouseButtonUp(90, 40, MouseButton::Left);
    EXPECT_EQ(clicks, 1);
    // The grid's background takes the press without a click; with no background nothing would.
    EXPECT_FALSE(view->MouseButtonDown(90, 40, MouseButton::Left));
    EXPECT_EQ(view->HitTest(Point(90, 40)), root);
}

TEST(XamlInput, TheWheelTurnsForTheElementUnderItsOwnPosition)
{
    const XamlResult result = ParseXaml(R"(
<StackPanel xmlns:x="x" Orientation="Horizontal">
  <Border x:Name="left" Width="50" Height="50" Background="Red"/>
  <Border x:Name="right" Width="50" Height="50" Background="Blue"/>
</StackPanel>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* root = dynamic_cast<FrameworkElement*>(result.root.GetPtr());
    auto* left = root->FindName("left");
    auto* right = root->FindName("right");
    int leftTurns = 0;
    int rightTurns = 0;
    left->MouseWheel() += [&leftTurns](UIElement*, MouseWheelEventArgs&) { ++leftTurns; };
    right->MouseWheel() += [&rightTurns](UIElement*, MouseWheelEventArgs&) { ++rightTurns; };
    const Ptr<View> view(new View(root));
    view->SetSize(100, 50);
    view->Update(0.0);

    view->MouseMove(10, 10);
    // Sets the starting state: without the left border under the pointer first, the change of
    // hover checked below would prove nothing.
    ASSERT_TRUE(left->GetIsMouseOver());
    // No move came before the wheel turned over the right one: it is now the one under the pointer.
    view->MouseWheel(80, 10, 120);
    EXPECT_EQ(rightTurns, 1);
    EXPECT_EQ(leftTurns, 0);
    EXPECT_TRUE(right->GetIsMouseOver());
    EXPECT_FALSE(left->GetIsMouseOver());
}

TEST(XamlInput, AHigherZIndexIsDrawnOverAndHitFirst)
{
    const XamlResult result = ParseXaml(R"(
<Canvas xmlns:x="x">
  <Border x:Name="under" Width="20" Height="20" Background="Red" Panel.ZIndex="1"/>
  <Border x:Name="over" Width="20" Height="20" Background="Blue"/>
  <Border x:Name="last" Canvas.Left="30" Width="20" Height="20" Background="Green"/>
</Canvas>)");
    ASSERT_TRUE(result.error.empty()) << result.error;
    auto* canvas = dynamic_cast<Canvas*>(result.root.GetPtr());
    ASSERT_NE(canvas, nullptr);
    auto* under = canvas->FindName("under");
    auto* over = canvas->FindName("over");
    auto* last = canvas->FindName("last");
    const Ptr<View> view(new View(canvas));
    view->SetSize(60, 30);
    view->Update(0.0);
    // Sorted by index, and within one index in the order of the document: over and last have 0,
    // under has 1 and so is drawn at the end.
    EXPECT_EQ(canvas->GetChildrenInDrawOrder(), (std::vector<UIElement*>{over, last, under}));
    EXPECT_EQ(view->HitTest(Point(10, 10)), under) << "the one of the higher index, though added first";
    // The hit test and the draw order below follow the new index without another update of the
    // view.
    Panel::SetZIndex(under, 0);
    EXPECT_EQ(view->HitTest(Point(10, 10)), over) << "of one index, the later one";
    EXPECT_EQ(canvas->GetChildrenInDrawOrder(), (std::vector<UIElement*>{under, over, last}));
}

} // namespace xamltest
} // namespace vistrel::renderer::rl::gui::testing
