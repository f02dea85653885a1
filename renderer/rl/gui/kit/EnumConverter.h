#pragma once

// The converter of an enumeration: a value (boxed as its number) to its name, and a name back
// to the value (boxed as its number). Its type is named "Converter<" the enumeration's name ">".
// An enumeration gives its name and the names of its values, in the order of their numbers from
// 0, by a specialisation of `EnumNames`.

#include "rl/gui/kit/IValueConverter.h"
#include "rl/gui/kit/TypeClass.h"

#include <string>
#include <vector>

namespace Noesis {

// template <> struct EnumNames<E> { static constexpr const char* Type = "E";
//                                   static std::vector<std::string> Values(); };
template <typename T>
struct EnumNames;

class BaseEnumConverter : public BaseValueConverter {
    NS_DECLARE_REFLECTION(BaseEnumConverter)
public:
    bool TryConvert(BaseComponent* value, const TypeClass*, BaseComponent*, Ptr<BaseComponent>& result) override;
    bool TryConvertBack(BaseComponent* value, const TypeClass*, BaseComponent*, Ptr<BaseComponent>& result) override;

protected:
    virtual const std::vector<std::string>& valueNames() const = 0;
};

template <typename T>
class EnumConverter final : public BaseEnumConverter {
public:
    static const TypeClass* StaticGetClassType()
    {
        static const std::string name = std::string("Converter<") + EnumNames<T>::Type + ">";
        static const TypeClass* type =
            TypeBuilder<EnumConverter>(name.c_str(), BaseEnumConverter::StaticGetClassType()).Build();
        return type;
    }
    const TypeClass* GetClassType() const override { return StaticGetClassType(); }

protected:
    const std::vector<std::string>& valueNames() const override
    {
        static const std::vector<std::string> names = EnumNames<T>::Values();
        return names;
    }
};

} // namespace Noesis
