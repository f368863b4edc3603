#pragma once

#include "ecs/Aerc.h"
#include "ecs/Collector.h"
#include "ecs/Component.h"
#include "ecs/Context.h"
#include "ecs/Entity.h"
#include "ecs/EntityIndex.h"
#include "ecs/Exceptions.h"
#include "ecs/Group.h"
#include "ecs/Matcher.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Signal.h"
#include "ecs/Systems.h"
