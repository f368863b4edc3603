/*
 * Holds a label's string and font size; the setters store what they are given and do nothing more.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/Graphic.h"

namespace engine {

// A text label.
class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void text(std::string value) { text_ = std::move(value); }
    int fontSize() const { return fontSize_; }
    void fontSize(int value) { fontSize_ = value; }

private:
    friend void RegisterUiTypes(TypeRegistry& types);

    std::string text_;
    int fontSize_ = 14;
};

}  // namespace engine
