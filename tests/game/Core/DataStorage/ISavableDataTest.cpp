/*
 * Pins down how a stored value of one of several types turns back into an int32, and how a savable
 * component relies on that. SetValue passes its input through ToInt32, and GetValue hands the
 * number back boxed as an Object. An input either gives a number within the int32 range or raises
 * ConversionError; nothing is clamped to the limits.
 */
#include "Core/DataStorage/ISavableData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using Core::DataStorage::ConversionError;
using Core::DataStorage::ISavableData;
using Core::DataStorage::Object;
using Core::DataStorage::ToInt32;
using Core::DataStorage::Unconvertible;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// Both limits are widened to int64 before a step is taken beyond them, because the same step in
// int32 would overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Text may have white space around it, one sign and leading zeros, but otherwise digits only. So
// "4.2" is refused although the double 2.4 is rounded.
TEST(ISavableDataTest, ToInt32FollowsTheStandardConversion) {
    struct Case {
        const char* name;
        Object input;
        std::optional<std::int32_t> expected;  // empty: ConversionError
    };
    // Doubles round to the nearest integer, with ties going to the even one, and the range is
    // checked after rounding. So 2147483647.5 goes to 2147483648 and is refused, while
    // -2147483648.5 goes to -2147483648 and fits.
    const Case cases[] = {
        {"none", Object{}, 0},
        {"true", true, 1},
        {"false", false, 0},
        {"int32 max", kMax, kMax},
        {"int32 min", kMin, kMin},
        {"int64 in range", std::int64_t{-5}, -5},
        {"int64 above", std::int64_t{kMax} + 1, std::nullopt},
        {"int64 below", std::int64_t{kMin} - 1, std::nullopt},
        {"uint64 in range", std::uint64_t{kMax}, kMax},
        {"uint64 max", std::numeric_limits<std::uint64_t>::max(), std::nullopt},
        {"2.5 to even", 2.5, 2},
        {"3.5 to even", 3.5, 4},
        {"-2.5 to even", -2.5, -2},
        {"-3.5 to even", -3.5, -4},
        {"2.4 down", 2.4, 2},
        {"2.6 up", 2.6, 3},
        {"-0.0", -0.0, 0},
        {"just below max rounds in", 2147483647.4, kMax},
        {"max + 0.5 rounds out", 2147483647.5, std::nullopt},
        {"min - 0.5 rounds to even min", -2147483648.5, kMin},
        {"min - 0.6 rounds out", -2147483648.6, std::nullopt},
        {"large double", 1e10, std::nullopt},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
        {"text with blanks", std::string(" 42 "), 42},
        {"text with tab and newline", std::string("\t-17\n"), -17},
        {"text with plus", std::string("+7"), 7},
        {"text min", std::string("-2147483648"), kMin},
        {"text leading zeros", std::string("000000000000000000000042"), 42},
        {"text above max", std::string("2147483648"), std::nullopt},
        {"text far above max", std::string("99999999999999999999999"), std::nullopt},
        {"empty text", std::string(""), std::nullopt},
        {"blank text", std::string("   "), std::nullopt},
        {"sign only", std::string("-"), std::nullopt},
        {"fractional text", std::string("4.2"), std::nullopt},
        {"exponent text", std::string("1e3"), std::nullopt},
        {"blank after sign", std::string("- 5"), std::nullopt},
        {"trailing letters", std::string("12abc"), std::nullopt},
        {"hex text", std::string("0x10"), std::nullopt},
        {"unconvertible", Unconvertible{"array"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(ToInt32(c.input), *c.expected);
        } else {
            EXPECT_THROW(ToInt32(c.input), ConversionError);
        }
    }
}

// Implemented the way generated savable components do it.
struct SavedCounter : ISavableData {
    std::int32_t value = 0;
    Object GetValue() const override { return value; }
    // ToInt32 throws before the assignment happens, so a refused input leaves the old value in
    // place.
    void SetValue(const Object& v) override { value = ToInt32(v); }
};

TEST(ISavableDataTest, GetValueBoxesTheInt32AndFailedSetValueKeepsThePreviousValue) {
    SavedCounter counter;
    counter.SetValue(std::string("12"));
    EXPECT_EQ(counter.GetValue(), Object{std::int32_t{12}});

    // The three refusals differ in kind: unreadable text, a number out of range and a value with
    // no conversion. None of them could put 12 back, so one check after the last covers them all.
    EXPECT_THROW(counter.SetValue(std::string("twelve")), ConversionError);
    EXPECT_THROW(counter.SetValue(std::int64_t{kMax} + 1), ConversionError);
    EXPECT_THROW(counter.SetValue(Unconvertible{"object"}), ConversionError);
    EXPECT_EQ(counter.value, 12);

    SavedCounter restored;
    // What GetValue returns must be accepted by SetValue, or a saved component could not be
    // restored.
    restored.SetValue(counter.GetValue());
    EXPECT_EQ(restored.value, 12);
}

}  // namespace
