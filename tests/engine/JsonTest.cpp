/*
 * Checks the JSON value type from both ends: text parsed into values and values written back as
 * text. Most tests are tables whose rows hold an input and the exact kind, message or output
 * expected. Parse reports failure through an empty optional and an optional error object, while
 * the typed getters throw. The last tests go to extremes of depth and width, where recursion or
 * slow look-up would show.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/EngineError.h"

namespace {

using engine::Json;

// Builds the large inputs below; the one reserve saves regrowing the string, and zero times gives
// an empty one.
std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(JsonTest, RoundTripKeepsMemberOrderAndCompactForm) {
    // Member names deliberately out of alphabetical order, nested and with escapes.
    const std::string text =
        "{\"zeta\":1,\"alpha\":{\"y\":[1,2.5,\"x\\\"y\"],\"b\":null},\"mid\":true,"
        "\"neg\":-7,\"big\":18446744073709551615,\"f\":3.0}";
    const std::optional<Json> parsed = Json::Parse(text);
    ASSERT_TRUE(parsed);
    // Comparing text rather than values also catches lost order, added spaces, a 3.0 written as 3
    // and a rounded 64-bit number.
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
    // Compares an optional with a value, so a failed parse would count as unequal.
    EXPECT_EQ(Json::Parse(built.Dump()), built);
}

TEST(JsonTest, KindsOfParsedValues) {
    // The flags do not simply follow the kind. 0 is stored as Integer yet counts as unsigned
    // because it is not negative, and 18446744073709551615 is too large for a signed 64-bit
    // integer, so it is Unsigned but still an integer.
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
        // Names the input in each failure message, since all rows share the same assertions.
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
    // A string holding digits stays a string; getters do not convert it.
    const Json text("3");
    EXPECT_THROW(text.GetInt64(), engine::JsonError);
    EXPECT_THROW(Json(true).GetString(), engine::JsonError);
    EXPECT_THROW(Json(-1).GetUInt64(), engine::JsonError);
    EXPECT_THROW(Json::MakeObject().at("missing"), engine::JsonError);
    // Written out because EXPECT_THROW checks only the type, and here the wording, with the found
    // and the wanted kind, matters too.
    try {
        (void)Json(2.5).GetBool();
        ADD_FAILURE() << "no exception";
    } catch (const engine::JsonError& error) {
        EXPECT_STREQ(error.what(), "JSON value is float, not bool");
    }
    // Reading an integer as a double is the one change of kind these getters allow here.
    EXPECT_DOUBLE_EQ(Json(4).GetDouble(), 4.0);

    EXPECT_EQ(Json(INT32_MAX).TryGetInt32(), INT32_MAX);
    // Widened before the addition, since INT32_MAX + 1 would overflow an int. The Try form answers
    // nullopt where the plain getters throw.
    EXPECT_EQ(Json(std::int64_t{INT32_MAX} + 1).TryGetInt32(), std::nullopt);
    // A float is refused even when its value is whole.
    EXPECT_EQ(Json(2.0).TryGetInt32(), std::nullopt);
    EXPECT_EQ(Json("2").TryGetInt32(), std::nullopt);
}

// Lines and columns count from 1 and mark the first character that cannot be accepted. In the
// first row that is the closing brace after the comma, in the second the line break after the
// unfinished word, at column 11.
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

TEST(JsonTest, IndentedFormPutsEveryElementOnALineOfItsOwn) {
    const std::optional<Json> value =
        Json::Parse(R"({"a":[1,{"b":null,"c":[]}],"d":{},"e":"q\"\n\u0001\u00e9","f":-0.5})");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Dump(2),
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    {\n"
              "      \"b\": null,\n"
              "      \"c\": []\n"
              "    }\n"
              "  ],\n"
              "  \"d\": {},\n"
              "  \"e\": \"q\\\"\\n\\u0001\xc3\xa9\",\n"
              "  \"f\": -0.5\n"
              "}");
    // An indent of 0 still breaks lines, so it differs from Dump() without an argument, which
    // writes everything on one line.
    EXPECT_EQ(Json::MakeArray({Json(1), Json(true)}).Dump(0), "[\n1,\ntrue\n]");
    EXPECT_EQ(Json(3).Dump(4), "3");
}

// A whole double keeps its .0 so that it reads back as a float, and -0.0 keeps its sign. JSON has
// no infinity, so null is written. A byte that is not valid UTF-8 becomes the three bytes of the
// replacement character U+FFFD.
TEST(JsonTest, LeavesAreWrittenInTheirShortestExactForm) {
    struct Case {
        Json value;
        const char* text;
    };
    const Case cases[] = {
        {Json(3.0), "3.0"},
        {Json(0.1), "0.1"},
        {Json(-0.0), "-0.0"},
        {Json(1e39), "1e+39"},
        {Json(1e-7), "1e-07"},
        {Json(0.5f), "0.5"},
        {Json(std::numeric_limits<double>::infinity()), "null"},
        {Json(INT64_MIN), "-9223372036854775808"},
        {Json(UINT64_MAX), "18446744073709551615"},
        {Json("tab\tand \\ \x7f"), "\"tab\\tand \\\\ \x7f\""},
        {Json(std::string("bad \xff byte")), "\"bad \xef\xbf\xbd byte\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.Dump(), c.text);
    }
}

TEST(JsonTest, TextPastABoundIsAParseErrorWhereTheBoundIsPassed) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // empty: parses
    };
    // Both prefixes stop where the position begins; each row adds the rest.
    const std::string tooDeep = "JSON nested deeper than 256 levels at line ";
    const std::string tooLarge = "JSON number beyond the double range at line 1, column ";
    // The 3e999 inside the string and the small -3e-2 must not be taken for numbers out of range.
    // The offender starts at index 31, hence column 32.
    const std::string mixed = R"([1, "x-2 3e999", -3e-2, {"k1": 2e999}])";
    // A depth error points at the bracket that opens level 257. In the row on a later line the
    // root object is level 1, so 255 arrays fit and the 256th, after 9 characters, is the one
    // refused: column 265. A number error points at the first character of the number, its minus
    // sign included.
    const Case cases[] = {
        {"256 arrays", Repeat("[", 256) + Repeat("]", 256), ""},
        {"257 arrays", Repeat("[", 257) + Repeat("]", 257), tooDeep + "1, column 257"},
        // Each level is the 5 characters {"a":
        {"257 objects", Repeat("{\"a\":", 257) + "1" + Repeat("}", 257),
         tooDeep + "1, column " + std::to_string(5 * 256 + 1)},
        // Brackets in strings do not count; the root object is the first level.
        {"on a later line", "{\"s\": \"[[{{\",\n \"deep\": " + Repeat("[", 300),
         tooDeep + "2, column " + std::to_string(9 + 256)},
        {"half a million levels", Repeat("[", 500000) + "1" + Repeat("]", 500000),
         tooDeep + "1, column 257"},
        {"a large exponent", "[1e400]", tooLarge + "2"},
        {"a negative one", R"({"a": -1e400})", tooLarge + "7"},
        {"after others", mixed, tooLarge + std::to_string(mixed.find("2e999") + 1)},
        {"400 digits", Repeat("9", 400), tooLarge + "1"},
        {"the largest double", "1.7976931348623157e308", ""},
        {"an underflow", "1e-400", ""},  // zero, which is no loss worth refusing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::JsonParseError error;
        const std::optional<Json> value = Json::Parse(c.text, &error);
        // An empty expected message stands for success, and the error object must then be left
        // empty as well.
        EXPECT_EQ(value.has_value(), c.message.empty());
        EXPECT_EQ(error.message, c.message);
    }
    engine::JsonParseError error;
    // The bracket on the first line already uses one level, so the last of the 256 on the second
    // line is one too many.
    ASSERT_FALSE(Json::Parse("[\n" + Repeat("[", 256), &error));
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, 256u);
}

TEST(JsonTest, DeepValuesBuiltInCodeAreCopiedComparedWrittenAndDestroyed) {
    // Far deeper than a stack holds with a frame or two per level.
    const std::size_t pairs = 150000;
    // Starts as null. PushBack turns a null into an array and Set turns one into an object, which
    // is how the loop below grows the nest.
    Json root;
    Json* innermost = &root;
    // Each pass adds an array and an object inside it, so the value ends up 300000 levels deep.
    // The pointer moves to the new innermost null before the next pass fills it.
    for (std::size_t i = 0; i < pairs; ++i) {
        innermost->PushBack(Json());
        innermost = &innermost->elements().back();
        innermost = &innermost->Set("k", Json());
    }
    *innermost = Json(7);

    EXPECT_EQ(root.Dump(), Repeat("[{\"k\":", pairs) + "7" + Repeat("}]", pairs));
    Json copy = root;
    EXPECT_TRUE(copy == root);
    Json* leaf = &copy;
    while (leaf->isArray() || leaf->isObject()) {
        if (leaf->isArray()) {
            leaf = &leaf->elements().front();
        } else {
            // Each object has a single member, so the loop just steps into it. Moving leaf inside
            // the loop is fine because the range was taken from the object beforehand.
            for (auto& [name, value] : leaf->members()) {
                leaf = &value;
            }
        }
    }
    *leaf = Json(8);
    // The only difference lies at the very bottom, so the comparison has to go all the way down.
    // It also shows that the copy shares nothing with the original.
    EXPECT_FALSE(copy == root);
    // The parser's limit of 256 levels does not bind values built in code, so text written from
    // them may be refused.
    EXPECT_FALSE(Json::Parse(root.Dump())) << "too deep to read back";
}

TEST(JsonTest, WideObjectsKeepTheirOrderAndDuplicateRuleAtLinearithmicCost) {
    // Quadratic look-up takes minutes here; this takes well under a second in a release build.
    constexpr int count = 200000;
    const auto start = std::chrono::steady_clock::now();
    // 7919 is prime to 200000: a permutation, neither sorted nor in insertion order.
    auto name = [](int i) { return "m" + std::to_string((i * 7919) % count); };
    // Picks 1, 1001, 2001 and so on, 200 members in all. Index 0 is left out because its negated
    // value would be the same.
    auto repeated = [](int i) { return i % 1000 == 1; };
    std::string text = "{";
    std::string expected = "{";
    for (int i = 0; i < count; ++i) {
        const std::string member = "\"" + name(i) + "\":";
        text += member + std::to_string(i) + ",";
        // A repeated member is expected at its first place but with its later, negated value:
        // index 1 is written as "m7919":-1.
        expected += member + std::to_string(repeated(i) ? -i : i) + (i + 1 < count ? "," : "}");
    }
    // The second occurrences all come after the full list, far from the first ones.
    for (int i = 0; i < count; ++i) {
        if (repeated(i)) {
            text += "\"" + name(i) + "\":" + std::to_string(-i) + ",";
        }
    }
    // Every member was added with a trailing comma, so the last one can be turned into the closing
    // brace.
    text.back() = '}';

    const std::optional<Json> parsed = Json::Parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), static_cast<std::size_t>(count));
    EXPECT_EQ(parsed->Dump(), expected) << "first position, last value";
    int misses = 0;
    for (int i = 0; i < count; ++i) {
        const Json* value = parsed->Find(name(i));
        // Counts wrong answers so that a broken look-up gives one failure instead of 200000. The
        // null check comes first and guards the read.
        misses += value == nullptr || value->GetInt64() != (repeated(i) ? -i : i) ? 1 : 0;
    }
    EXPECT_EQ(misses, 0);
    // The names end at m199999, so this is the first one that does not exist.
    EXPECT_EQ(parsed->Find("m200000"), nullptr);

    // Setting the same names in code has to follow the same rule as parsing duplicates, which the
    // comparison below confirms.
    Json built;
    for (int i = 0; i < count; ++i) {
        built.Set(name(i), i);
    }
    for (int i = 0; i < count; ++i) {
        if (repeated(i)) {
            built.Set(name(i), -i);
        }
    }
    EXPECT_TRUE(built == *parsed);
    // Generous for a sanitizer build on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
