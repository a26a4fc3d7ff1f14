/*
 * Keeps a device's list of its resources in step with their lifetimes, and adds helpers for
 * texture uploads. An object enters the list when constructed and leaves it when destroyed, both
 * through its device pointer. The manager walks the list to release resources and later to restore
 * them, one pass for each value of the restore-first flag. The list holds plain pointers, so a
 * walk takes a temporary reference around each call. End clears the device pointer of the objects
 * left, which makes their destructors skip the list.
 */
#include "engine/graphics/DeviceObject.h"

#include <algorithm>

#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"

namespace Engine::Graphics {

CDeviceObject::CDeviceObject(CGraphics* device) : m_device(device)
{
    if (m_device)
        m_device->GetDeviceObjects().Add(this);
}

CDeviceObject::~CDeviceObject()
{
    if (m_device)
        m_device->GetDeviceObjects().Remove(this);
}

CDeviceObjectManager::~CDeviceObjectManager() { End(); }

void CDeviceObjectManager::Add(CDeviceObject* object) { m_objects.push_back(object); }

void CDeviceObjectManager::Remove(CDeviceObject* object)
{
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it != m_objects.end())
        m_objects.erase(it);
}

void CDeviceObjectManager::ReleaseAll()
{
    // The list may shrink while an object runs (an object that dies leaves it), so the
    // walk moves on only past an entry that is still in place.
    size_t i = 0;
    while (i < m_objects.size())
    {
        CDeviceObject* object = m_objects[i];
        {
            ref_ptr<CDeviceObject> hold(object);
            hold->ReleaseDeviceResources();
        }
        // Only the pointer value is compared, as the object may be gone. If A dies in the list A,
        // B, then B moves to index 0 and i stays 0 to visit it.
        if (i < m_objects.size() && m_objects[i] == object)
            ++i;
    }
}

void CDeviceObjectManager::RestoreAll(bool firstPass)
{
    size_t i = 0;
    while (i < m_objects.size())
    {
        CDeviceObject* object = m_objects[i];
        if (object->IsRestoreFirst() == firstPass)
        {
            ref_ptr<CDeviceObject> hold(object);
            hold->RestoreDeviceResources();
        }
        if (i < m_objects.size() && m_objects[i] == object)
            ++i;
    }
}

void CDeviceObjectManager::End()
{
    if (m_objects.empty())
        return;
    CLog::Get().WriteLine("Engine::Graphics::CDeviceObjectManager() : Undeleted device objects found!");
    for (CDeviceObject* object : m_objects)
        object->m_device = nullptr;
    m_objects.clear();
}

int32_t NextPowerOfTwo(int32_t value)
{
    if (value <= 0)
        return 0;
    int32_t power = 1;
    // 5 gives 8 and 8 stays 8. Larger values stop at 2^30, because another doubling would overflow
    // the signed type.
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

bool BitmapHasPixels(const CBitmap* bitmap)
{
    return bitmap && bitmap->GetPixels() && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
}

void ResampleForTexture(const CBitmap& bitmap, int32_t width, int32_t height, CBitmapHeader& out)
{
    CLog::Get().WriteLine("Resizing bitmap from (%d, %d) to (%d, %d)", bitmap.GetWidth(), bitmap.GetHeight(), width,
                          height);
    // This header only borrows the pixels, so its pointer is cleared on both the normal and the
    // throwing path before it goes out of scope.
    CBitmapHeader source;
    source.width = bitmap.GetWidth();
    source.height = bitmap.GetHeight();
    source.format = bitmap.GetFormat();
    source.pixels = bitmap.GetPixels();
    try
    {
        ResizeBitmap(source, width, height, out);
    }
    catch (...)
    {
        source.pixels = nullptr; // borrowed from the bitmap
        throw;
    }
    source.pixels = nullptr;
}

void CRenderTarget::GetTexCoordScale(float out[4]) const
{
    out[0] = 0.0f;
    out[1] = 0.0f;
    // A target 100 wide in a texture 128 wide gives 0.78125; a texture size of zero gives 0
    // instead of a division by zero.
    out[2] = m_textureWidth > 0 ? float(m_width) / float(m_textureWidth) : 0.0f;
    out[3] = m_textureHeight > 0 ? float(m_height) / float(m_textureHeight) : 0.0f;
}

} // namespace Engine::Graphics
