// The options both programs share, read with checked parses.
#include "shared/GameOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses one option with its value; the error text when it is refused, "" when taken.
std::string Parse(const std::string& option, const std::string& value, app::GameOptions& options) {
    // The strings own the writable, null-terminated text that argv points into, so they must
    // outlive the call and not be changed after the pointers are taken.
    std::vector<std::string> words{"program", option, value};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    int i = 1;
    std::string error;
    const app::OptionParse result =
        app::ParseGameOption(static_cast<int>(argv.size()), argv.data(), i, options, error);
    // The index starts on the option and must end on its value even when that is refused, so that
    // a caller's loop steps to the next option.
    EXPECT_EQ(i, 2) << "the value is consumed";
    if (result == app::OptionParse::Taken)
        return "";
    EXPECT_EQ(result, app::OptionParse::Bad);
    EXPECT_FALSE(error.empty());
    return error;
}

TEST(GameOptionsTest, TapsAreTwoFiniteCoordinatesAndAFrameFromOne) {
    app::GameOptions options;
    EXPECT_EQ(Parse("--tap", "540.5,-3,2147483647", options), "");
    EXPECT_EQ(Parse("--tap", "0,1e3,1", options), "");
    // Both calls share one options object, and taps are added in the order given.
    ASSERT_EQ(options.taps.size(), 2u);
    EXPECT_EQ(options.taps[0].x, 540.5f);
    EXPECT_EQ(options.taps[0].y, -3.0f);
    EXPECT_EQ(options.taps[0].frame, 2147483647);
    EXPECT_EQ(options.taps[1].y, 1000.0f);
    EXPECT_EQ(options.taps[1].frame, 1);

    // Each entry breaks the format in its own way: a frame one above the int range or below 1,
    // missing or extra parts, a space, an infinity, a fractional frame. 1e39 is finite as a double
    // but beyond a float's largest value, about 3.4e38.
    for (const char* refused :
         {"540,460,2147483648", "540,460,-1", "540,460,0", "540,460", "540,460,5,", "540,,5",
          ",460,5", "540,460, 5", "inf,460,5", "540,1e39,5", "540,460,5.0", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(Parse("--tap", refused, options),
                  std::string("--tap ") + refused +
                      ": expected X,Y,FRAME with finite numbers X and Y and a whole FRAME from 1 "
                      "to 2147483647");
    }
    EXPECT_EQ(options.taps.size(), 2u) << "a refused tap is not kept";
}

TEST(GameOptionsTest, WholeNumbersAreCheckedAgainstTheirRange) {
    app::GameOptions options;
    // Both ends of the range are themselves allowed.
    EXPECT_EQ(Parse("--seed", "-2147483648", options), "");
    EXPECT_EQ(options.seed, -2147483648);
    EXPECT_EQ(Parse("--levels", "2147483647", options), "");
    EXPECT_EQ(options.levels, 2147483647);
    EXPECT_EQ(Parse("--seed", "2147483648", options),
              "--seed 2147483648: expected a whole number from -2147483648 to 2147483647");
    // Digits followed by other text are refused whole, not read as 12.
    EXPECT_EQ(Parse("--seed", "12abc", options),
              "--seed 12abc: expected a whole number from -2147483648 to 2147483647");
    EXPECT_EQ(Parse("--levels", "0", options),
              "--levels 0: expected a whole number from 1 to 2147483647");
    // Too large even for 64 bits, so the parse itself overflows before any comparison with the
    // range.
    EXPECT_EQ(Parse("--levels", "99999999999999999999", options),
              "--levels 99999999999999999999: expected a whole number from 1 to 2147483647");
    EXPECT_EQ(options.seed, -2147483648) << "a refused value changes nothing";
    EXPECT_EQ(options.levels, 2147483647);
}

}  // namespace
