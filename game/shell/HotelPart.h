#pragma once
// CHotelPart: the base of every screen of the game (the splash, the main menu, the game and
// the mini-games) and of the common part. The part manager creates, starts, updates, draws,
// stops and resumes parts through its virtual operations. The base gives every part a clock,
// a list of running scenes (sub-scenes of place files that play on the part's clock and
// report when they end), its resource set, the flags with which it asks for a loading screen
// and the creation of particle emitters on its clock.
//
// CHotelGamePartBase and CHotelMiniGamePartBase are what the part manager needs of the game
// screen and of a mini-game screen, which later subsystems implement; the shell links
// neither.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/TimeObjects.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/DrawCommand.h"
#include "particles/VulkFileManager.h"

class CHotelPartManager;

namespace HotelData {
class CHotelData;
}

class CHotelPart : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CHotelPart, Engine::CReferenced)

public:
    // A scene of a place file playing on the part's clock.
    class CHotelScene : public Engine::CReferenced
    {
        ORV_CLASS_DESC_BASE(CHotelScene, Engine::CReferenced)

    public:
        // Kind 1: one-shot, finishes at start + duration; any other kind runs until removed.
        static constexpr int32_t kOneShot = 1;

        // One frame of the scene at part-local time `time`: evaluates the place file's scene,
        // sets its sprite frames and, when the scene drives effects, updates its emitters (and
        // with effects also its mesh modifiers). Throws "Couldn't find place file '%s'".
        void Update(Engine::Graphics::PlaceFile::CPlaceFileLocalManager& places, bool effects, double dt,
                    double time, int32_t offsetX, int32_t offsetY);

        int32_t kind = 0;
        Engine::CString subSceneName;
        Engine::CString placeFileName;
        double startTime = 0.0;
        double duration = 0.0;
        bool drivesEffects = false;
        int32_t id = 0;
        bool finished = false;
    };

    explicit CHotelPart(CHotelPartManager* partManager);
    // Drops the scenes, the resource set and the clock.
    ~CHotelPart() override;
    CHotelPart(const CHotelPart&) = delete;
    CHotelPart& operator=(const CHotelPart&) = delete;

    // ---- Virtual operations ----
    // Creates the clock when it is missing, advances it to t and marks the part started.
    virtual void Start(double dt, double t);
    // False asks the part manager to remove the part.
    virtual bool Update(double dt, double t);
    virtual void Render() {}
    // Drops the resource set; the part manager calls it before it drops the part.
    virtual void Stop();
    virtual void Resume() {}
    // The part's own mouse cursor: its sprite instance, frame, scale, offset and name; false
    // when the part has none (the standard cursors are drawn then).
    virtual bool GetCursor(Engine::Graphics::CAnimSpriteInstance*& sprite, int32_t& frame, float& scale,
                           Engine::Geometry::CVector2& offset, Engine::CString& name);
    // Once per frame: the clock, the scenes (finished ones removed and reported in list order)
    // and the resource set's top effects.
    virtual void RunSceneList(double dt, double t, int32_t offsetX, int32_t offsetY);
    virtual void OnLoadingDone() {}
    virtual void OnSceneFinished(int32_t /*sceneId*/) {}
    // The transform of the part while it fades in or out under the part manager; the identity.
    virtual void GetTransitionTransform(Engine::Geometry::CMatrix23& transform, float factor, bool appearing);
    virtual void GetOffset(int32_t& x, int32_t& y);

    // ---- Scenes ----
    // A new scene, updated once at once (at its start time, so that its first frame shows);
    // returns its id: one more than the largest id of the running scenes (1 for the first).
    int32_t AddScene(int32_t kind, const Engine::CString& placeFile, const Engine::CString& subScene,
                     bool drivesEffects, double startTime, double duration);
    // The scene ends at the next run of the scene list, with its notification.
    void MarkSceneFinished(int32_t id);
    // Drops every scene without notifications.
    void ClearScenes() { m_scenes.clear(); }
    // True when the place file's scene has a live child of that name. Throws "Couldn't find
    // place file '%s'".
    bool HasSubScene(const Engine::CString& placeFile, const Engine::CString& subScene) const;

    // ---- Emitters ----
    // An emitter instance of the particle file held by the manager, at the part's local time
    // and at the position; the manager owns it (expiry timeout 0.5 s), so a weak reference
    // is returned. Throws the manager's "Can't find vulk file" error.
    Engine::weak_ptr<Particles::CVulkEmitterInstance> CreateEmitter(const Engine::CString& file,
                                                                   const Engine::CString& emitter,
                                                                   const Engine::Geometry::CVector2& position,
                                                                   Particles::CVulkFileLocalManager& manager);
    Engine::weak_ptr<Particles::CVulkEmitterInstance> CreateTopEmitter(const Engine::CString& file,
                                                                      const Engine::CString& emitter,
                                                                      const Engine::Geometry::CVector2& position);
    Engine::weak_ptr<Particles::CVulkEmitterInstance> CreateControlEmitter(const Engine::CString& file,
                                                                          const Engine::CString& emitter,
                                                                          const Engine::Geometry::CVector2& position);

    // ---- State ----
    bool IsStarted() const { return m_started; }
    CHotelPartManager* GetPartManager() const { return m_partManager; }
    const Engine::ref_ptr<HotelData::CHotelData>& GetResourceSet() const { return m_resourceSet; }
    void SetResourceSet(const Engine::ref_ptr<HotelData::CHotelData>& set) { m_resourceSet = set; }
    // The part's local time: the clock's time minus its start (0 without a clock).
    double GetLocalTime() const;
    const Engine::ref_ptr<Engine::KeyFramer::CEndlessTimeSpan>& GetClock() const { return m_clock; }
    const std::vector<Engine::ref_ptr<CHotelScene>>& GetScenes() const { return m_scenes; }
    int32_t GetVariant() const { return m_variant; }
    void SetVariant(int32_t variant) { m_variant = variant; }

    // The loading flags that the quest stages set on the game part; the part manager runs the
    // loading after the part's update and clears them.
    bool loadingRequested = false;
    bool progressWanted = false;
    bool quietLoading = false;

protected:
    Engine::ref_ptr<Engine::KeyFramer::CEndlessTimeSpan> m_clock;
    bool m_started = false;
    CHotelPartManager* m_partManager;
    Engine::ref_ptr<HotelData::CHotelData> m_resourceSet;
    int32_t m_variant = 0;
    std::vector<Engine::ref_ptr<CHotelScene>> m_scenes;
};

// The part shared by all screens: never started, never in the part manager's list; it owns
// the common resource set's dialog manager.
class CHotelCommonPart : public CHotelPart
{
    ORV_CLASS_DESC_BASE(CHotelCommonPart, CHotelPart)

public:
    using CHotelPart::CHotelPart;
    void Start(double /*dt*/, double /*t*/) override {}
    bool Update(double /*dt*/, double /*t*/) override { return false; }
};

// What the part manager and the application need of the game screen. The game screen
// implements it; its level is reached only through it.
class CHotelGamePartBase : public CHotelPart
{
    ORV_CLASS_DESC_BASE(CHotelGamePartBase, CHotelPart)

public:
    using CHotelPart::CHotelPart;

    // The level's start-state steps of a continued game.
    virtual void InitLevelState() = 0;
    // Back from a mini-game: the stored interaction mode, the level's time, the intro's end
    // (with a reload in low-memory mode) or Resume.
    virtual void ResumeAfterMiniGame(double t) = 0;
    // The level's time and in-game dialogs under a running mini-game.
    virtual void UpdateUnderMiniGame(double dt, double t) = 0;
    // Saves the game into the current profile.
    virtual void SaveGame(bool final) = 0;
    // The save the part manager makes when the game ends (the program closes or the screen
    // leaves): a screen that holds nothing worth keeping may leave the stored save as it is.
    virtual void SaveGameAtExit() { SaveGame(true); }
    virtual int32_t GetInteractionMode() const = 0;
    virtual bool HasLevel() const = 0;
    // The level's per-frame keyboard handler.
    virtual void HandleLevelKeyboard(float elapsed) = 0;
    // Clears the level's edge-scroll state (the window was activated or deactivated).
    virtual void ResetEdgeScroll() = 0;
    virtual Engine::Geometry::CVector2 GetCameraPoint() const = 0;
    virtual void SetCameraPoint(const Engine::Geometry::CVector2& point) = 0;
    // The mini-game music: "minigame" when off is false, none when it is true.
    virtual void SetMiniGameMusic(bool off) = 0;
    // The skip button's fill time and whether skipping is allowed, from the level.
    virtual double GetSkipFillTime() const = 0;
    virtual bool IsSkipAllowed() const = 0;
};

// What the part manager needs of a mini-game screen.
class CHotelMiniGamePartBase : public CHotelPart
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePartBase, CHotelPart)

public:
    using CHotelPart::CHotelPart;

    // Whether the screen plays the mini-game music.
    virtual bool WantsMiniGameMusic() const = 0;

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }

private:
    int32_t m_kind = 0;
};
