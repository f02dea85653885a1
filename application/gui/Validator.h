#pragma once

// The number field's validator: a whole number text is Acceptable, anything else Intermediate
// (no keystroke is refused); fix-up puts the owning value's text back.

#include <QValidator>

namespace Vistrel {
class Value;
}

class Validator : public QValidator {
public:
    explicit Validator(Vistrel::Value* owner);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    Vistrel::Value* m_owner;
};
