/*
 * Accepts text that QString::toFloat converts whole in the C locale, so "12.5" passes and "1,250"
 * stays Intermediate.
 */
#include "Validator.h"

#include "Value.h"

Validator::Validator(Vistrel::Value* owner)
    : QValidator(owner)
    , m_owner(owner)
{
}

QValidator::State Validator::validate(QString& input, int&) const
{
    bool ok = false;
    input.toFloat(&ok);
    return ok ? Acceptable : Intermediate;
}

void Validator::fixup(QString& input) const
{
    input = m_owner->valueToText(m_owner->value());
}
