#pragma once

#include "engine/Behaviour.h"

namespace Core::EditorHelpers {

// Marks a scene object for the developers; it has no behaviour of its own.
class HotKeyInspectorHelper final : public engine::Behaviour {};

}  // namespace Core::EditorHelpers
