/*
 * Ties a wrapper to its target link: construction stores the link, then makes it hold the wrapper.
 */
#include "engine/scene/wrappers/AniObject.h"

CAniObject::CAniObject(PlaceSDK::CPlaceObjectLink* target) : m_target(target)
{
    AttachToTarget();
}

PlaceSDK::CPlaceObjectLink* CAniObject::LinkOf(PlaceSDK::CPlaceBaseObject* thing)
{
    return Engine::DynamicCast<PlaceSDK::CPlaceObjectLink>(thing);
}

void CAniObject::AttachToTarget()
{
    if (m_target)
        m_target->SetObject(this);
}
