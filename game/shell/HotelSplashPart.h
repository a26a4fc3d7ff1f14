#pragma once
// CHotelSplashPart: the first screen. It shows the frames of the sprite "splash" of
// "spr/splash.spr", then "splash.png" of the working folder when there is one, each image at
// least 2 seconds and every image after the first fading in from black over a second; without
// any image it plays the logo scene of "place/kv_snail.place" in step with the effect
// "splash". When the last image or the logo has run its time, or a mouse button goes down,
// it asks the part manager for the main menu (state 5).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/keyframer/OneTimeCurves.h"
#include "game/shell/HotelPart.h"

class CHotelSplashPart : public CHotelPart
{
    ORV_CLASS_DESC_BASE(CHotelSplashPart, CHotelPart)

public:
    // The steps of the screen.
    static constexpr int32_t kStepImages = 0;
    static constexpr int32_t kStepLogo = 1;

    using CHotelPart::CHotelPart;
    ~CHotelSplashPart() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    void RunSceneList(double dt, double t, int32_t offsetX, int32_t offsetY) override;

    int32_t GetCurrentStep() const { return m_currentStep; }
    int32_t GetImageIndex() const { return m_imageIndex; }
    int32_t GetImageCount() const { return m_imageCount; }
    float GetStepTime() const { return m_stepTime; }
    bool IsFadingIn() const { return m_fadeIn.IsAlive(); }
    bool IsSkipRequested() const { return m_skipRequested; }
    const std::vector<std::pair<Engine::Graphics::CAnimSpriteInstance*, int32_t>>& GetImages() const
    {
        return m_images;
    }

private:
    void ApplyStepChange();
    // The logo's length: the sub-scene's length divided by the scene's speed.
    double GetLogoLength() const;
    bool IsClicked() const;

    std::vector<std::pair<Engine::Graphics::CAnimSpriteInstance*, int32_t>> m_images;
    int32_t m_currentStep = kStepImages;
    int32_t m_nextStep = kStepImages;
    bool m_stepChangePending = false;
    bool m_firstStart = true;
    bool m_fadeStartPending = false;
    bool m_skipRequested = false;
    int32_t m_imageIndex = -1;
    int32_t m_imageCount = 0;
    float m_stepTime = 0.0f;
    float m_logoTime = 0.0f;
    Engine::ref_ptr<Engine::CReferenced> m_logoScene;
    Engine::ref_ptr<Engine::CReferenced> m_logoSubScene;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_fadeIn;
};
