#pragma once

// A document of the host as the views panel knows it: one model file.

#include <string>

namespace Vistrel::Cad::Documents {

class ICadDocument {
public:
    virtual ~ICadDocument() = default;
    virtual std::string GetId() const = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetFilePath() const = 0;
};

} // namespace Vistrel::Cad::Documents
