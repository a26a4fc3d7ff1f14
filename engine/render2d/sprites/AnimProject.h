#pragma once
// The source project of the sprite atlas builder: named animations made of full-size images,
// each animation tied to one compression profile of the project (its page size, splitting
// rules and codecs). CTexturePacker turns a project into the bitmaps, profiles and sprites of
// a sprite library.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/BezierPath.h"
#include "engine/core/text/String.h"
#include "engine/render2d/sprites/CompressionProfile.h"
#include "engine/render2d/sprites/SprSpriteLib.h"

namespace AnimSDK {

class CAnimation;
class CAnimProject;

// A plain image: width x height 32-bit words in the default format (red in the low byte,
// alpha in the top).
class CAnimPlainImage
{
public:
    explicit CAnimPlainImage(void* owner = nullptr) : owner(owner) {}
    virtual ~CAnimPlainImage() = default;
    CAnimPlainImage(const CAnimPlainImage&) = delete;
    CAnimPlainImage& operator=(const CAnimPlainImage&) = delete;

    // Resizes to width x height zeroed words.
    void Allocate(int32_t newWidth, int32_t newHeight);
    uint32_t GetPixel(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    void* owner = nullptr;
};

class CAnimImage;

// One piece of a source image on its way into an atlas page. Rectangles keep right and
// bottom exclusive.
struct CAnimPiece
{
    CAnimImage* image = nullptr;
    int32_t sourceLeft = 0;
    int32_t sourceTop = 0;
    int32_t sourceRight = 0;
    int32_t sourceBottom = 0;
    // Where the source rectangle lands in the page.
    int32_t destX = 0;
    int32_t destY = 0;
    int32_t destRight = 0;
    int32_t destBottom = 0;
    int32_t page = -1; // library bitmap index once placed
    // The rectangle taken in the page, border and alignment included; while splitting it
    // holds 0, 0, placed width, placed height.
    int32_t placedLeft = 0;
    int32_t placedTop = 0;
    int32_t placedRight = 0;
    int32_t placedBottom = 0;
    SprSDK::CSprPieceMesh mesh;

    int32_t PlacedWidth() const { return placedRight - placedLeft; }
    int32_t PlacedHeight() const { return placedBottom - placedTop; }
};

class CAnimImage : public CAnimPlainImage
{
public:
    explicit CAnimImage(CAnimation* animation);

    int32_t reserved = 0;
    std::vector<CAnimPiece> pieces;
    Engine::CString name;
    CAnimation* animation = nullptr;
    // The size of the frame the image becomes.
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
};

// A named outline: where the image's pixels are meant to be drawn. Pieces of an image whose
// name matches get meshes that cover only the inside of the path.
struct CAnimOutline
{
    Engine::CString name;
    Engine::Geometry::CBezierPath path;
};

class CAnimation
{
public:
    CAnimation(CAnimProject* project, const Engine::CString& name);
    ~CAnimation();
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    // A new source image appended to the animation.
    CAnimImage* AddImage();
    // Mode 2 turns outlines off, mode 3 sets the outline-mode flag, any other clears both.
    void SetOutlineMode(int32_t mode, int32_t value);

    int32_t outlinesOff = 0;
    Engine::CString name;
    std::vector<CAnimImage*> images;
    int32_t outlineModeValue = 0;
    float framesPerSecond = 15.0f;
    uint32_t loopCount = 0;
    bool reverse = false;
    bool pingPong = false;
    bool outlineModeFlag = false;
    bool blendOntoPage = false;
    bool releasePixels = true;
    bool textureOption = false;
    // Kept with the animation; the builder does not read them.
    int32_t settings[4] = {256, 256, 2, 1};
    CCompressionProfile* profile = nullptr;
    CAnimProject* project = nullptr;
    std::vector<CAnimOutline> outlines;
    bool trim = true;
    bool fit = false;
    bool localizedOutlineNames = false;
    int32_t cellsAcross = 4;
    int32_t cellsDown = 4;
    int32_t splitMode = 0;
};

class CAnimProject
{
public:
    explicit CAnimProject(void* owner = nullptr);
    virtual ~CAnimProject();
    CAnimProject(const CAnimProject&) = delete;
    CAnimProject& operator=(const CAnimProject&) = delete;

    // Null when an animation of exactly that name exists.
    virtual CAnimation* AddAnimation(const Engine::CString& name);
    // A new plain image of the project, without pixels; the caller owns it.
    virtual CAnimPlainImage* CreateImage();

    // A profile with the default values and an id unique in the project (1001 raised until
    // free), named "profile"; every animation without a profile then gets the first one.
    CCompressionProfile* AddProfile();

    std::vector<CCompressionProfile*> profiles;
    std::vector<CAnimation*> animations;
    Engine::CString reserved;
    Engine::CString language;
    void* owner = nullptr;
};

} // namespace AnimSDK
