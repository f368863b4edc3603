#pragma once

#include "engine/Behaviour.h"

// A marker that scenes may carry; nothing reads it.
class UIHelper final : public engine::Behaviour {};
