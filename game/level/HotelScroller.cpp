// The end scroller's file, layout, clock and drawing (see HotelScroller.h).
#include "game/level/HotelScroller.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/core/io/XML.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/text/TextTool.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/ShellConstants.h"

using Engine::CString;

namespace {

constexpr const char* kScrollerTextFormat = "SCROLLER_%i";
constexpr int32_t kScrollerFontCount = 3;
// A text is measured centred in a box as wide as the screen, and printed centred both ways
// in its band with linear filtering.
constexpr uint32_t kScrollerMeasureFlags = Engine::Graphics::TEXT_CENTER | Engine::Graphics::TEXT_MEASURE;
constexpr uint32_t kScrollerPrintFlags = Engine::Graphics::TEXT_CENTER | Engine::Graphics::TEXT_VCENTER;
constexpr uint32_t kScrollerGlyphFlags = Engine::Graphics::DRAW_LINEAR;
// The ring of dark copies under each line: eight directions two pixels out, in a dark navy.
constexpr uint32_t kScrollerShadowRgb = 0x00122238u;
constexpr std::pair<float, float> kScrollerShadowOffsets[] = {{-2.0f, 0.0f}, {2.0f, 0.0f},  {0.0f, -2.0f},
                                                              {0.0f, 2.0f},  {-1.5f, -1.5f}, {1.5f, -1.5f},
                                                              {-1.5f, 1.5f}, {1.5f, 1.5f}};

// Log text is one line: control characters of data names become spaces.
CString Printable(const CString& text)
{
    std::string out(text.c_str());
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return CString(out.c_str());
}

// The picture of an entry: its file held by the set (loaded into it when it is not yet), its
// sprite's cached instance. Null, logged, when either is missing.
Engine::Graphics::SprFile::CAnimSpriteInstance* ResolvePicture(HotelData::CHotelData* resources,
                                                              const CHotelScroller::SEntry& entry)
{
    const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFileLocalManager> sprites =
        resources ? resources->GetSprFileManager() : nullptr;
    if (!sprites) {
        CLog::Get().WriteLine("LoadScrollerItems(...) : The picture '%s' of '%s' is left out: no sprite files",
                              Printable(entry.spr).c_str(), Printable(entry.file).c_str());
        return nullptr;
    }
    try {
        Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> file;
        for (const auto& held : sprites->GetDistinctFiles())
            if (held->GetFileName() == Engine::NormalizeFileName(entry.file))
                file = held;
        // A file the set does not hold yet joins it (its textures come with the loading pass).
        if (!file)
            file = sprites->GetSprFile(entry.file, true);
        return file->GetAnimSpriteInstance(entry.spr);
    } catch (const std::exception& error) {
        CLog::Get().WriteLine("LoadScrollerItems(...) : The picture '%s' of '%s' is left out (%s)",
                              Printable(entry.spr).c_str(), Printable(entry.file).c_str(),
                              Printable(CString(error.what())).c_str());
        return nullptr;
    }
}

} // namespace

CHotelScroller::CHotelScroller(HotelData::CHotelData* resources) : m_resources(resources) {}

CHotelScroller::~CHotelScroller() = default;

void CHotelScroller::GetScreenSize(int32_t& width, int32_t& height) const
{
    GetHotelScreenSize(m_resources ? m_resources->GetApplication() : nullptr, width, height);
}

void CHotelScroller::Layout()
{
    m_elapsed = kStartTime;
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    CHotelGameApplication* application = m_resources ? m_resources->GetApplication() : nullptr;
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    for (SEntry& entry : m_entries) {
        if (entry.kind == kPicture) {
            // Resolved when the file was read; a picture without frames gives its bitmap's size.
            if (entry.sprite)
                entry.height = entry.sprite->GetFrameHeight(0);
        } else if (entry.kind == kText) {
            entry.fontRef = nullptr;
            if (entry.font >= 0 && entry.font < kScrollerFontCount && m_resources)
                entry.fontRef = m_resources->GetFont(HotelShell::kFontFieldOrder[entry.font]);
            if (device) {
                Engine::Graphics::CTextTool tool(device);
                tool.SetFont(entry.fontRef);
                float measuredWidth = 0.0f, measuredHeight = 0.0f;
                tool.MeasureText(entry.text.c_str(), float(width), kScrollerMeasureFlags, true, measuredWidth,
                                 measuredHeight);
                entry.height = int32_t(measuredHeight);
            }
        }
    }
    Update(0.0);
    // Nothing to roll is rolled at once: the final cut does not wait a step for it.
    m_finished = m_entries.empty();
}

bool CHotelScroller::Update(double dt)
{
    m_elapsed += dt;
    m_fade = std::clamp(m_fade + float(dt), 0.0f, 1.0f);
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    double g = double(width) / 2.0 - m_elapsed * m_speed;
    for (SEntry& entry : m_entries) {
        const double half = double(entry.height) / 2.0;
        entry.y = float(g);
        entry.visible = entry.kind != kSpace && !(g + half < 0.0 || double(height) < g - half);
        g += double(entry.height);
    }
    // Nothing to roll is rolled at once.
    m_finished = m_entries.empty() || double(m_entries.back().height) / 2.0 + double(m_entries.back().y) < 0.0;
    return m_finished;
}

void CHotelScroller::Draw()
{
    CHotelGameApplication* application = m_resources ? m_resources->GetApplication() : nullptr;
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    if (!device)
        return;
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    const uint32_t alpha = uint32_t(std::clamp(m_fade, 0.0f, 1.0f) * 255.0f + 0.5f) << 24;
    const uint32_t colour = 0x00FFFFFFu | alpha;
    const uint32_t shadow = kScrollerShadowRgb | alpha;
    for (SEntry& entry : m_entries) {
        if (!entry.visible)
            continue;
        const float half = float(entry.height) / 2.0f;
        if (entry.kind == kText) {
            Engine::Graphics::CTextTool tool(device);
            tool.SetFont(entry.fontRef);
            // A dark ring under the white letters: the credits roll over a snowy scene, and a
            // font drawn without an outline of its own would vanish on the white roofs.
            tool.SetColor(shadow);
            for (const auto& [dx, dy] : kScrollerShadowOffsets)
                tool.PrintInRect(entry.text.c_str(), dx, entry.y - half + dy, float(width) + dx, entry.y + half + dy,
                                 kScrollerPrintFlags, kScrollerGlyphFlags);
            tool.SetColor(colour);
            tool.PrintInRect(entry.text.c_str(), 0.0f, entry.y - half, float(width), entry.y + half,
                             kScrollerPrintFlags, kScrollerGlyphFlags);
            // The tool flushes its batch as it goes.
        } else if (entry.kind == kPicture && entry.sprite) {
            Engine::Graphics::CDrawQueue queue(device);
            Engine::Graphics::DrawCentered(queue, *entry.sprite, float(width) / 2.0f, entry.y);
            queue.FlushIfPending();
        }
    }
}

void LoadScrollerItems(CHotelScroller& scroller, const char* fileName)
{
    Engine::CFile file;
    if (!file.Open(fileName))
        throw Engine::CException("LoadScrollerItems(...) : FAILED : Can't open scroller file '%s'", fileName);
    CXMLFile xml;
    if (!xml.Parse(file) || !xml.GetRoot())
        throw Engine::CException("LoadScrollerItems(...) : FAILED : Can't parse scroller file '%s'", fileName);
    Engine::CLocaleManager* locale = GetHotelLocale();
    const CXMLNode* root = xml.GetRoot();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const CXMLAttrList& attributes = root->GetChild(i)->GetAttributes();
        const CString type = attributes.GetValue("type");
        CHotelScroller::SEntry entry;
        if (type == "text") {
            entry.kind = CHotelScroller::kText;
            entry.font = std::atoi(attributes.GetValue("font").c_str());
            const CString key =
                Engine::FormatString(kScrollerTextFormat, std::atoi(attributes.GetValue("text_id").c_str()));
            if (locale && locale->HasString(key.c_str()))
                entry.text = locale->FindString(key.c_str());
            else
                CLog::Get().WriteLine("LoadScrollerItems(...) : '%s' has no text '%s': the line stays empty", fileName,
                                      Printable(key).c_str());
        } else if (type == "space") {
            entry.kind = CHotelScroller::kSpace;
            entry.height = std::atoi(attributes.GetValue("height").c_str());
        } else if (type == "pic") {
            entry.kind = CHotelScroller::kPicture;
            entry.file = attributes.GetValue("file");
            entry.spr = attributes.GetValue("spr");
            entry.fps = float(std::atof(attributes.GetValue("fps").c_str()));
            entry.sprite = ResolvePicture(scroller.GetResources(), entry);
            if (!entry.sprite)
                continue;
        }
        scroller.GetEntries().push_back(std::move(entry));
    }
}
