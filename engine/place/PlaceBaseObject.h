#pragma once
// PlaceSDK::CPlaceBaseObject: the root class of the things of a scene file (place objects,
// the link sub-objects of place objects, modifiers and morph targets). Its pointer type is
// the type of the `pTarget` parameter that every scene class and controller registers for
// its constructor, so scene code can hand a place object to a class it creates by name.
//
// Header only: the class carries nothing yet but its class descriptor, which has no base.
#include "engine/core/base/ClassDesc.h"

namespace PlaceSDK {

class CPlaceBaseObject
{
    ORV_CLASS_DESC(CPlaceBaseObject)

public:
    CPlaceBaseObject() = default;
    CPlaceBaseObject(const CPlaceBaseObject&) = default;
    CPlaceBaseObject& operator=(const CPlaceBaseObject&) = default;
    virtual ~CPlaceBaseObject() = default;
};

} // namespace PlaceSDK
