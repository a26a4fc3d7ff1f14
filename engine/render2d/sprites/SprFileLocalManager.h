#pragma once
// The sprite files one screen (or one loaded place file) holds: acquired through the
// device's sprite-file manager, one entry per acquisition, all released when the owner goes.
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/core/text/String.h"
#include "engine/render2d/sprites/SprFile.h"

namespace Engine::Graphics {

class CGraphics;
class CSprFileManager;

namespace SprFile {

class CSprFileLocalManager : public CReferenced
{
    ORV_CLASS_DESC_BASE(CSprFileLocalManager, CReferenced)

public:
    explicit CSprFileLocalManager(CGraphics* device) : m_device(device) {}
    ~CSprFileLocalManager() override;
    CSprFileLocalManager(const CSprFileLocalManager&) = delete;
    CSprFileLocalManager& operator=(const CSprFileLocalManager&) = delete;

    // Loads (or finds) the file through the device's manager and holds it once more here.
    ref_ptr<CSprFile> GetSprFile(const CString& name, bool deferTextures);
    // Throws "Couln't find spr file '%s'" when the device's manager has no such file and
    // "Couldn't find spr file '%s'" when this owner does not hold it.
    ref_ptr<CSprFile> FindSprFile(const CString& name) const;
    // One acquisition fewer here and one user fewer in the device's manager; a file this
    // owner does not hold is ignored.
    void ReleaseSprFile(CSprFile* file);
    void ReleaseAll();

    // The cached instance of the named sprite of "spr/controls.spr" held by this owner (made on
    // first use); the sprite owns it. Throws the lookups' errors; nothing is cached then.
    CAnimSpriteInstance* GetControlsAnimSpriteInstance(const char* name);

    // One entry per acquisition, and each file once.
    const std::vector<ref_ptr<CSprFile>>& GetAcquisitions() const { return m_files.GetHeld(); }
    const std::vector<ref_ptr<CSprFile>>& GetDistinctFiles() const { return m_files.GetAdded(); }
    bool Contains(const CSprFile* file) const { return m_files.Contains(file); }

private:
    // The device's manager, null when the device or its manager is gone.
    ref_ptr<CSprFileManager> GlobalManager() const;

    CLocalObjectManager<CSprFile> m_files;
    CGraphics* m_device;
};

} // namespace SprFile
} // namespace Engine::Graphics
