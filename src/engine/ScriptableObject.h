#pragma once

#include "engine/Object.h"

namespace engine {

// Base of data assets: objects filled from an asset file by Resources. The name is the
// file's base name.
class ScriptableObject : public Object {
public:
    using Object::Object;
};

}  // namespace engine
