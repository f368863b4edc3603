#pragma once

#include <stdexcept>

namespace engine {

// Misuse of the engine layer, e.g. using a handle whose object is gone.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
