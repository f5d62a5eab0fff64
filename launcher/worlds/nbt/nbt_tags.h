#pragma once

// Every tag class, the value holders and the visitors.
#include "worlds/nbt/nbt_visitor.h"
#include "worlds/nbt/tag.h"
#include "worlds/nbt/tag_array.h"
#include "worlds/nbt/tag_compound.h"
#include "worlds/nbt/tag_list.h"
#include "worlds/nbt/tag_primitive.h"
#include "worlds/nbt/tag_string.h"
#include "worlds/nbt/value.h"
#include "worlds/nbt/value_initializer.h"
