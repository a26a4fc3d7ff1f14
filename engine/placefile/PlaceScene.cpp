/*
 * Keeps the installed scene provider and the currently published place model in two process-wide
 * pointers, and searches scene nodes by name through the provider. The place side holds no node
 * types of its own, so the search needs a provider to list, fetch and name the children.
 */
#include "engine/placefile/PlaceScene.h"

#include <cstring>

namespace Engine::Graphics::PlaceFile {

namespace {

IPlaceSceneProvider* g_provider = nullptr;
PlaceSDK::CPlaceFile* g_publishedModel = nullptr;

} // namespace

void SetPlaceSceneProvider(IPlaceSceneProvider* provider) { g_provider = provider; }

IPlaceSceneProvider* GetPlaceSceneProvider() { return g_provider; }

CPublishedPlaceModel::CPublishedPlaceModel(PlaceSDK::CPlaceFile* model) : m_previous(g_publishedModel)
{
    g_publishedModel = model;
}

// Scopes must end in reverse order: with B published inside A, leaving B restores A, and leaving A
// restores what came before.
CPublishedPlaceModel::~CPublishedPlaceModel() { g_publishedModel = m_previous; }

PlaceSDK::CPlaceFile* CPublishedPlaceModel::GetCurrent() { return g_publishedModel; }

ref_ptr<CReferenced> FindChildByName(CReferenced* node, const char* name)
{
    if (!node || !g_provider)
        return nullptr;
    const char* wanted = name ? name : "";
    const int count = g_provider->GetChildCount(*node);
    CString childName;
    for (int i = 0; i < count; ++i) {
        ref_ptr<CReferenced> child = g_provider->GetChild(*node, i);
        if (!child)
            continue;
        g_provider->GetNodeName(*child, childName);
        // The first match ends the search, so among children of equal name the lowest index wins.
        if (std::strcmp(childName.c_str(), wanted) == 0)
            return child;
    }
    return nullptr;
}

} // namespace Engine::Graphics::PlaceFile
