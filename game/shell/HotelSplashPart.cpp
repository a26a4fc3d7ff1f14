/*
 * Runs the opening screen as a small state machine driven by Update. Start loads the resources,
 * collects the images and only marks the first step as pending; ApplyStepChange, called from
 * Update, makes it current. Update then advances the step's clock, decides when the step is over,
 * and either marks the next image as pending or asks for the main menu. Render changes no step and
 * draws what m_currentStep, m_imageIndex and m_fadeIn say, so before the first Update it shows
 * just the white background.
 */
#include "game/shell/HotelSplashPart.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/base/Gcd.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/scene/Scene.h"
#include "engine/sound/PartSound.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"

using namespace HotelShell;
using Engine::CString;
using Engine::ref_ptr;
using Engine::Graphics::CAnimSpriteInstance;
using Engine::Graphics::CGraphics;
namespace PF = Engine::Graphics::PlaceFile;

CHotelSplashPart::~CHotelSplashPart()
{
    // The sub-scene is let go before the scene it was found in. The image list holds plain
    // pointers, so clearing it frees no sprite.
    m_fadeIn.Reset();
    m_logoSubScene.Reset();
    m_logoScene.Reset();
    m_images.clear();
}

void CHotelSplashPart::Start(double dt, double t)
{
    CHotelPart::Start(dt, t);
    ref_ptr<HotelData::CHotelData> set(new HotelData::CHotelSplashData(m_partManager->GetApplication()));
    m_resourceSet = set;
    set->Load();
    // The resources are loaded on every start, but the image list and the first step are set up
    // once.
    if (!m_firstStart)
        return;
    m_firstStart = false;

    ref_ptr<Engine::Graphics::SprFile::CSprFile> file = set->GetSprFileManager()->FindSprFile(kSplashSpr);
    Engine::Graphics::SprFile::CAnimSprite* sprite = file->FindAnimSprite(kSplashSprite);
    CAnimSpriteInstance* instance = file->GetAnimSpriteInstance(kSplashSprite);
    // All entries share one sprite instance and differ in the frame number, so Render has to set
    // the frame before each draw.
    for (int32_t i = 0; i < sprite->GetFrameCount(); ++i)
        m_images.emplace_back(instance, i);

    // An extra picture in the working folder is shown last. It is read by the engine's own
    // image readers; one that opens but does not decode throws.
    if (std::FILE* png = std::fopen(kSplashPng, "rb")) {
        // The file is opened just to learn whether it exists; the loader below reads it by name.
        std::fclose(png);
        const CString name = Engine::FormatString(kExternalSplashFormat, 0);
        m_images.emplace_back(file->LoadLocalBitmap(name, kSplashPng), 0);
    }

    // The first Update applies this step and moves the image index from -1 to 0.
    m_stepChangePending = true;
    m_imageCount = int32_t(m_images.size());
    m_nextStep = m_images.empty() ? kStepLogo : kStepImages;
}

void CHotelSplashPart::ApplyStepChange()
{
    m_stepChangePending = false;
    m_currentStep = m_nextStep;
    m_logoScene.Reset();
    m_logoSubScene.Reset();
    if (m_currentStep == kStepLogo) {
        ref_ptr<PF::CPlaceFile> place = m_resourceSet->GetPlaceFileManager()->FindPlaceFile(kSplashPlace);
        m_logoScene = place->GetScene();
        m_logoSubScene = PF::FindChildByName(m_logoScene.Get(), kSplashSubScene);
        m_resourceSet->GetSoundPart()->PlayFXDefault(kSplashEffect);
    } else {
        ++m_imageIndex;
    }
    m_stepTime = 0.0f;
    // While the part manager is in a transition the step gets no fade of its own, so the two do
    // not darken the picture together.
    if (!m_partManager->IsInTransition())
        m_fadeStartPending = true;
}

// A missing scene gives 0, so the logo step ends as soon as its time is above zero. A time span of
// 10 at speed 2 lasts 5 seconds; speed 0 would divide by zero and so counts as unscaled.
double CHotelSplashPart::GetLogoLength() const
{
    auto* scene = Engine::DynamicCast<Engine::Scene::CScene>(m_logoScene.Get());
    auto* subScene = Engine::DynamicCast<Engine::Scene::CSubScene>(m_logoSubScene.Get());
    if (!scene || !subScene)
        return 0.0;
    const double speed = double(scene->GetInterval().speed);
    return speed == 0.0 ? subScene->GetTimeSpan() : subScene->GetTimeSpan() / speed;
}

bool CHotelSplashPart::IsClicked() const { return m_partManager->IsMouseClicked(); }

bool CHotelSplashPart::Update(double dt, double t)
{
    if (m_logoScene.IsAlive()) {
        // This clock runs beside the sound all the time, so it can take over when the effect is
        // not playing. Otherwise the sound's position drives the scene and keeps picture and sound
        // together.
        m_logoTime += float(dt);
        Engine::Sound::CPartSound& sound = *m_resourceSet->GetSoundPart();
        m_stepTime = float(sound.GetSplashPosition());
        if (!sound.IsFXPlaying(kSplashEffect))
            m_stepTime = m_logoTime;
        m_resourceSet->GetPlaceFileManager()->FindPlaceFile(kSplashPlace)->EvaluateSubScene(-1, m_stepTime);
    } else {
        m_stepTime += float(dt);
    }

    if (m_fadeIn.IsAlive()) {
        m_fadeIn->Update(t, dt);
        // A finished curve is released at once, because a live m_fadeIn is what counts as fading,
        // both for the busy test below and for Render.
        if (m_fadeIn->IsOver())
            m_fadeIn.Reset();
    }

    // The change comes after the clock has advanced and before the limit is tested, so a new image
    // starts at time 0 and is not judged by its predecessor's time.
    if (m_stepChangePending)
        ApplyStepChange();

    const bool busy = m_partManager->IsInTransition() || m_fadeIn.IsAlive();
    if (busy) {
        // A click during a transition or fade is remembered and acted on in the first Update that
        // is free.
        if (IsClicked())
            m_skipRequested = true;
    } else {
        // Time spent fading counts towards the limit, so an image with a 1 second fade stands
        // clear for about 1 more second of its 2.
        const double limit = m_currentStep == kStepLogo ? GetLogoLength() : kSplashImageTime;
        const bool done = double(m_stepTime) > limit;
        if (IsClicked() || done || m_skipRequested) {
            m_skipRequested = false;
            // With 3 images, index 2 is the last: 2 + 1 >= 3 leads to the menu.
            if (m_currentStep == kStepLogo || m_imageIndex + 1 >= m_imageCount) {
                m_partManager->RequestState(kStateMainMenu, false, true, false, false);
            } else {
                m_stepChangePending = true;
                m_nextStep = kStepImages;
            }
        }
    }

    // A fade requested by ApplyStepChange starts in this same Update. Evaluating the curve right
    // away gives it a value before the next Render, so the new image does not appear undimmed for
    // a frame.
    if (m_fadeStartPending) {
        m_fadeStartPending = false;
        if (!m_fadeIn.IsAlive()) {
            m_fadeIn = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 1.0f, 0.0f, t, kSplashImageFadeTime,
                                                                       0.0, 1.0);
            m_fadeIn->Update(t, dt);
        }
    }
    return true;
}

void CHotelSplashPart::RunSceneList(double dt, double t, int32_t offsetX, int32_t offsetY)
{
    CHotelPart::RunSceneList(dt, t, offsetX, offsetY);
}

void CHotelSplashPart::Render()
{
    CGraphics& device = *m_partManager->GetApplication()->GetGraphics();
    device.m_clearColor = Engine::Graphics::SColor4{1.0f, 1.0f, 1.0f, 1.0f};
    device.gClear(Engine::Graphics::CLEAR_COLOR);
    const int32_t W = device.GetCurrentMode().width;
    const int32_t H = device.GetCurrentMode().height;

    if (m_currentStep == kStepLogo) {
        ref_ptr<PF::CPlaceFile> place = m_resourceSet->GetPlaceFileManager()->FindPlaceFile(kSplashPlace);
        int32_t w = 0;
        int32_t h = 0;
        HotelData::GetPlaceDesignSize(*place, w, h);
        if (PF::CPlaceFileLayer* layer = place->FindLayer(kSplashHiddenLayer))
            PF::GetObject(*layer, kSplashHiddenObject)->GetObject()->Flags().hidden = true;
        // The design area is centred: 1680 x 1050 on a 1920 x 1080 screen starts at (120, 15). On
        // a smaller screen the offsets turn negative and the edges are cut off.
        PF::DrawPlaceFile(*place, float(W / 2 - w / 2), float(H / 2 - h / 2), 1.0f);
    } else if (m_imageIndex >= 0 && m_imageIndex < m_imageCount) {
        auto [image, frame] = m_images[size_t(m_imageIndex)];
        // The inner max keeps the upper bound at 0 for an image without frames, as std::clamp
        // needs bounds in order.
        image->SetFrame(std::clamp(frame, 0, std::max(0, image->GetFrameCount() - 1)));
        int32_t w = 0;
        int32_t h = 0;
        image->GetFrameSize(w, h);
        if (w > 0 && h > 0) {
            // The reduced ratios are compared in whole numbers, without rounding, to choose the
            // side that makes the image fit entirely. For 1024 x 768 on 1920 x 1080, 3 x 16 < 9 x
            // 4 is false, so the height decides: 1080 / 768 = 1.40625, giving a width of 1440. The
            // software device keeps scale 1.
            const auto [rw, rh] = Engine::Gcd::ReduceRatio(w, h);
            const auto [rW, rH] = Engine::Gcd::ReduceRatio(W, H);
            float scale = 1.0f;
            if (!device.IsSoftware())
                scale = int64_t(rh) * rW < int64_t(rH) * rw ? float(W) / float(w) : float(H) / float(h);
            image->FillFromTexel(W, H);
            image->DrawCenteredScaledAt(W / 2, H / 2, scale, scale);
        }
    }

    if (m_fadeIn.IsAlive()) {
        device.GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
        // The curve falls from 1 to 0, so the black thins out: 0.5 gives alpha 127.
        const uint32_t alpha = uint32_t(m_fadeIn->GetValue() * 255.0f);
        Engine::Graphics::CDrawQueue queue(&device);
        Engine::Graphics::FillRect(
            queue, Engine::Graphics::CDrawQueueStorage::Get(&device, "CHotelSplashPart::Render").GetSolidImage(), W, H,
            alpha << 24);
        queue.FlushIfPending();
    }
}
