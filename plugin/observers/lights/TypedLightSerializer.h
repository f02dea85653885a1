#pragma once

// The serializer of one light kind: the root element "SketchupLight" with the XML Schema
// namespaces and "xsi:type" naming the kind, then "Luminosity" and the kind's own elements,
// written by the writer and read by the reader given at construction.

#include "lights/LightNumberText.h"
#include "lights/LightSerializer.h"

#include <pugixml.hpp>

#include <functional>
#include <sstream>

namespace Vistrel::Sketchup::Plugin::Export {

template <class Kind>
class TypedLightSerializer final : public LightSerializer {
public:
    // Adds one child element with its text.
    using AddElement = std::function<void(const char* name, const std::string& text)>;
    // The text of a child element; empty when it is missing.
    using ElementText = std::function<std::string(const char* name)>;
    using Writer = std::function<void(const Kind& light, const AddElement& add)>;
    using Reader = std::function<void(const ElementText& text, Kind& light)>;

    TypedLightSerializer(std::string kindName, Writer writer, Reader reader)
        : m_kindName(std::move(kindName))
        , m_writer(std::move(writer))
        , m_reader(std::move(reader))
    {
    }

    std::string Serialize(std::shared_ptr<SketchupLight> light) const override
    {
        const auto& typed = static_cast<const Kind&>(*light);
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("SketchupLight");
        root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
        root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
        root.append_attribute("xsi:type") = m_kindName.c_str();
        const AddElement add = [&root](const char* name, const std::string& text) {
            root.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
        };
        add("Luminosity", LightNumberText::ToString(typed.Luminosity));
        m_writer(typed, add);
        std::ostringstream stream;
        document.save(stream, "  ", pugi::format_indent, pugi::encoding_auto);
        return stream.str();
    }

    std::shared_ptr<SketchupLight> Deserialize(const pugi::xml_node& root) const override
    {
        auto light = std::make_shared<Kind>();
        const ElementText text = [&root](const char* name) { return std::string(root.child(name).text().get()); };
        LightNumberText::Read(text("Luminosity"), light->Luminosity);
        m_reader(text, *light);
        return light;
    }

private:
    std::string m_kindName;
    Writer m_writer;
    Reader m_reader;
};

} // namespace Vistrel::Sketchup::Plugin::Export
