#pragma once
// Everything of the reflection system: descriptors, registry, types, values and
// the generic bindings that registration routines use.
#include "engine/core/base/ClassDesc.h"
#include "engine/reflection/Exceptions.h"
#include "engine/reflection/Registry.h"
#include "engine/reflection/Type.h"
#include "engine/reflection/Value.h"
#include "engine/reflection/bindings/Boxes.h"
#include "engine/reflection/bindings/ClassBindings.h"
#include "engine/reflection/bindings/ClassRegistration.h"
#include "engine/reflection/bindings/Invokers.h"
#include "engine/reflection/bindings/ValueBindings.h"
