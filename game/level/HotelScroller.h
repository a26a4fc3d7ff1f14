#pragma once
// CHotelScroller: the closing credits that roll up the screen at the end of the final cut:
// lines of localized text in one of three fonts, blank spaces and animated pictures, read from
// "xml/scroller.xml" (one root element, one child per entry, in order; element names are not
// looked at):
//
//   type="text"  font="0..2" text_id="n"   the locale string "SCROLLER_n"
//   type="space" height="h"                 h pixels of nothing
//   type="pic"   file="spr/x.spr" spr="name" fps="f"
//
// any other type gives a space of 10 pixels; a missing attribute reads as empty (0 for numbers).
//
// The level makes one scroller while it loads and reads the file then; the final cut lays it
// out and starts it at its credits, the level update advances it and the level draw shows it
// until Update reports that the last entry has left the top of the screen.
//
// What the file names is looked up while the level loads, not when the credits start: a
// picture whose sprite file or sprite is missing, or a text whose locale string is missing,
// is logged then, and the picture is left out (the text keeps an empty line), so that the last
// minutes of the game never stop on data before the game is saved. A file without entries is
// finished as soon as it is laid out.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/render2d/text/Font.h"

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

namespace HotelData {
class CHotelData;
}

class CHotelScroller : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CHotelScroller, Engine::CReferenced)

public:
    enum EKind : int32_t { kText = 0, kSpace = 1, kPicture = 2 };

    struct SEntry
    {
        int32_t kind = kSpace;
        int32_t font = 0;
        Engine::CString text;
        int32_t height = 10;
        float fps = 0.0f;
        // The picture; the sprite file held by the resource set owns it.
        Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = nullptr;
        Engine::ref_ptr<Engine::Graphics::CFont> fontRef;
        Engine::CString file;
        Engine::CString spr;
        // The entry's centre on the screen, and whether it is drawn this frame.
        float y = 0.0f;
        bool visible = false;
    };

    // The first entry starts this many seconds "late": its centre is 125 pixels above the
    // middle of the screen width after a layout (at the default speed).
    static constexpr double kStartTime = 2.5;
    static constexpr double kDefaultSpeed = 50.0;

    // The resource set supplies the fonts, the sprite files and the screen size; it is not
    // counted (the level holds it for as long as it holds the scroller).
    explicit CHotelScroller(HotelData::CHotelData* resources);
    ~CHotelScroller() override;

    // Measures the entries (a text in a box as wide as the screen), resets the clock, places
    // the entries and clears finished (sets it when there is no entry). The fade is not reset.
    void Layout();
    // Advances the clock by dt seconds and places the entries; true when finished (the last
    // entry's bottom is above the top edge, or there is no entry).
    bool Update(double dt);
    // The visible entries: texts in white over a dark ring at the fade's alpha, pictures at the
    // centre column.
    void Draw();

    std::vector<SEntry>& GetEntries() { return m_entries; }
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    bool IsFinished() const { return m_finished; }
    double GetElapsed() const { return m_elapsed; }
    float GetFade() const { return m_fade; }
    double GetSpeed() const { return m_speed; }
    HotelData::CHotelData* GetResources() const { return m_resources; }

private:
    void GetScreenSize(int32_t& width, int32_t& height) const;

    HotelData::CHotelData* m_resources;
    std::vector<SEntry> m_entries;
    double m_elapsed = kStartTime;
    bool m_finished = false;
    double m_speed = kDefaultSpeed;
    float m_fade = 0.0f;
};

// Appends one entry per child of the file's root element, each looked up as the header says.
// A file that does not open or parse throws an Engine::CException naming it.
void LoadScrollerItems(CHotelScroller& scroller, const char* fileName);
