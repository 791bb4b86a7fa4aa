#pragma once
// Everything the game uses from the engine.

#include "engine/action.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/sprite.h"
