#pragma once

// Material keywords: words in a material's name (anywhere, in any letter case) that tell what kind
// of surface it is. The plug-in's `KeywordMap` gives each keyword (by its number) its text; a
// family is a group of keywords, and the family of a name is the first one of an allowed set, in
// a fixed order, one of whose keywords the name holds. The numbers of both are part of the
// interface.

#include <set>
#include <string>
#include <vector>

namespace Vistrel::Materials {

enum class MaterialKeyword {
    Acryl = 0,
    Aluminium = 1,
    Aluminum = 2,
    CarPaint = 3,
    ClearCoat = 4,
    Ceramic = 5,
    Chrome = 6,
    Cloth = 7,
    Copper = 8,
    Emissive = 9,
    Fabric = 10,
    Foliage = 11,
    Frosted = 12,
    Glass = 13,
    Glazing = 14,
    Grass = 15,
    Leaf = 16,
    LongCarpet = 17,
    Marble = 18,
    Metal = 19,
    Mirror = 20,
    Ocean = 21,
    Polished = 22,
    Plastic = 23,
    River = 24,
    ShortCarpet = 25,
    ShortGrass = 26,
    SolidGlass = 27,
    Steel = 28,
    TallGrass = 29,
    Vegetation = 30,
    Water = 31,
    WildGrass = 32,
};

enum class MaterialKeywordFamily {
    None = 0,
    Carpet = 1,
    Ceramic = 2,
    CarPaint = 3,
    Fabric = 4,
    Emissive = 5,
    Foliage = 6,
    SolidGlass = 7,
    Glass = 8,
    Glazing = 9,
    Grass = 10,
    Marble = 11,
    Metal = 12,
    Mirror = 13,
    Plastic = 14,
    Polished = 15,
    Water = 16,
};

namespace MaterialKeywords {

// Every family but None.
const std::set<MaterialKeywordFamily>& AllFamilies();
MaterialKeywordFamily GetMaterialFamily(const std::string& name, const std::set<MaterialKeywordFamily>& families);
// Whether the name holds one of the keywords (a number without a text is passed over).
bool Matches(const std::string& name, const std::vector<MaterialKeyword>& keywords);

} // namespace MaterialKeywords

} // namespace Vistrel::Materials
