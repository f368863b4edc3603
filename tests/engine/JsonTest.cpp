#include "engine/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/EngineError.h"

namespace {

using engine::Json;

TEST(JsonTest, RoundTripKeepsMemberOrderAndCompactForm) {
    // Member names deliberately out of alphabetical order, nested and with escapes.
    const std::string text =
        "{\"zeta\":1,\"alpha\":{\"y\":[1,2.5,\"x\\\"y\"],\"b\":null},\"mid\":true,"
        "\"neg\":-7,\"big\":18446744073709551615,\"f\":3.0}";
    const std::optional<Json> parsed = Json::Parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Dump(), text);

    std::vector<std::string> names;
    for (const auto& [name, value] : parsed->members()) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "mid", "neg", "big", "f"}));

    // Same text from a value built in code.
    Json built = Json::MakeObject();
    built.Set("b", 2);
    built.Set("a", Json::MakeArray({Json(1), Json("two")}));
    built.Set("b", 3);  // replaced in place, keeps its position
    EXPECT_EQ(built.Dump(), "{\"b\":3,\"a\":[1,\"two\"]}");
    EXPECT_EQ(Json::Parse(built.Dump()), built);
}

TEST(JsonTest, KindsOfParsedValues) {
    struct Case {
        const char* text;
        Json::Kind kind;
        bool isInteger;
        bool isUnsigned;
        bool isNumber;
    };
    const Case cases[] = {
        {"null", Json::Kind::Null, false, false, false},
        {"true", Json::Kind::Bool, false, false, false},
        {"0", Json::Kind::Integer, true, true, true},
        {"-3", Json::Kind::Integer, true, false, true},
        {"18446744073709551615", Json::Kind::Unsigned, true, true, true},
        {"1.0", Json::Kind::Float, false, false, true},
        {"1e3", Json::Kind::Float, false, false, true},
        {"\"7\"", Json::Kind::String, false, false, false},
        {"[]", Json::Kind::Array, false, false, false},
        {"{}", Json::Kind::Object, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Json> value = Json::Parse(c.text);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->kind(), c.kind);
        EXPECT_EQ(value->isInteger(), c.isInteger);
        EXPECT_EQ(value->isUnsigned(), c.isUnsigned);
        EXPECT_EQ(value->isNumber(), c.isNumber);
    }
}

TEST(JsonTest, GettersRefuseOtherKindsAndOutOfRangeValues) {
    const Json text("3");
    EXPECT_THROW(text.GetInt64(), engine::JsonError);
    EXPECT_THROW(Json(true).GetString(), engine::JsonError);
    EXPECT_THROW(Json(-1).GetUInt64(), engine::JsonError);
    EXPECT_THROW(Json::MakeObject().at("missing"), engine::JsonError);
    try {
        (void)Json(2.5).GetBool();
        ADD_FAILURE() << "no exception";
    } catch (const engine::JsonError& error) {
        EXPECT_STREQ(error.what(), "JSON value is float, not bool");
    }
    EXPECT_DOUBLE_EQ(Json(4).GetDouble(), 4.0);

    EXPECT_EQ(Json(INT32_MAX).TryGetInt32(), INT32_MAX);
    EXPECT_EQ(Json(std::int64_t{INT32_MAX} + 1).TryGetInt32(), std::nullopt);
    EXPECT_EQ(Json(2.0).TryGetInt32(), std::nullopt);
    EXPECT_EQ(Json("2").TryGetInt32(), std::nullopt);
}

TEST(JsonTest, ParseFailureReportsThePositionWithoutThrowing) {
    struct Case {
        const char* text;
        std::size_t line;
        std::size_t column;
    };
    const Case cases[] = {
        {"{\"a\":1,}", 1, 8},
        {"{\n  \"a\": tru\n}", 2, 11},
        {"", 1, 1},
        {"[1] 2", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::JsonParseError error;
        EXPECT_FALSE(Json::Parse(c.text, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(error.message, "invalid JSON at line " + std::to_string(c.line) + ", column " +
                                     std::to_string(c.column));
    }
    EXPECT_FALSE(Json::Parse("{"));  // no error object: still no throw
}

TEST(JsonTest, DuplicateMemberKeepsFirstPositionAndLastValue) {
    const std::optional<Json> value = Json::Parse("{\"a\":1,\"b\":2,\"a\":3}");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Dump(), "{\"a\":3,\"b\":2}");
}

}  // namespace
