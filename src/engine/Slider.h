#pragma once

#include "engine/Behaviour.h"

namespace engine {

class TypeRegistry;

// A value within a range. value() is always inside [minValue, maxValue] (a reversed range
// is read from its lower to its upper end) and a whole number when wholeNumbers is set;
// changing the range moves the value into it.
class Slider : public Behaviour {
public:
    float minValue() const { return minValue_; }
    void minValue(float value);
    float maxValue() const { return maxValue_; }
    void maxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void wholeNumbers(bool value);

    float value() const { return Constrain(value_); }
    // NaN is ignored.
    void value(float newValue);
    // The value's place in the range, 0 to 1 (0 for an empty range).
    float normalizedValue() const;
    void normalizedValue(float fraction);

private:
    friend void RegisterUiTypes(TypeRegistry& types);

    float Constrain(float candidate) const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
};

}  // namespace engine
