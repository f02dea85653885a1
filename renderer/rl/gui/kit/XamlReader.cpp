/*
 * Turns XAML text into a tree of components, or fills an existing root component from it.
 * `ParseXaml` lets pugixml parse the text and hands the root element to a `Reader`, whose `create`
 * and `fill` recurse through the elements: resources first, then attributes, then children.
 * Attribute strings become boxed values in `parseValue`, while values in braces go to
 * `markupObject` or `parseBinding`. While it reads, the reader keeps the root's namespace prefixes
 * and a stack of resource dictionaries, innermost last. It reports an error by throwing a
 * `XamlFault` with a byte offset, which `ParseXaml` catches and turns into a message with line and
 * column. Template content is kept as text and read once on trial by a nested `ParseXaml`, so the
 * depth limit counts across readers.
 */
#include "rl/gui/kit/XamlReader.h"

#include "rl/gui/kit/BooleanToVisibilityConverter.h"
#include "rl/gui/kit/Border.h"
#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/ButtonBase.h"
#include "rl/gui/kit/ComboBox.h"
#include "rl/gui/kit/Control.h"
#include "rl/gui/kit/DataTemplate.h"
#include "rl/gui/kit/Grid.h"
#include "rl/gui/kit/HeaderedContentControl.h"
#include "rl/gui/kit/Image.h"
#include "rl/gui/kit/Line.h"
#include "rl/gui/kit/ListBox.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/Path.h"
#include "rl/gui/kit/ResourceDictionary.h"
#include "rl/gui/kit/ScrollViewer.h"
#include "rl/gui/kit/ScrollBar.h"
#include "rl/gui/kit/Slider.h"
#include "rl/gui/kit/Storyboard.h"
#include "rl/gui/kit/TabControl.h"
#include "rl/gui/kit/TextBlock.h"
#include "rl/gui/kit/Thumb.h"
#include "rl/gui/kit/TypeClass.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace Noesis {

namespace {

struct XamlFault {
    std::string message;
    ptrdiff_t offset;
};

using Creator = std::function<Ptr<BaseComponent>()>;

// Gives a function that makes a new T on each call. T must derive from `BaseComponent` and have a
// default constructor.
template <typename T>
Creator creatorOf()
{
    return [] { return Ptr<BaseComponent>(new T()); };
}

// Element names that need no registration, built on first use. `create` and `typeOf` ask
// `FindComponent` first, so a registered component of the same name wins. "ControlTemplate" makes
// a `DataTemplate`, so both tags take the template path in `fillElement`.
const std::map<std::string, Creator>& builtinTypes()
{
    static const std::map<std::string, Creator> types{
        {"Grid", creatorOf<Grid>()},
        {"StackPanel", creatorOf<StackPanel>()},
        {"Canvas", creatorOf<Canvas>()},
        {"Border", creatorOf<Border>()},
        {"Decorator", creatorOf<Decorator>()},
        {"TextBlock", creatorOf<TextBlock>()},
        {"Image", creatorOf<Image>()},
        {"Rectangle", creatorOf<Rectangle>()},
        {"Line", creatorOf<Line>()},
        {"ContentControl", creatorOf<ContentControl>()},
        {"UserControl", creatorOf<UserControl>()},
        {"Button", creatorOf<Button>()},
        {"ToggleButton", creatorOf<ToggleButton>()},
        {"CheckBox", creatorOf<CheckBox>()},
        {"RadioButton", creatorOf<RadioButton>()},
        {"Slider", creatorOf<Slider>()},
        {"ScrollBar", creatorOf<ScrollBar>()},
        {"SolidColorBrush", creatorOf<SolidColorBrush>()},
        {"ResourceDictionary", creatorOf<ResourceDictionary>()},
        {"ScrollViewer", creatorOf<ScrollViewer>()},
        {"ListBox", creatorOf<ListBox>()},
        {"ListBoxItem", creatorOf<ListBoxItem>()},
        {"ComboBox", creatorOf<ComboBox>()},
        {"DataTemplate", creatorOf<DataTemplate>()},
        {"Thumb", creatorOf<Thumb>()},
        {"ControlTemplate", creatorOf<DataTemplate>()},
        {"Expander", creatorOf<Expander>()},
        {"GroupBox", creatorOf<GroupBox>()},
        {"TabControl", creatorOf<TabControl>()},
        {"TabItem", creatorOf<TabItem>()},
        {"Path", creatorOf<Path>()},
        {"Storyboard", creatorOf<Storyboard>()},
        {"FloatAnimation", creatorOf<FloatAnimation>()},
        {"BooleanToVisibilityConverter", creatorOf<BooleanToVisibilityConverter>()},
    };
    return types;
}

// Names that XAML documents attach code-behind handlers to; the reader leaves them to the code.
bool isEventName(std::string_view name)
{
    // `setAttribute` consults this list last, after the properties. A name that is neither a
    // property nor listed here makes the whole document fail as "Unknown property", so a new event
    // used in a document has to be added here.
    static constexpr std::string_view events[] = {"Click",
                                                  "MouseLeftButtonDown",
                                                  "MouseLeftButtonUp",
                                                  "MouseMove",
                                                  "MouseWheel",
                                                  "MouseEnter",
                                                  "MouseLeave",
                                                  "Loaded",
                                                  "Unloaded",
                                                  "SelectionChanged",
                                                  "ValueChanged",
                                                  "Checked",
                                                  "Unchecked",
                                                  "PreviewMouseWheel",
                                                  "PreviewMouseDown",
                                                  "MouseDoubleClick",
                                                  "SizeChanged",
                                                  "DragDelta",
                                                  "Completed",
                                                  "PreviewMouseDoubleClick",
                                                  "DataContextChanged"};
    return std::find(std::begin(events), std::end(events), name) != std::end(events);
}

std::string trim(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    // The cast is needed because `std::isspace` is undefined for negative values, which the bytes
    // of non-ASCII UTF-8 text can be where `char` is signed.
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

// The parts of a markup extension's body split at top-level commas.
std::vector<std::string> splitArguments(std::string_view body)
{
    // "Path=A, Converter={StaticResource B}" gives "Path=A" and "Converter={StaticResource B}". A
    // comma inside braces does not split, so a nested extension stays in one part. `parseValue`
    // uses the same split for thickness values.
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '{') {
            ++depth;
        } else if (body[i] == '}') {
            --depth;
        } else if (body[i] == ',' && depth == 0) {
            parts.push_back(trim(body.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Nothing is added after a trailing comma, and an empty body gives no parts: "4,8," yields two
    // parts. An empty part in the middle, as in "4,,8", is kept as an empty string.
    if (start < body.size()) {
        parts.push_back(trim(body.substr(start)));
    }
    return parts;
}

// Reads a number regardless of the locale and answers false instead of throwing, so each caller
// can report the fault in its own way. `value` may have been written even when the answer is
// false.
bool parseFloat(std::string_view text, double& value)
{
    const std::string t = trim(text);
    const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be used up: "12px" stops at the "p" and is refused. The finite test is
    // needed because `from_chars` also accepts "inf" and "nan". Empty text fails through the error
    // code.
    return result.ec == std::errc() && result.ptr == t.data() + t.size() && std::isfinite(value);
}

// Reads one document and is then dropped. After a fault its depth and scope stack are left as they
// were, so a reader must not be used again.
class Reader {
public:
    // Both pointers are borrowed and must outlive the reader. The outer dictionary goes to the
    // bottom of the scope stack, so the document's own resources are searched before it.
    Reader(const char* text, const ResourceDictionary* outer)
        : m_text(text)
    {
        if (outer != nullptr) {
            m_scopes.push_back(outer);
        }
    }

    // Builds the object for the root element, or fills `existing` in place. In the second case,
    // whatever was set before a fault stays set on the component.
    Ptr<BaseComponent> load(const pugi::xml_node& root, BaseComponent* existing)
    {
        // Has to come first, because the type lookups below resolve prefixes through the maps
        // filled here.
        collectNamespaces(root);
        Ptr<BaseComponent> object;
        if (existing != nullptr) {
            const TypeClass* type = typeOf(root);
            // A component derived from the root tag's type passes: a class derived from
            // `UserControl` may be filled from a document whose root is `UserControl`. If the tag
            // names no known type, the check is skipped and the tag has no further say in the
            // object's type.
            if (type != nullptr && !existing->GetClassType()->IsDescendantOf(type)) {
                fail(root, std::string("The root element '") + root.name() + "' does not match the component");
            }
            object = Ptr<BaseComponent>(existing);
            // Only an existing root becomes the owner. Without one, as in the trial read of a
            // template, `setAttribute` accepts event attributes but connects nothing.
            m_owner = existing;
        } else {
            object = create(root);
        }
        fill(root, object);
        return object;
    }

private:
    [[noreturn]] void fail(const pugi::xml_node& node, const std::string& message)
    {
        // An element is reported at its opening '<'.
        ptrdiff_t offset = node.offset_debug();
        // pugixml's offset points at the element's name, one past the bracket: for "<Grid>" at the
        // start of the text it gives 1, reported as 0. The test for a positive offset also keeps
        // an unknown offset of -1 from indexing before the text.
        if (offset > 0 && m_text[offset - 1] == '<') {
            --offset;
        }
        throw XamlFault{message, offset};
    }
    [[noreturn]] void failAttribute(const pugi::xml_node& node, const pugi::xml_attribute& attribute,
                                    const std::string& message)
    {
        ptrdiff_t offset = node.offset_debug();
        if (offset >= 0) {
            const std::string_view text(m_text);
            // pugixml gives no offset for an attribute, so its name followed by "=" is searched
            // for from the element's name onwards. If that is not found, for instance with a space
            // before the "=", the position of the element stands.
            const size_t found = text.find(std::string(attribute.name()) + "=", size_t(offset));
            if (found != std::string_view::npos) {
                offset = ptrdiff_t(found);
            }
        }
        throw XamlFault{message, offset};
    }

    // Called for the root alone, so prefixes have to be declared there. The plain "xmlns"
    // attribute has no prefix and is not collected.
    void collectNamespaces(const pugi::xml_node& node)
    {
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string_view name = attribute.name();
            if (name.starts_with("xmlns:")) {
                std::string_view value = attribute.value();
                constexpr std::string_view clr = "clr-namespace:";
                if (value.starts_with(clr)) {
                    value.remove_prefix(clr.size());
                    // For "clr-namespace:Game.Ui;assembly=Game" the stored prefix text is
                    // "Game.Ui.", so `typeName` makes "Game.Ui.Panel" of "local:Panel". Without a
                    // ";" the find gives `npos` and the whole rest is kept.
                    value = value.substr(0, value.find(';'));
                    m_prefixes[std::string(name.substr(6))] = std::string(value) + ".";
                } else {
                    // Other namespaces, such as the one behind "x", add nothing to the name: the
                    // type is looked up by its local name.
                    m_prefixes[std::string(name.substr(6))] = "";
                }
                // The untouched declaration is kept as well, because `fillTemplate` writes it into
                // the template's text.
                m_declarations[std::string(name)] = std::string(attribute.value());
            }
        }
    }

    // The type name the element stands for: "Prefix:Name" through the prefix's namespace.
    std::string typeName(std::string_view tag) const
    {
        const size_t colon = tag.find(':');
        if (colon == std::string_view::npos) {
            return std::string(tag);
        }
        const auto it = m_prefixes.find(std::string(tag.substr(0, colon)));
        // An unknown prefix counts as an empty one, so the failure, if there is one, comes from
        // the type lookup and names the bare type.
        return (it != m_prefixes.end() ? it->second : std::string()) + std::string(tag.substr(colon + 1));
    }

    // The class behind an element's tag, or null for an unknown one. A built-in type is known here
    // only by its creator, so an instance is made just to ask for its class.
    const TypeClass* typeOf(const pugi::xml_node& node) const
    {
        const std::string name = typeName(node.name());
        if (const TypeClass* type = FindComponent(name)) {
            return type;
        }
        const auto builtin = builtinTypes().find(name);
        return builtin != builtinTypes().end() ? builtin->second()->GetClassType() : nullptr;
    }

    Ptr<BaseComponent> create(const pugi::xml_node& node)
    {
        const std::string name = typeName(node.name());
        ComponentCreator creator;
        // A component registered without a creator falls through to the built-in types, and fails
        // there if its name is not among them.
        if (FindComponent(name, &creator) != nullptr && creator) {
            return creator();
        }
        const auto builtin = builtinTypes().find(name);
        if (builtin == builtinTypes().end()) {
            fail(node, "Unknown type '" + name + "'");
        }
        return builtin->second();
    }

    // Searches from the innermost element's dictionary outwards to the one passed to `ParseXaml`,
    // so a nearer resource hides a farther one with the same key. Does not return null: a missing
    // key ends the read. Resources are added in document order, so a reference finds only what was
    // defined before it.
    BaseComponent* findResource(const pugi::xml_node& node, const std::string& key)
    {
        for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
            if (BaseComponent* found = (*it)->Find(key)) {
                return found;
            }
        }
        fail(node, "Resource '" + key + "' not found");
    }

    // Takes the body after the word "Binding". For "{Binding Name, Mode=TwoWay}" that is " Name,
    // Mode=TwoWay": the part without "=" becomes the path and the other sets the mode. An empty
    // body leaves the binding as constructed.
    Ptr<Binding> parseBinding(const pugi::xml_node& node, const pugi::xml_attribute& attribute, std::string_view body)
    {
        Ptr<Binding> binding = MakePtr<Binding>();
        for (const std::string& part : splitArguments(body)) {
            // Only the first "=" separates key from value, so a value may contain more of them.
            const size_t equals = part.find('=');
            if (equals == std::string::npos) {
                binding->path = part;
                continue;
            }
            const std::string key = trim(std::string_view(part).substr(0, equals));
            const std::string value = trim(std::string_view(part).substr(equals + 1));
            if (key == "Path") {
                binding->path = value;
            } else if (key == "Mode") {
                static const std::map<std::string, BindingMode> modes{{"Default", BindingMode::Default},
                                                                      {"TwoWay", BindingMode::TwoWay},
                                                                      {"OneWay", BindingMode::OneWay},
                                                                      {"OneTime", BindingMode::OneTime},
                                                                      {"OneWayToSource", BindingMode::OneWayToSource}};
                const auto mode = modes.find(value);
                if (mode == modes.end()) {
                    failAttribute(node, attribute, "Unknown binding mode '" + value + "'");
                }
                binding->mode = mode->second;
            } else if (key == "Converter") {
                binding->converter = markupObject(node, attribute, value);
            } else if (key == "ConverterParameter") {
                // A plain parameter stays a string, "2" included. To pass a number, the document
                // writes "{x:Int32 2}", which `markupObject` boxes as an int.
                binding->converterParameter =
                    value.starts_with("{") ? markupObject(node, attribute, value) : Boxing::Box(String(value));
            } else if (key == "ElementName") {
                binding->elementName = value;
            } else if (key == "FallbackValue") {
                binding->fallbackValue = value;
            } else {
                failAttribute(node, attribute, "Unknown binding argument '" + key + "'");
            }
        }
        return binding;
    }

    // A {StaticResource} or {x:Null} value.
    Ptr<BaseComponent> markupObject(const pugi::xml_node& node, const pugi::xml_attribute& attribute,
                                    const std::string& text)
    {
        // `setAttribute` has already checked for the braces, but the values passed on by
        // `parseBinding` have not been, so "Converter=Foo" is refused here.
        if (text.size() < 2 || text.front() != '{' || text.back() != '}') {
            failAttribute(node, attribute, "Expected a markup extension, got '" + text + "'");
        }
        const std::string body = trim(std::string_view(text).substr(1, text.size() - 2));
        if (body == "x:Null") {
            // A null result is a valid value here and not an error, since faults are thrown.
            // Callers pass it on as the property's value.
            return Ptr<BaseComponent>();
        }
        // Typed constants: {x:Int32 2}, {x:Single 0.5}, {x:Boolean True}.
        static const std::pair<std::string_view, ValueKind> constants[] = {
            {"x:Int32 ", ValueKind::Int}, {"x:Single ", ValueKind::Float}, {"x:Boolean ", ValueKind::Bool}};
        for (const auto& [prefix, kind] : constants) {
            // The prefixes end in a space, so the type name must be followed by a value: "x:Int32
            // 2" leaves "2", which `parseValue` reads as an int.
            if (body.starts_with(prefix)) {
                return parseValue(node, attribute, kind, {}, trim(std::string_view(body).substr(prefix.size())));
            }
        }
        constexpr std::string_view resource = "StaticResource";
        if (body.starts_with(resource)) {
            // The resource itself is returned and not a copy, so all references to one key share
            // the same object.
            return Ptr<BaseComponent>(findResource(node, trim(std::string_view(body).substr(resource.size()))));
        }
        failAttribute(node, attribute, "Unknown markup extension '" + body + "'");
    }

    // Turns the text into a boxed value of the given kind or throws, so the result is never null.
    // `enumNames` matters for the enum kind alone; the other callers pass an empty list.
    Ptr<BaseComponent> parseValue(const pugi::xml_node& node, const pugi::xml_attribute& attribute, ValueKind kind,
                                  const std::vector<std::string>& enumNames, const std::string& text)
    {
        // Does not return, because `failAttribute` throws. The declared return type only lets the
        // cases below write `return bad()`.
        const auto bad = [&]() -> Ptr<BaseComponent> {
            failAttribute(node, attribute, "Invalid value '" + text + "' for '" + attribute.name() + "'");
        };
        double number = 0.0;
        switch (kind) {
        case ValueKind::Bool:
            if (text == "True" || text == "true") {
                return Boxing::Box(true);
            }
            if (text == "False" || text == "false") {
                return Boxing::Box(false);
            }
            return bad();
        case ValueKind::Int:
            // Read as a double and then checked, so "2.0" and "1e3" are valid ints while "2.5" is
            // not. The range test must come before the cast, because converting a double outside
            // the range of int is undefined.
            if (!parseFloat(text, number) || number != std::floor(number)
                || number < double(std::numeric_limits<int>::min())
                || number > double(std::numeric_limits<int>::max())) {
                return bad();
            }
            return Boxing::Box(int(number));
        case ValueKind::Float:
            // "Auto" is known to this kind alone; for an int or a double it is an invalid value.
            if (text == "Auto") {
                return Boxing::Box(Auto);
            }
            if (!parseFloat(text, number)) {
                return bad();
            }
            return Boxing::Box(float(number));
        case ValueKind::Double:
            if (!parseFloat(text, number)) {
                return bad();
            }
            return Boxing::Box(number);
        case ValueKind::Enum: {
            const auto it = std::find(enumNames.begin(), enumNames.end(), text);
            if (it != enumNames.end()) {
                // The boxed value is the position in the list, so a property's names must be
                // listed in the order of its enum values, starting at 0. With the names "Left",
                // "Center", "Right", the text "Center" gives 1.
                return Boxing::Box(int(it - enumNames.begin()));
            }
            // A whole number is taken as the enum value itself. This is the only form that works
            // for properties set through `PropertyInfo`, which come here without names.
            if (parseFloat(text, number) && number == std::floor(number)) {
                return Boxing::Box(int(number));
            }
            return bad();
        }
        case ValueKind::Thickness: {
            std::vector<float> values;
            for (const std::string& part : splitArguments(text)) {
                if (!parseFloat(part, number)) {
                    return bad();
                }
                values.push_back(float(number));
            }
            // One, two or four numbers are accepted. "4" gives 4, 4, 4, 4 and "4,8" gives 4, 8, 4,
            // 8: the second pair repeats the first. Three numbers are refused.
            if (values.size() == 1) {
                return Boxing::Box(Thickness{values[0], values[0], values[0], values[0]});
            }
            if (values.size() == 2) {
                return Boxing::Box(Thickness{values[0], values[1], values[0], values[1]});
            }
            if (values.size() == 4) {
                return Boxing::Box(Thickness{values[0], values[1], values[2], values[3]});
            }
            return bad();
        }
        case ValueKind::Brush: {
            const std::optional<Color> color = ParseColor(text);
            if (!color) {
                return bad();
            }
            // Each attribute gets a brush of its own. To share one, the document defines it as a
            // resource and refers to it.
            return Ptr<BaseComponent>(new SolidColorBrush(*color));
        }
        case ValueKind::Color: {
            const std::optional<Color> color = ParseColor(text);
            if (!color) {
                return bad();
            }
            return Boxing::Box(*color);
        }
        case ValueKind::String:
        case ValueKind::Object:
            return Boxing::Box(String(text));
        }
        return bad();
    }

    // Applies one attribute, trying in this order: names to skip, dependency properties,
    // properties with a setter in the class description, event names. The first match wins, so a
    // name that is both a property and an event is set as a property.
    void setAttribute(const pugi::xml_node& node, const Ptr<BaseComponent>& object,
                      const pugi::xml_attribute& attribute)
    {
        const std::string name = attribute.name();
        const std::string text = attribute.value();
        // These are used elsewhere or mean nothing to the reader: declarations by
        // `collectNamespaces`, "x:Key" by `addResources`, and "d:" and "mc:" mark design-time
        // data. Without this test they would end as unknown properties.
        if (name == "xmlns" || name.starts_with("xmlns:") || name == "x:Class" || name == "x:Key"
            || name.starts_with("d:") || name.starts_with("mc:")) {
            return;
        }
        auto* dependency = dynamic_cast<DependencyObject*>(object.GetPtr());
        const DependencyProperty* property = nullptr;
        if (name == "x:Name") {
            property = FrameworkElement::NameProperty;
        } else if (const size_t dot = name.find('.'); dot != std::string::npos) {
            // An attached property such as "Grid.Row" is looked up by its owner type "Grid" and
            // its name "Row", whatever the type of the object being filled. A prefix on the owner
            // goes through the same namespace mapping as an element tag.
            property = DependencyProperty::FindQualified(typeName(name.substr(0, dot)), name.substr(dot + 1));
            if (property == nullptr) {
                failAttribute(node, attribute, "Unknown attached property '" + name + "'");
            }
        } else if (dependency != nullptr) {
            property = DependencyProperty::Find(object->GetClassType(), name);
        }
        // Braces around the value make it a markup extension, except when it starts with "{}":
        // such a value goes to `parseValue` as plain text.
        const bool markup = text.size() >= 2 && text.front() == '{' && text.back() == '}' && text[1] != '}';
        if (property != nullptr) {
            if (dependency == nullptr) {
                failAttribute(node, attribute, "'" + name + "' cannot be set on '" + node.name() + "'");
            }
            if (markup && trim(std::string_view(text).substr(1)).starts_with("Binding")) {
                const std::string body = trim(std::string_view(text).substr(1, text.size() - 2));
                // The 7 is the length of "Binding". Bindings are recognised for dependency
                // properties only; on a property set through `PropertyInfo` the same text reaches
                // `markupObject` and fails as an unknown extension.
                dependency->SetBinding(property, parseBinding(node, attribute, std::string_view(body).substr(7)));
            } else if (markup) {
                dependency->SetValueObject(property, markupObject(node, attribute, text));
            } else {
                dependency->SetValueObject(
                    property, parseValue(node, attribute, property->GetKind(), property->GetEnumNames(), text));
            }
            return;
        }
        // The fallback for objects or names without a dependency property. A described property
        // without a setter is passed over here.
        if (const PropertyInfo* info = object->GetClassType()->FindProperty(name); info != nullptr && info->set) {
            info->set(*object,
                      markup ? markupObject(node, attribute, text) : parseValue(node, attribute, info->kind, {}, text));
            return;
        }
        if (isEventName(name)) {
            // The component whose document this is connects its code-behind handlers.
            if (auto* owner = dynamic_cast<FrameworkElement*>(m_owner)) {
                owner->ConnectEvent(object.GetPtr(), name.c_str(), text.c_str());
            }
            return;
        }
        failAttribute(node, attribute, "Unknown property '" + name + "' on '" + node.name() + "'");
    }

    // Reads each child element as a keyed entry. An entry is created and filled before it is
    // added, so it cannot refer to itself, but once the dictionary is in scope it can refer to the
    // entries above it.
    void addResources(const pugi::xml_node& holder, ResourceDictionary& dictionary)
    {
        for (const pugi::xml_node& child : holder.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            const pugi::xml_attribute key = child.attribute("x:Key");
            if (!key) {
                fail(child, std::string("A resource needs an x:Key: '") + child.name() + "'");
            }
            Ptr<BaseComponent> value = create(child);
            fill(child, value);
            dictionary.Add(key.value(), value);
        }
    }

    // Appends one length per child element, in document order, so the position of a definition is
    // its row or column index. Other elements fail the document.
    void setGridDefinitions(const pugi::xml_node& holder, Grid& grid, bool rows)
    {
        std::vector<GridLength>& definitions = rows ? grid.GetRowDefinitions() : grid.GetColumnDefinitions();
        const char* expected = rows ? "RowDefinition" : "ColumnDefinition";
        const char* attributeName = rows ? "Height" : "Width";
        for (const pugi::xml_node& child : holder.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (std::string_view(child.name()) != expected) {
                fail(child, std::string("Expected ") + expected + ", got '" + child.name() + "'");
            }
            const pugi::xml_attribute size = child.attribute(attributeName);
            // A definition without a size gets the default `GridLength`. Only a size that is
            // present can be invalid, so the attribute reported below always exists.
            const std::optional<GridLength> length = size ? GridLength::Parse(size.value()) : GridLength{};
            if (!length) {
                failAttribute(child, size, std::string("Invalid grid length '") + size.value() + "'");
            }
            definitions.push_back(*length);
        }
    }

    // Hands a finished child to its parent in the way the parent's type wants it. The casts are
    // tried from top to bottom and the first match wins, so an object that fits several branches
    // takes the earliest; keep the more specific types above the general ones.
    void addContent(const pugi::xml_node& node, const Ptr<BaseComponent>& object, const Ptr<BaseComponent>& child,
                    const pugi::xml_node& childNode)
    {
        if (auto* tabs = dynamic_cast<TabControl*>(object.GetPtr())) {
            auto* item = dynamic_cast<TabItem*>(child.GetPtr());
            if (item == nullptr) {
                fail(childNode, std::string("A tab control holds tab items only: '") + childNode.name() + "'");
            }
            tabs->AddItem(item);
        } else if (auto* panel = dynamic_cast<Panel*>(object.GetPtr())) {
            auto* element = dynamic_cast<UIElement*>(child.GetPtr());
            if (element == nullptr) {
                fail(childNode, std::string("A panel holds elements only: '") + childNode.name() + "'");
            }
            panel->AddChild(element);
        } else if (auto* decorator = dynamic_cast<Decorator*>(object.GetPtr())) {
            auto* element = dynamic_cast<UIElement*>(child.GetPtr());
            // The existing child is checked so that a second element is an error and does not
            // silently replace the first.
            if (element == nullptr || decorator->GetChild() != nullptr) {
                fail(childNode, std::string("'") + node.name() + "' holds one element");
            }
            decorator->SetChild(element);
        } else if (auto* headered = dynamic_cast<HeaderedContentControl*>(object.GetPtr())) {
            if (headered->GetValueObject(HeaderedContentControl::ContentProperty) != nullptr) {
                fail(childNode, std::string("'") + node.name() + "' holds one content");
            }
            headered->SetValueObject(HeaderedContentControl::ContentProperty, child);
        } else if (auto* list = dynamic_cast<ListBox*>(object.GetPtr())) {
            list->AddItem(child);
        } else if (auto* storyboard = dynamic_cast<Storyboard*>(object.GetPtr())) {
            auto* animation = dynamic_cast<AnimationTimeline*>(child.GetPtr());
            if (animation == nullptr) {
                fail(childNode, std::string("A storyboard holds animations only: '") + childNode.name() + "'");
            }
            storyboard->AddChild(Ptr<AnimationTimeline>(animation));
        } else if (auto* content = dynamic_cast<ContentControl*>(object.GetPtr())) {
            // Attributes are applied before children, so this also catches an element that has
            // both a Content attribute and a child element.
            if (content->GetContent() != nullptr) {
                fail(childNode, std::string("'") + node.name() + "' holds one content");
            }
            content->SetContent(child);
        } else {
            fail(childNode, std::string("'") + node.name() + "' takes no content");
        }
    }

    // A template keeps its one element as text, with its document's namespace declarations; the
    // text is read once here so that a bad template fails with its document.
    void fillTemplate(const pugi::xml_node& node, DataTemplate& dataTemplate)
    {
        pugi::xml_node content;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() == pugi::node_element) {
                if (content) {
                    fail(child, "A template holds one element");
                }
                content = child;
            } else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                       && !trim(child.value()).empty()) {
                fail(node, "A template takes no text");
            }
        }
        // An empty template is allowed: it keeps no text and no resources.
        if (!content) {
            return;
        }
        pugi::xml_document piece;
        pugi::xml_node root = piece.append_copy(content);
        // The copied element is now the root of its own document, where `collectNamespaces` looks
        // for prefixes. The declarations must therefore move along, or prefixed types inside the
        // template would not resolve. One that the element already carries is kept.
        for (const auto& [name, value] : m_declarations) {
            if (!root.attribute(name.c_str())) {
                root.append_attribute(name.c_str()) = value.c_str();
            }
        }
        std::ostringstream text;
        piece.save(text, "", pugi::format_raw | pugi::format_no_declaration);
        // Templates inside templates are read by nested readers: their depth counts as well.
        if (s_nestedTemplates + m_depth > MaxDepth) {
            fail(content, "The document nests too deep");
        }
        // The template's {StaticResource} references see the resources defined before it, as
        // they were when it was read.
        Ptr<ResourceDictionary> visible;
        // Dictionaries are merged from the outermost scope to the innermost. If all are empty,
        // `visible` stays null and the nested reader starts without an outer scope.
        for (const ResourceDictionary* scope : m_scopes) {
            if (scope->Count() > 0) {
                if (!visible) {
                    visible = MakePtr<ResourceDictionary>();
                }
                visible->AddAll(*scope);
            }
        }
        // With a template at depth 3, the nested reader starts from 3 and its root counts as level
        // 4. The same amount is taken off after the call, which is reached for a bad template too,
        // because `ParseXaml` returns a `XamlFault` as an error text.
        s_nestedTemplates += m_depth;
        const XamlResult check = ParseXaml(text.str(), nullptr, visible.GetPtr());
        s_nestedTemplates -= m_depth;
        if (!check.error.empty()) {
            // The inner line and column refer to the serialized piece and would mislead, so only
            // the message is kept and the position is that of the content element in this
            // document.
            fail(content, "Invalid template: " + check.error);
        }
        if (dynamic_cast<FrameworkElement*>(check.root.GetPtr()) == nullptr) {
            fail(content, std::string("A template's content must be an element: '") + content.name() + "'");
        }
        dataTemplate.SetXaml(text.str());
        dataTemplate.SetResources(visible);
    }

    // "Type.Property" holding one object: the object becomes the property's value.
    void setPropertyElement(const pugi::xml_node& holder, const Ptr<BaseComponent>& object, const std::string& member)
    {
        auto* dependency = dynamic_cast<DependencyObject*>(object.GetPtr());
        const DependencyProperty* property =
            dependency != nullptr ? DependencyProperty::Find(object->GetClassType(), member) : nullptr;
        // Only properties of the object kind can be written as an element; numbers, enums, brushes
        // and the like have to be attributes.
        if (property == nullptr || property->GetKind() != ValueKind::Object) {
            fail(holder, std::string("Unknown property element '") + holder.name() + "'");
        }
        pugi::xml_node only;
        for (const pugi::xml_node& child : holder.children()) {
            if (child.type() == pugi::node_element) {
                if (only) {
                    fail(child, std::string("'") + holder.name() + "' holds one object");
                }
                only = child;
            }
        }
        if (!only) {
            fail(holder, std::string("'") + holder.name() + "' holds no object");
        }
        Ptr<BaseComponent> value = create(only);
        fill(only, value);
        dependency->SetValueObject(property, value);
    }

    // Wraps `fillElement` with the depth count. Every nested object passes through here, which
    // bounds the recursion: level 256 is still read, level 257 fails.
    void fill(const pugi::xml_node& node, const Ptr<BaseComponent>& object)
    {
        if (++m_depth + s_nestedTemplates > MaxDepth) {
            fail(node, "The document nests too deep");
        }
        fillElement(node, object);
        --m_depth;
    }

    void fillElement(const pugi::xml_node& node, const Ptr<BaseComponent>& object)
    {
        // A template's child is not created as an object of this tree. Its own attributes are
        // applied and its content goes to `fillTemplate` as text.
        if (auto* dataTemplate = dynamic_cast<DataTemplate*>(object.GetPtr())) {
            for (const pugi::xml_attribute& attribute : node.attributes()) {
                setAttribute(node, object, attribute);
            }
            fillTemplate(node, *dataTemplate);
            return;
        }
        auto* element = dynamic_cast<FrameworkElement*>(object.GetPtr());
        auto* dictionary = dynamic_cast<ResourceDictionary*>(object.GetPtr());
        const std::string tag = node.name();
        // Resources first: the element's own attributes may name them.
        bool pushed = false;
        for (const pugi::xml_node& child : node.children()) {
            const std::string childTag = child.name();
            // ".Resources" has 10 characters, so the length test demands a type name in front of
            // the dot.
            if (child.type() == pugi::node_element && childTag.size() > 10 && childTag.ends_with(".Resources")) {
                if (element == nullptr) {
                    fail(child, "Only elements hold resources");
                }
                if (!pushed) {
                    // The scope is pushed before the entries are read, so later entries find
                    // earlier ones. The flag keeps a second Resources child from pushing the same
                    // dictionary again, which would unbalance the single pop at the end.
                    m_scopes.push_back(element->GetResources());
                    pushed = true;
                }
                addResources(child, *element->GetResources());
            }
        }
        // An element without a Resources child is pushed as well, so that entries its dictionary
        // may already hold are found by its attributes and children.
        if (!pushed && element != nullptr) {
            m_scopes.push_back(element->GetResources());
            pushed = true;
        }
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            setAttribute(node, object, attribute);
        }
        if (dictionary != nullptr) {
            // A dictionary's children are all keyed entries, so the handling of text, property
            // elements and content below does not apply to it.
            addResources(node, *dictionary);
        } else {
            for (const pugi::xml_node& child : node.children()) {
                const std::string childTag = child.name();
                if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                    const std::string text = trim(child.value());
                    if (auto* block = dynamic_cast<TextBlock*>(object.GetPtr())) {
                        block->SetText(text);
                    } else if (auto* content = dynamic_cast<ContentControl*>(object.GetPtr())) {
                        content->SetContent(Boxing::Box(text));
                    } else if (!text.empty()) {
                        fail(node, "'" + tag + "' takes no text");
                    }
                    continue;
                }
                if (child.type() != pugi::node_element) {
                    continue;
                }
                const size_t dot = childTag.find('.');
                if (dot != std::string::npos) {
                    const std::string member = childTag.substr(dot + 1);
                    // Already read in the first pass, before the attributes.
                    if (member == "Resources") {
                        continue;
                    }
                    auto* grid = dynamic_cast<Grid*>(object.GetPtr());
                    if (grid != nullptr && (member == "RowDefinitions" || member == "ColumnDefinitions")) {
                        setGridDefinitions(child, *grid, member == "RowDefinitions");
                        continue;
                    }
                    setPropertyElement(child, object, member);
                    continue;
                }
                Ptr<BaseComponent> value = create(child);
                // The child is filled before it is added, so its attributes, attached ones such as
                // "Grid.Row" included, are set by the time the parent receives it.
                fill(child, value);
                addContent(node, object, value, child);
            }
        }
        // The scope ends with the element: siblings and parents do not see its resources.
        if (pushed) {
            m_scopes.pop_back();
        }
    }

    static constexpr int MaxDepth = 256;
    // The depth of the documents around the one being read (render thread).
    static inline int s_nestedTemplates = 0;

    const char* m_text;
    int m_depth = 0;
    // The existing root being filled, or null when the root was created. Borrowed: `load` holds a
    // reference to it for as long as it reads.
    BaseComponent* m_owner = nullptr;
    std::map<std::string, std::string> m_prefixes;
    std::map<std::string, std::string> m_declarations;
    // Resource dictionaries in scope, outermost first. They are not owned: each belongs to an
    // element still being filled or to the caller of `ParseXaml`.
    std::vector<const ResourceDictionary*> m_scopes;
};

void lineAndColumn(std::string_view text, ptrdiff_t offset, uint32_t& line, uint32_t& column)
{
    line = 1;
    column = 1;
    // A negative offset becomes 0 and one past the end becomes the text's length, so every offset
    // gives a valid position.
    const size_t end = offset < 0 ? 0 : std::min(size_t(offset), text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

} // namespace

// Returns either a root or an error text with its position; the caller tells them apart by whether
// `error` is empty. Both XML errors and a `XamlFault` are reported this way. It is also called
// from within a read, by `fillTemplate`.
XamlResult ParseXaml(std::string_view text, BaseComponent* existingRoot, const ResourceDictionary* outer)
{
    XamlResult result;
    // The reader needs text that ends in a zero, which a `string_view` does not promise. The copy
    // must outlive the reader, which keeps only a pointer, and the offsets in faults are resolved
    // against it.
    const std::string copy(text);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(copy.data(), copy.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        result.error = parsed.description();
        lineAndColumn(copy, parsed.offset, result.line, result.column);
        return result;
    }
    const pugi::xml_node root = document.document_element();
    if (!root) {
        result.error = "The document has no root element";
        result.line = 1;
        result.column = 1;
        return result;
    }
    try {
        Reader reader(copy.c_str(), outer);
        result.root = reader.load(root, existingRoot);
    } catch (const XamlFault& fault) {
        result.root.Reset();
        result.error = fault.message;
        lineAndColumn(copy, fault.offset, result.line, result.column);
    }
    return result;
}

} // namespace Noesis
