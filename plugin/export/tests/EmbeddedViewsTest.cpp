// The JSON form of the view records embedded in host models. Built outside the unity batch: the
// JSON library must not meet the Ruby headers' macros.
#include "views/VistrelViewData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Vistrel::VistrelViews;

TEST(EmbeddedViews, AWrittenRecordListsItsPartsByNameAndReadsBackEqual)
{
    VistrelViewData data("Front");
    nlohmann::json json = {{"Stale", 1}};
    to_json(json, data);
    EXPECT_EQ(R"({"ViewReference":{"Name":"Front","TypeName":"ViewReference","Version":1}})", json.dump());
    data.Favorite = FavoriteState{};
    data.Favorite->IsFavorite = true;
    data.VisualSettings = PresetSettingsSource("p-1", "Sunny");
    to_json(json, data);
    EXPECT_EQ(R"({"FavoriteState":{"IsFavorite":true,"TypeName":"FavoriteState","Version":1},)"
              R"("ViewReference":{"Name":"Front","TypeName":"ViewReference","Version":1},)"
              R"("VisualSettings":{"Identifier":"p-1","Name":"Sunny","TypeName":"Preset","Version":1}})",
              json.dump());
    VistrelViewData back("Other");
    from_json(json, back);
    EXPECT_EQ(data, back);
}

TEST(EmbeddedViews, ReadingAcceptsLooseVersionsAndNullPartsAndRejectsBadShapes)
{
    VistrelViewData data("x");
    from_json(nlohmann::json::parse(
                  R"({"ViewReference":{"TypeName":"Other","Version":2.7,"Name":"A"},"FavoriteState":null})"),
              data);
    EXPECT_EQ(2, data.Reference.Version);
    EXPECT_EQ("Other", data.Reference.TypeName);
    EXPECT_FALSE(data.Favorite);
    from_json(nlohmann::json::parse(R"({"ViewReference":{"TypeName":"V","Version":true,"Name":"A"}})"), data);
    EXPECT_EQ(1, data.Reference.Version);
    const struct {
        const char* text;
        int id;
    } bad[] = {
        {R"({"FavoriteState":null})", 403},
        {R"({"ViewReference":{"TypeName":"V","Version":1}})", 403},
        {R"({"ViewReference":{"TypeName":7,"Version":1,"Name":"A"}})", 302},
        {R"({"ViewReference":{"TypeName":"V","Version":1,"Name":"A"},"FavoriteState":{"TypeName":"F","Version":1,"IsFavorite":1}})",
         302},
        {R"([1, 2])", 304},
        {R"({"ViewReference":{"TypeName":"V","Version":4.4e90,"Name":"A"}})", 406},
        {R"({"ViewReference":{"TypeName":"V","Version":4294967297,"Name":"A"}})", 406},
        {R"({"ViewReference":{"TypeName":"V","Version":"1","Name":"A"}})", 302},
    };
    for (const auto& c : bad) {
        try {
            VistrelViewData fresh("y");
            from_json(nlohmann::json::parse(c.text), fresh);
            ADD_FAILURE() << c.text;
        } catch (const nlohmann::json::exception& error) {
            EXPECT_EQ(c.id, error.id) << c.text << ": " << error.what();
        }
    }
}
