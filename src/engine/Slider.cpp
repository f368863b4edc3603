/*
 * Keeps a slider's value in its range by passing it through Constrain both when it is stored and
 * when it is read. Changing a bound or the whole-number flag moves the stored value at once, and
 * the normalized forms map linearly from the lower to the upper bound.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Constrain(float candidate) const {
    // NaN bounds would poison every value; they read as an empty range at the other bound.
    float low = std::isnan(minValue_) ? maxValue_ : minValue_;
    float high = std::isnan(maxValue_) ? minValue_ : maxValue_;
    if (std::isnan(low)) {
        low = high = 0.0f;
    }
    // std::clamp needs low <= high, so a range of 10 to 2 becomes 2 to 10.
    if (low > high) {
        std::swap(low, high);
    }
    float result = std::isnan(candidate) ? low : std::clamp(candidate, low, high);
    const float lowWhole = std::ceil(low);
    const float highWhole = std::floor(high);
    // A range without a whole number in it keeps the value in range instead.
    if (wholeNumbers_ && lowWhole <= highWhole) {
        // Rounding can leave the range: with 0 to 2.5, 2.5 rounds to 3 and is clamped back to 2.
        result = std::clamp(std::round(result), lowWhole, highWhole);
    }
    return result;
}

void Slider::minValue(float value) {
    minValue_ = value;
    value_ = Constrain(value_);
}

void Slider::maxValue(float value) {
    maxValue_ = value;
    value_ = Constrain(value_);
}

void Slider::wholeNumbers(bool value) {
    wholeNumbers_ = value;
    value_ = Constrain(value_);
}

void Slider::value(float newValue) {
    if (!std::isnan(newValue)) {
        value_ = Constrain(newValue);
    }
}

float Slider::normalizedValue() const {
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    // Negated so that NaN bounds also give 0.
    if (!(high > low)) {
        return 0.0f;
    }
    return (value() - low) / (high - low);
}

void Slider::normalizedValue(float fraction) {
    if (std::isnan(fraction)) {
        return;
    }
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    value(low + (high - low) * std::clamp(fraction, 0.0f, 1.0f));
}

}  // namespace engine
