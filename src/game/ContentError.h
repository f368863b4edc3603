#pragma once

#include <string>
#include <string_view>

#include "engine/Debug.h"

// Every error about our content reads alike:
//     <Type> '<object name>': <what is wrong>; <what happens instead>
inline std::string ContentError(std::string_view type, std::string_view object,
                                std::string_view wrong, std::string_view instead) {
    std::string text;
    text.reserve(type.size() + object.size() + wrong.size() + instead.size() + 7);
    text.append(type).append(" '").append(object).append("': ").append(wrong);
    text.append("; ").append(instead);
    return text;
}

inline void LogContentError(std::string_view type, std::string_view object, std::string_view wrong,
                            std::string_view instead) {
    engine::Debug::LogError(ContentError(type, object, wrong, instead));
}
