#pragma once

#include <stdexcept>

namespace engine {

// Misuse of the engine layer, e.g. using a handle whose object is gone.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Broken content: a missing or unreadable asset file, an unknown type or field, a value of
// the wrong kind. The message names the file and, where there is one, the field.
class AssetError : public EngineError {
public:
    using EngineError::EngineError;
};

// A JSON value read as a kind it does not have.
class JsonError : public EngineError {
public:
    using EngineError::EngineError;
};

}  // namespace engine
