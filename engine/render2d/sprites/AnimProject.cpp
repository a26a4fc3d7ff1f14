// The atlas builder's source project: animations, their images and the project's profiles.
#include "engine/render2d/sprites/AnimProject.h"

#include <algorithm>

namespace AnimSDK {

void CAnimPlainImage::Allocate(int32_t newWidth, int32_t newHeight)
{
    // Negative sizes count as zero, and the product is formed in size_t so that it cannot overflow
    // int32. Old pixels are zeroed even when the size stays the same.
    pixels.assign(size_t(std::max(newWidth, 0)) * size_t(std::max(newHeight, 0)), 0u);
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
}

CAnimImage::CAnimImage(CAnimation* animation) : CAnimPlainImage(animation), animation(animation) {}

CAnimation::CAnimation(CAnimProject* project, const Engine::CString& name) : name(name), project(project)
{
    // The profile is borrowed from the project. It stays null while the project has none, until
    // AddProfile fills it in.
    if (project && !project->profiles.empty())
        profile = project->profiles.front();
}

CAnimation::~CAnimation()
{
    for (CAnimImage* image : images)
        delete image;
}

CAnimImage* CAnimation::AddImage()
{
    // The animation owns the image and deletes it in its destructor; the pointer stays valid when
    // the vector grows.
    images.push_back(new CAnimImage(this));
    return images.back();
}

void CAnimation::SetOutlineMode(int32_t mode, int32_t value)
{
    if (mode == 2)
    {
        outlinesOff = 1;
        outlineModeFlag = false;
    }
    else if (mode == 3)
    {
        outlineModeFlag = true;
        outlinesOff = 0;
    }
    else
    {
        outlineModeFlag = false;
        outlinesOff = 0;
    }
    // The value is stored in every mode, also when both flags are cleared.
    outlineModeValue = value;
}

CAnimProject::CAnimProject(void* owner) : language("EN"), owner(owner) {}

CAnimProject::~CAnimProject()
{
    // The project owns its animations and profiles, so a pointer to either must not outlive it.
    for (CAnimation* animation : animations)
        delete animation;
    for (CCompressionProfile* profile : profiles)
        delete profile;
}

CAnimation* CAnimProject::AddAnimation(const Engine::CString& name)
{
    for (const CAnimation* animation : animations)
        if (animation->name == name)
            return nullptr;
    animations.push_back(new CAnimation(this, name));
    return animations.back();
}

CAnimPlainImage* CAnimProject::CreateImage() { return new CAnimPlainImage(this); }

CCompressionProfile* CAnimProject::AddProfile()
{
    int32_t id = kDefaultProfileId;
    // The lowest free id from the default upwards is taken, so gaps are filled: with 1001 and 1003
    // in use the new profile gets 1002.
    while (std::any_of(profiles.begin(), profiles.end(), [id](const CCompressionProfile* p) { return p->id == id; }))
        ++id;
    auto* profile = new CCompressionProfile;
    profile->id = id;
    profile->name = "profile";
    profiles.push_back(profile);
    // Only animations added before the first profile can still lack one here; a profile already
    // chosen is kept.
    for (CAnimation* animation : animations)
        if (!animation->profile)
            animation->profile = profiles.front();
    return profile;
}

} // namespace AnimSDK
