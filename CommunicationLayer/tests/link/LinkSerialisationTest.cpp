// Payload archives: exact bytes, round trips, JSON for the log, and payloads that do not hold
// a value of their type.

#include "Include/Shared/CerealSerialisable.h"
#include "LinkTestPayloads.h"

#include <gtest/gtest.h>

#include <cereal/details/helpers.hpp>

#include <cstring>
#include <limits>

namespace Vistrel {
namespace {

using namespace Vistrel::testing;

// Archives a value and also checks that the size the wrapper announces equals the number of bytes
// produced. A mismatch is recorded as a failure, but the bytes are still returned for the caller's
// own comparison.
template <class T>
Bytes archiveOf(const T& value)
{
    const Bytes bytes = ArchiveOf(value);
    EXPECT_EQ(bytes.size(), CerealSerialisable<T>(value).getSizeOfAllContents());
    return bytes;
}

// Reads into a default-constructed value through the wrapper, which refers to that value, so the
// result is complete once deSerialise returns. The cast is there because the cursor is a plain
// char pointer.
template <class T>
T readBack(const Bytes& bytes)
{
    T value{};
    CerealSerialisable<T> wrapper(value);
    char* cursor = const_cast<char*>(bytes.data());
    wrapper.deSerialise(&cursor, bytes.size());
    return value;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Gives the value's bytes as they lie in memory, so T must be trivially copyable. The argument's
// type sets the length: raw(7u) and raw(1.0f) give 4 bytes, raw(1.0) gives 8.
template <class T>
Bytes raw(const T& value)
{
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// A text on the wire is a 64-bit count followed by its characters without a terminator, so
// text("42") is 10 bytes.
Bytes text(const std::string& value)
{
    return concat({raw(std::uint64_t{value.size()}), Bytes(value.begin(), value.end())});
}

class LinkPayloadRecordTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(LinkPayloadRecordTest, ArchiveHasItsByteCountAndReadsBackToTheSameBytes)
{
    const PayloadCase& payloadCase = GetParam();
    const Bytes bytes = payloadCase.sampleBytes();
    // The size is checked apart from the round trip because that alone would still pass if writing
    // and reading both left out the same field.
    EXPECT_EQ(bytes.size(), payloadCase.expectedSize);
    EXPECT_EQ(payloadCase.roundTrip(bytes), bytes);
}

TEST_P(LinkPayloadRecordTest, JsonCompletedByTheLogLineHoldsTheValueUnderValue0)
{
    const std::string json = GetParam().sampleJson();
    // The prefix compared next is exactly 16 characters long; stopping here on shorter text also
    // keeps back() from being called on an empty string.
    ASSERT_GT(json.size(), 16u);
    EXPECT_EQ(json.substr(0, 16), "{\n    \"value0\": ");
    EXPECT_NE(json.back(), '\n');
    // Every object the text opens is closed but the root one.
    int depth = 0;
    // Brackets inside quoted text are not structure, so the scan tracks whether it is within a
    // string.
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that an escaped quote does not end the
                // string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    // The text leaves its root object open for the log line to close. For {"value0": {"a": [1]}
    // the depth goes 1, 2, 3, 2, 1.
    EXPECT_EQ(depth, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryPayloadType, LinkPayloadRecordTest, ::testing::ValuesIn(PayloadCases()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "A::B" becomes "A__B". Two payload names that
                             // differ just in punctuation would collide here.
                             std::string name;
                             for (char c : info.param.name) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(LinkPayloadBytesTest, PlainValuesAreTheirBytes)
{
    // An empty text is just its 64-bit count of zero.
    EXPECT_EQ(archiveOf(std::string()), Bytes(8, '\0'));
    EXPECT_EQ(archiveOf(std::string("abc")), concat({raw(std::uint64_t{3}), Bytes{'a', 'b', 'c'}}));
    EXPECT_EQ(archiveOf(true), Bytes{1});
    EXPECT_EQ(CerealSerialisable<bool>(true).getSizeOfAllContents(), 1u);
    // Numbers go out lowest byte first. The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(archiveOf(0x0102030405060708ULL), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(archiveOf(std::vector<Materials::Listing::MaterialEntry>()), Bytes(8, '\0'));
}

TEST(LinkPayloadBytesTest, WorldRecordsHaveTheirWireLayout)
{
    using World = RendererApi::IVistrelWorldApi;
    EXPECT_EQ(archiveOf(World::RemoveMaterialData{0x01020304}), (Bytes{4, 3, 2, 1}));
    // The sign must survive: -2 is stored as FE FF FF FF.
    EXPECT_EQ(archiveOf(World::RemoveLightData{-2}), raw(std::int32_t{-2}));
    EXPECT_EQ(archiveOf(RendererApi::IVistrelSettingsApi::SetSettingsValueData{"a", "b"}),
              concat({text("a"), text("b")}));

    World::AddMaterialData material;
    material.mparams.waterParams.WaterColorR = 0.25f;
    material.mparams.grassParams.Density = 0.75f;
    material.mparams.isSolidGlass = true;
    const Bytes addMaterial = archiveOf(material);
    // Stops the test on a wrong size, because the slices below would otherwise reach outside the
    // archive.
    ASSERT_EQ(addMaterial.size(), 367u);
    // The parameter block is the 151 bytes that follow the first 4. Offsets below count from its
    // start, so parameter byte 85 is archive byte 89, and byte 150 is the block's last.
    const Bytes parameter(addMaterial.begin() + 4, addMaterial.begin() + 4 + 151);
    EXPECT_EQ(Bytes(parameter.begin() + 85, parameter.begin() + 89), raw(0.25f));
    EXPECT_EQ(Bytes(parameter.begin() + 130, parameter.begin() + 134), raw(0.75f));
    EXPECT_EQ(parameter[150], 1);
    // The test does not set this field, so 0.9 shows that a default value reaches the wire.
    EXPECT_EQ(Bytes(parameter.begin() + 57, parameter.begin() + 61), raw(0.9f));

    EXPECT_EQ(archiveOf(World::AddLightData{}).size(), 100u);

    World::CreateModelFromGeometryData empty;
    empty.modelId = "7";
    // A value that needs more than 32 bits shows that the enumeration travels as a full 8 bytes.
    empty.modelDataParams.familyClass = static_cast<World::ModelUsageType>(0x1122334455667788ULL);
    const Bytes geometry = archiveOf(empty);
    // The id "7" takes 8 + 1 bytes and six empty buffers take 8 each, which puts familyClass at
    // 57. Its 8 bytes and the 4 of the flags bring the total to 69.
    ASSERT_EQ(geometry.size(), 69u);
    EXPECT_EQ(Bytes(geometry.begin() + 57, geometry.begin() + 65), raw(std::uint64_t{0x1122334455667788ULL}));

    EXPECT_EQ(World::MaterialIndexGroupApi{}.backFaceMaterialID, -1);
    const RendererApi::TextureSlotParams slot;
    // The default transformation is the 3 by 3 identity matrix, so an unset slot leaves
    // coordinates unchanged.
    EXPECT_EQ(slot.Transformation, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(slot.Brightness, 1.0f);
}

// The buffers of a geometry record go in one copy each; their bytes are still the count and
// then each element's values in order, as element by element.
TEST(LinkPayloadBytesTest, GeometryBuffersAreTheirCountThenTheirElements)
{
    using World = RendererApi::IVistrelWorldApi;
    World::CreateModelFromGeometryData geometry;
    geometry.modelId = "42";
    auto& params = geometry.modelDataParams;
    params.vertexBuffer = {{{1.5f, -2.0f, 3.25f}}, {{4.0f, 5.0f, 6.0f}}};
    params.uvBuffer = {{{0.25f, 0.75f}}};
    params.normalBuffer = {{{0.0f, 0.0f, 1.0f}}, {{0.0f, 1.0f, 0.0f}}};
    params.indexBuffer = {{7}, {8}, {9}};
    params.materialIndexBuffer = {World::MaterialIndexGroupApi{1, 2, 3, -4}};
    params.familyClass = static_cast<World::ModelUsageType>(5);
    params.billboardFlags = static_cast<World::BillboardTypeFlagBits>(2);
    // The parts add up to 154 bytes. The lone zero count between the uv and normal data belongs to
    // a buffer this test leaves empty; it still takes its 8 bytes, and the following fields would
    // shift without it.
    const Bytes expected = concat({
        text("42"),
        raw(std::uint64_t{2}),
        raw(1.5f),
        raw(-2.0f),
        raw(3.25f),
        raw(4.0f),
        raw(5.0f),
        raw(6.0f),
        raw(std::uint64_t{1}),
        raw(0.25f),
        raw(0.75f),
        raw(std::uint64_t{0}),
        raw(std::uint64_t{2}),
        raw(0.0f),
        raw(0.0f),
        raw(1.0f),
        raw(0.0f),
        raw(1.0f),
        raw(0.0f),
        raw(std::uint64_t{3}),
        raw(7u),
        raw(8u),
        raw(9u),
        raw(std::uint64_t{1}),
        raw(1u),
        raw(2u),
        raw(3),
        raw(-4),
        raw(std::uint64_t{5}),
        raw(2u),
    });
    EXPECT_EQ(archiveOf(geometry), expected);
    // Read into a record that already holds longer buffers, as a consumer that keeps one does.
    World::CreateModelFromGeometryData reused = geometry;
    // One buffer is made too long and another emptied, so reading has to bring both to the
    // archived counts of 2 and 3. Leftover vertices would show up in the final comparison.
    reused.modelDataParams.vertexBuffer.resize(100);
    reused.modelDataParams.indexBuffer.clear();
    CerealSerialisable<World::CreateModelFromGeometryData> reader(reused);
    Bytes bytes = expected;
    char* cursor = bytes.data();
    reader.deSerialise(&cursor, bytes.size());
    EXPECT_EQ(ArchiveOf(reused), expected);
}

TEST(LinkPayloadBytesTest, ViewRecordsHaveTheirWireLayout)
{
    EXPECT_EQ(archiveOf(ViewManagement::ViewAspectRatio{1.5}), raw(1.5));
    // The 44 bytes are a 4-byte type, four doubles, a 4-byte angle and a 4-byte orientation: 4 +
    // 32 + 4 + 4.
    EXPECT_EQ(archiveOf(ViewManagement::Camera{}), Bytes(44, '\0'));

    ViewManagement::Camera camera;
    camera.type = ViewManagement::Camera::Type::Orthographic;
    camera.FieldOfView = ViewManagement::FieldOfView{0.5f, ViewManagement::FieldOfViewOrientation::Vertical};
    camera.OrthoWindow = Vector4(1, 2, 3, 4);
    // The window comes before the field of view on the wire, although the test assigns them the
    // other way round.
    EXPECT_EQ(archiveOf(camera),
              concat({raw(std::int32_t{2}), raw(1.0), raw(2.0), raw(3.0), raw(4.0), raw(0.5f), raw(std::int32_t{1})}));
    const ViewManagement::Camera back = readBack<ViewManagement::Camera>(archiveOf(camera));
    EXPECT_EQ(back.FieldOfView.Angle, 0.5f);
    EXPECT_EQ(back.OrthoWindow, Vector4(1, 2, 3, 4));

    ViewManagement::VisualParams params;
    EXPECT_EQ(archiveOf(params).size(), 56u);
    // Just the alternative held is written after the variant's index, so switching to this one
    // lengthens the archive by 16 bytes.
    params.sunPosition = ViewManagement::PlaceAndTimeSunPosition{};
    EXPECT_EQ(archiveOf(params).size(), 72u);

    ViewManagement::View view;
    const Bytes withoutPreset = archiveOf(view);
    // An optional is preceded by a flag that is 1 when it is empty. One more byte of the record
    // follows, which places the flag second from the end.
    EXPECT_EQ(withoutPreset[withoutPreset.size() - 2], 1);
    view.VisualPresetId = "p";
    const Bytes withPreset = archiveOf(view);
    // With a value the flag is 0 and the text "p" takes 8 + 1 bytes. Those 10 bytes sit just
    // before the record's last byte, hence the range from 11 to 1 before the end.
    EXPECT_EQ(Bytes(withPreset.end() - 11, withPreset.end() - 1), concat({Bytes{0}, text("p")}));
}

TEST(LinkPayloadBytesTest, EditorRecordsHaveTheirWireLayout)
{
    // The default id is -1, which is eight FF bytes in 64 bits.
    EXPECT_EQ(archiveOf(Materials::Listing::MaterialEntryId{}), Bytes(8, '\xFF'));
    Materials::Listing::MaterialEntryChangeEventArgs selected;
    selected.id.id = 5;
    selected.action = Materials::Listing::MaterialEntryChangeAction::Selected;
    EXPECT_EQ(archiveOf(selected), concat({raw(std::int64_t{5}), raw(std::int32_t{3}), Bytes{1}}));
    EXPECT_EQ(archiveOf(Materials::MaterialData{}).size(), 427u);

    // A default object has id -1 and holds alternative 0: two floats and an empty optional's flag,
    // 8 + 4 + 4 + 4 + 1 = 21 bytes.
    EXPECT_EQ(archiveOf(CustomObjects::CustomObject{}),
              concat({Bytes(8, '\xFF'), raw(std::int32_t{0}), raw(0.0f), raw(0.0f), Bytes{1}}));
    CustomObjects::CustomObject rectangle;
    rectangle.id = 7;
    rectangle.object = CustomObjects::Light::Rectangular{1, 2, 3};
    EXPECT_EQ(archiveOf(rectangle),
              concat({raw(std::int64_t{7}), raw(std::int32_t{1}), raw(1.0f), raw(2.0f), raw(3.0f)}));
    // The type is expected to follow from the alternative assigned, as nothing sets it separately.
    EXPECT_EQ(rectangle.type(), CustomObjects::CustomObject::Type::Rectangular);
    EXPECT_EQ(archiveOf(Assets::Placement::AssetPlacementEventArgs{}).size(), 36u);
}

TEST(LinkPayloadJsonTest, ValuesReadAsTheLogShowsThem)
{
    EXPECT_EQ(CerealSerialisable<bool>(true).json(), "{\n    \"value0\": true");
    EXPECT_EQ(CerealSerialisable<unsigned long long>(42ULL).json(), "{\n    \"value0\": 42");

    ViewManagement::View view;
    const std::string viewJson = CerealSerialisable<ViewManagement::View>(view).json();
    EXPECT_NE(viewJson.find("\"sunPosition\": {\n                \"index\": 0,\n                \"data\": {\n"
                            "                    \"Altitude\": 0.0,"),
              std::string::npos)
        << viewJson;
    // An empty optional appears in the log as an object with a nullopt member, not as a missing
    // field.
    EXPECT_NE(viewJson.find("\"VisualPresetId\": {\n            \"nullopt\": true\n        }"), std::string::npos);

    CustomObjects::CustomObject spot;
    const std::string spotJson = CerealSerialisable<CustomObjects::CustomObject>(spot).json();
    EXPECT_NE(spotJson.find("\"object\": {\n            \"index\": 0,\n            \"data\": {\n"
                            "                \"luminosity\": 0.0,\n                \"beamAngle\": 0.0,\n"
                            "                \"iesFile\": {"),
              std::string::npos)
        << spotJson;

    const std::string materialJson = CerealSerialisable<Materials::MaterialData>(Materials::MaterialData{}).json();
    EXPECT_NE(materialJson.find(
                  "\"carpetProperties\": {\n            \"Height\": 0.0,\n            \"HeightVariation\": 0.0"),
              std::string::npos);

    Materials::Listing::MaterialEntry entry;
    entry.color = RGBA{1, 2, 3, 4};
    // The component must be printed as the number 1, not as a character.
    EXPECT_NE(CerealSerialisable<Materials::Listing::MaterialEntry>(entry).json().find("\"r\": 1,"), std::string::npos);

    RendererApi::IVistrelWorldApi::AddLightData light;
    const std::string lightJson = CerealSerialisable<RendererApi::IVistrelWorldApi::AddLightData>(light).json();
    // Values archived without a name get cereal's automatic names, so the rotation's first number
    // appears as value0.
    EXPECT_NE(lightJson.find("\"rotation\": {\n                \"value0\": 0.0,"), std::string::npos) << lightJson;
}

TEST(LinkPayloadReadTest, BytesBeyondTheValueAreIgnoredAndTheCursorMovesBySize)
{
    // The text takes 8 + 3 = 11 bytes and three stray ones follow. The cursor must still advance
    // by the 14 bytes passed in, not by the 11 consumed.
    Bytes bytes = archiveOf(std::string("abc"));
    bytes.insert(bytes.end(), {'x', 'y', 'z'});
    std::string value;
    CerealSerialisable<std::string> wrapper(value);
    char* cursor = bytes.data();
    wrapper.deSerialise(&cursor, bytes.size());
    EXPECT_EQ(value, "abc");
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
}

// One refusal: the bytes, a reader for the type they claim to hold, and a part of the exception
// text to look for.
struct BadPayloadCase {
    std::string name;
    Bytes bytes;
    std::function<void(char**, unsigned long)> read;
    std::string report;
};

// Hides the payload type behind one signature, so that a single table can cover many types. The
// value read is dropped, since only the refusal matters.
template <class T>
std::function<void(char**, unsigned long)> readerOf()
{
    return [](char** cursor, unsigned long size) {
        T value{};
        CerealSerialisable<T>(value).deSerialise(cursor, size);
    };
}

TEST(LinkPayloadReadTest, PayloadsThatDoNotHoldTheirTypeAreRefused)
{
    // Counts are checked against the bytes that remain: 1 << 60 characters against 1, or two
    // 12-byte vertices, 24 bytes, against 20. Flags other than 0 and 1 and a variant index past
    // the last alternative are refused as well.
    const std::vector<BadPayloadCase> cases = {
        {"short read", Bytes{1, 2, 3}, readerOf<unsigned long long>(),
         "Failed to read 8 bytes from input stream! Read 3"},
        {"text longer than the payload", concat({raw(std::uint64_t{1} << 60), Bytes{'a'}}), readerOf<std::string>(),
         "Count of 1152921504606846976 elements exceeds the 1 bytes left in the payload"},
        {"list longer than the payload", raw(std::uint64_t{1000}),
         readerOf<std::vector<Materials::Listing::MaterialEntry>>(), "exceeds the 0 bytes left in the payload"},
        {"vertex list longer than the payload", concat({text("1"), raw(std::uint64_t{2}), Bytes(20, '\0')}),
         readerOf<RendererApi::IVistrelWorldApi::CreateModelFromGeometryData>(),
         "elements of 12 bytes exceeds the 20 bytes left"},
        {"bool byte 2", Bytes{2}, readerOf<bool>(), "Invalid bool value 2 in payload"},
        {"sun index 2", concat({raw(std::int32_t{2}), Bytes(24, '\0')}), readerOf<ViewManagement::SunPosition>(),
         "Invalid 'index' selector when deserializing std::variant"},
        {"optional flag 5", concat({raw(0.0f), raw(0.0f), Bytes{5}}), readerOf<CustomObjects::Light::Spot>(),
         "Invalid bool value 5 in payload"},
    };
    for (const BadPayloadCase& badCase : cases) {
        // The table is constant and the cursor needs writable bytes, so each case is read from a
        // copy.
        Bytes bytes = badCase.bytes;
        char* cursor = bytes.data();
        try {
            badCase.read(&cursor, bytes.size());
            ADD_FAILURE() << badCase.name;
        } catch (const cereal::Exception& exception) {
            EXPECT_NE(std::string(exception.what()).find(badCase.report), std::string::npos)
                << badCase.name << ": " << exception.what();
        }
        // A refused payload must leave the cursor where it was.
        EXPECT_EQ(cursor, bytes.data()) << badCase.name;
    }
}

TEST(LinkPayloadReadTest, AWrapperOfAConstantValueCannotBeRead)
{
    const bool constant = false;
    CerealSerialisable<bool> wrapper(constant);
    Bytes bytes{1};
    char* cursor = bytes.data();
    // Wrapping a constant makes the wrapper write-only towards the archive; reading is a misuse by
    // the caller, reported as logic_error and not as the cereal::Exception of a bad payload.
    EXPECT_THROW(wrapper.deSerialise(&cursor, bytes.size()), std::logic_error);
    EXPECT_FALSE(constant);
}

} // namespace
} // namespace Vistrel
