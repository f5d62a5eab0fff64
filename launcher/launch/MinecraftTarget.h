#pragma once

// The join target lives with the instances, whose launch script names it.
#include "instances/MinecraftTarget.h"
