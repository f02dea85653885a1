#pragma once

// The host document of one scene observer: the model's name and file path. Its id on the link is
// the text of its address, stable while the observer lives.

#include "scenes/ICadDocument.h"

#include <cstdio>

namespace Vistrel::Sketchup::Plugin::Observers {

class SketchupDocument final : public Cad::Documents::ICadDocument {
public:
    SketchupDocument(std::string name, std::string filePath)
        : Name(std::move(name))
        , FilePath(std::move(filePath))
    {
        char text[32];
        snprintf(text, sizeof text, "%p", static_cast<const void*>(this));
        m_id = text;
    }

    std::string GetId() const override { return m_id; }
    std::string GetName() const override { return Name; }
    std::string GetFilePath() const override { return FilePath; }

    std::string Name;
    std::string FilePath;

private:
    std::string m_id;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
