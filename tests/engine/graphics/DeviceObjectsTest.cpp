// The device-object list and the texture manager with its handles and holders.
#include <gtest/gtest.h>

#include "tests/engine/graphics/RecordingGraphics.h"

using namespace GraphicsTest;

namespace {

// Constructing the texture is enough to put it on the device's list; nothing here calls Add. The
// name is set afterwards and is what identifies the texture in device.calls.
ref_ptr<CTestTexture> MakeTexture(CRecordingGraphics& device, const char* name, bool first = false)
{
    ref_ptr<CTestTexture> texture = new CTestTexture(&device, &device.calls);
    texture->m_name = name;
    texture->SetRestoreFirst(first);
    return texture;
}

} // namespace

TEST(DeviceObjects, ListFollowsConstructionAndDestruction)
{
    CRecordingGraphics device(nullptr);
    CDeviceObjectManager& list = device.GetDeviceObjects();
    {
        ref_ptr<CTestTexture> a = MakeTexture(device, "a");
        ref_ptr<CTestTexture> b = MakeTexture(device, "b");
        ref_ptr<CTestTexture> c = MakeTexture(device, "c");
        ASSERT_EQ(list.GetCount(), 3u);
        // Dropping the middle object is the telling case: a gap or a swap with the last entry
        // would show in the order of a and c.
        b.Reset();
        ASSERT_EQ(list.GetCount(), 2u);
        EXPECT_EQ(list.GetAt(0), a.Get());
        EXPECT_EQ(list.GetAt(1), c.Get()) << "order of the others kept";

        CTestTexture* stranger = a.Get();
        list.Remove(stranger);
        list.Remove(stranger);
        EXPECT_EQ(list.GetCount(), 1u) << "removing an object that is not listed changes nothing";
        // Put back on the list so that the count of 0 after the scope also covers the removal of a
        // on its destruction.
        list.Add(stranger);
    }
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(DeviceObjects, RestoreFirstObjectsComeBackFirst)
{
    CRecordingGraphics device(nullptr);
    ref_ptr<CTestTexture> a = MakeTexture(device, "a");
    ref_ptr<CTestTexture> b = MakeTexture(device, "b", true);
    ref_ptr<CTestTexture> c = MakeTexture(device, "c");
    ref_ptr<CTestTexture> d = MakeTexture(device, "d", true);
    CDeviceObjectManager& list = device.GetDeviceObjects();
    list.ReleaseAll();
    // Restoring takes two passes over the same list, first the objects flagged as restore-first
    // and then the others. Within a pass the list order holds, which gives b, d and then a, c.
    list.RestoreAll(true);
    list.RestoreAll(false);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"release:a:alive", "release:b:alive", "release:c:alive",
                                                      "release:d:alive", "restore:b", "restore:d", "restore:a",
                                                      "restore:c"}));
}

TEST(DeviceObjects, AnObjectLivesThroughItsOwnReleaseCall)
{
    CRecordingGraphics device(nullptr);
    // Declared outside the inner scope so that it becomes the sole outside reference to b once
    // that scope ends. It also has to exist until ReleaseAll has run, because b keeps its address.
    ref_ptr<CHardwareTexture> only;
    ref_ptr<CTestTexture> first = MakeTexture(device, "a");
    {
        ref_ptr<CTestTexture> b = MakeTexture(device, "b");
        only = b.Get();
        b->m_dropOnRelease = &only; // drops the last outside reference during the call
    }
    ref_ptr<CTestTexture> last = MakeTexture(device, "c");
    // While b is being released it resets the pointer that keeps it alive. ReleaseAll therefore
    // needs a reference of its own for the length of the call, and must cope with the list
    // shrinking under it: after b is gone, c moves from index 2 to index 1 and must not be
    // skipped.
    device.GetDeviceObjects().ReleaseAll();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"release:a:alive", "release:b:alive", "release:c:alive"}))
        << "b was alive during its call and the walk went on to c after b died";
    EXPECT_EQ(device.GetDeviceObjects().GetCount(), 2u);
}

TEST(DeviceObjects, UndeletedObjectsAreReportedOnceAndOutliveTheDevice)
{
    // The capture encloses the device's scope because the message is logged while the device is
    // being destroyed.
    CLogCapture capture;
    ref_ptr<CTestTexture> a, b;
    {
        CRecordingGraphics device(nullptr);
        a = MakeTexture(device, "a");
        b = MakeTexture(device, "b");
    }
    // Two textures are left over but the message is logged once, for the list as a whole.
    EXPECT_EQ(capture.Count("Engine::Graphics::CDeviceObjectManager() : Undeleted device objects found!"), 1u);
    EXPECT_EQ(a->GetDevice(), nullptr) << "cut loose from the device that is gone";
    a.Reset(); // must not reach into the destroyed device
    b.Reset();
    {
        CRecordingGraphics clean(nullptr);
        ref_ptr<CTestTexture> c = MakeTexture(clean, "c");
    }
    EXPECT_EQ(capture.Count("Undeleted device objects found!"), 1u) << "nothing left, nothing logged";
}

TEST(DeviceObjects, RenderTargetTexCoordScale)
{
    // Only records sizes and creates nothing on the device. The texture is always 512 by 256,
    // larger than the image asked for below, so that the scale differs from 1.
    struct CTestTarget : CRenderTarget
    {
        using CRenderTarget::CRenderTarget;
        bool Create(int32_t w, int32_t h, CTextureFormat*) override
        {
            m_width = w;
            m_height = h;
            m_textureWidth = 512;
            m_textureHeight = 256;
            return true;
        }
        bool SaveImage() override { return false; }
        void CopyFromBackBuffer() override {}
    };
    CRecordingGraphics device(nullptr);
    ref_ptr<CTestTarget> target = new CTestTarget(&device);
    // Filled with 9 so that a zero afterwards proves the value was written.
    float scale[4] = {9, 9, 9, 9};
    target->GetTexCoordScale(scale);
    EXPECT_EQ(scale[2], 0.0f) << "no texture yet: no division by zero";
    target->Create(300, 200, nullptr);
    target->GetTexCoordScale(scale);
    EXPECT_EQ(scale[0], 0.0f);
    EXPECT_EQ(scale[1], 0.0f);
    // Image size over texture size: 300 / 512 = 0.5859375 across and 200 / 256 = 0.78125 down.
    EXPECT_FLOAT_EQ(scale[2], 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(scale[3], 200.0f / 256.0f);
}

TEST(TextureManager, NamedTexturesAreSharedAndCounted)
{
    CRecordingGraphics device(nullptr);
    ref_ptr<CTextureManager> manager = device.GetTextureManager();
    ref_ptr<CBitmap> bitmap = new CBitmap;
    ref_ptr<CTextureHandle> first, second;
    manager->Create(first, bitmap, false, "ui");
    // The name decides: the differing third argument does not lead to a second texture. The
    // entry's useCount goes to 2, while the device has created one texture.
    manager->Create(second, bitmap, true, "ui");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get()) << "two handles";
    EXPECT_EQ(first->GetTexture().Get(), second->GetTexture().Get()) << "one texture";
    ASSERT_EQ(manager->GetEntries().size(), 1u);
    EXPECT_EQ(manager->GetEntries()[0].useCount, 2);
    EXPECT_EQ(device.textureCount, 1);

    // The handle object lives on because first still refers to it, but it gives up its texture.
    // The entry stays until useCount reaches 0 with the second release.
    manager->ReleaseHandle(first.Get());
    EXPECT_FALSE(first->GetTexture()) << "the handle is emptied";
    EXPECT_EQ(manager->GetEntries()[0].useCount, 1);
    manager->ReleaseHandle(second.Get());
    EXPECT_TRUE(manager->GetEntries().empty());
    EXPECT_EQ(device.GetDeviceObjects().GetCount(), 0u) << "the texture died with its last reference";

    ref_ptr<CTextureHandle> c, d;
    manager->Create(c, bitmap, false, nullptr);
    manager->Create(d, bitmap, false, nullptr);
    EXPECT_NE(c->GetTexture().Get(), d->GetTexture().Get()) << "no name, always a new texture";
    EXPECT_EQ(manager->GetEntries().size(), 2u);
    const CTextureDescription& description = c->GetTexture()->GetDescription();
    EXPECT_EQ(description.bitmap.Get(), bitmap.Get());
    // These four values are what Create fills in when the trailing arguments are left out, as in
    // the calls above.
    EXPECT_EQ(description.releasePixels, 1);
    EXPECT_EQ(description.formatRequest, -1);
    EXPECT_EQ(description.colorDither, 1);
    EXPECT_EQ(description.alphaDither, 0);

    manager->Release(nullptr);
    EXPECT_EQ(manager->GetEntries().size(), 2u) << "releasing what no entry holds changes nothing";
    // Entries still present when the manager is destroyed are logged as not deleted, so both
    // handles are given back here.
    manager->ReleaseHandle(c.Get());
    manager->ReleaseHandle(d.Get());
}

TEST(TextureManager, FailureThrowsAndTheHolderKeepsNothing)
{
    CRecordingGraphics device(nullptr);
    // Makes the device refuse to create textures, so the error comes out of the manager and passes
    // through the holder.
    device.failTextures = true;
    CTextureHolder holder(&device);
    ref_ptr<CTextureHandle> handle;
    try
    {
        holder.CreateTexture(handle, nullptr, false, nullptr);
        // FAIL() returns from the function and does not throw, so the handler below cannot swallow
        // it.
        FAIL() << "expected an exception";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "CTextureManager::Create(...) : FAILED");
    }
    // A failed creation must leave no trace: an entry in the holder would otherwise be released
    // later without ever having had a texture.
    EXPECT_TRUE(holder.GetHandles().empty());
    EXPECT_FALSE(handle);
}

TEST(TextureManager, HolderReleasesOneOrAll)
{
    CRecordingGraphics device(nullptr);
    CTextureHolder holder(&device);
    ref_ptr<CTextureHandle> a, b, c;
    // Spells out the arguments that the other two calls leave to their defaults. The false behind
    // the name ends up as releasePixels = 0, where the default is 1.
    holder.CreateTexture(a, nullptr, false, nullptr, false, -1, 1, 0);
    holder.CreateTexture(b, nullptr, false, "b");
    holder.CreateTexture(c, nullptr, false, nullptr);
    ASSERT_EQ(holder.GetHandles().size(), 3u);
    EXPECT_EQ(a->GetTexture()->GetDescription().releasePixels, 0);

    // Built directly and not through the holder, with no texture. Releasing it must leave both the
    // holder's list and the manager's entries as they are.
    ref_ptr<CTextureHandle> stranger = new CTextureHandle(device.GetTextureManager().Get(), nullptr);
    holder.ReleaseTexture(stranger);
    EXPECT_EQ(holder.GetHandles().size(), 3u) << "a handle the holder does not hold";
    EXPECT_EQ(device.GetTextureManager()->GetEntries().size(), 3u);

    // One call does three things: it takes the handle off the holder's list with the order of a
    // and c kept, empties the handle, and removes the manager's entry.
    holder.ReleaseTexture(b);
    ASSERT_EQ(holder.GetHandles().size(), 2u);
    EXPECT_EQ(holder.GetHandles()[0].Get(), a.Get());
    EXPECT_EQ(holder.GetHandles()[1].Get(), c.Get());
    EXPECT_FALSE(b->GetTexture());
    EXPECT_EQ(device.GetTextureManager()->GetEntries().size(), 2u);

    // The local pointers a and c still keep their handles alive, yet the textures die, because
    // releasing a handle empties it. The device list dropping to 0 shows that.
    holder.ReleaseAll();
    EXPECT_TRUE(holder.GetHandles().empty());
    EXPECT_TRUE(device.GetTextureManager()->GetEntries().empty());
    EXPECT_EQ(device.GetDeviceObjects().GetCount(), 0u);
}

TEST(TextureManager, LeftoverEntriesAreLoggedByName)
{
    CLogCapture capture;
    // Declared outside the device's scope so that the handles, and the textures they hold, are
    // still there when the manager and the device go away.
    ref_ptr<CTextureHandle> named, unnamed;
    {
        CRecordingGraphics device(nullptr);
        ref_ptr<CTextureManager> manager = device.GetTextureManager();
        manager->Create(named, nullptr, false, "a");
        manager->Create(unnamed, nullptr, false, nullptr);
        // Gives up the local reference so that it does not keep the manager alive while the device
        // is being destroyed.
        manager.Reset();
        // The handles still hold their textures: the device list reports them as well.
    }
    std::string text = capture.Text();
    // Each texture was created once and not released, hence a count of 1. A texture without a name
    // is printed as '<null>'.
    EXPECT_NE(text.find("CTextureManager::~CTextureManager() : NOT DELETED TEXTURE: Name = 'a', RefCount = 1"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("NOT DELETED TEXTURE: Name = '<null>', RefCount = 1"), std::string::npos);
    EXPECT_EQ(capture.Count("Undeleted device objects found!"), 1u);
}

TEST(ResourceManagers, MapFileManagerHoldsNamesAndHasAnEmptyJob)
{
    CRecordingGraphics device(nullptr);
    ref_ptr<CMapFileManager> manager = device.GetMapFileManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetRefCount(), 2) << "the device's reference and ours";
    EXPECT_EQ(manager->GetDevice(), &device);
    // The map file manager has nothing to prepare, but still returns a job, so a caller can run
    // Begin and End around zero steps without a special case.
    ref_ptr<CPreparationJob> job = manager->CreatePreparationJob();
    ASSERT_TRUE(job);
    job->Begin();
    EXPECT_EQ(job->GetStepCount(), 0);
    job->End();
    // The class descriptor is what tells one kind of manager from another, so two different kinds
    // must not share one.
    EXPECT_NE(manager->GetClassDescriptor(), device.GetTextureManager()->GetClassDescriptor());
}
