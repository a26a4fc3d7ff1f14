#pragma once
// Deferred resource loading: resource managers leave the expensive part of their files
// pending and hand it over as loading tasks; the application loads everything pending in
// one pass between frames.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/graphics/ResourceManager.h"

namespace Engine {

// The pending items of one resource manager.
class ILoadingTask : public CReferenced
{
    ORV_CLASS_DESC_BASE(ILoadingTask, CReferenced)

public:
    // Collects the pending items.
    virtual void Prepare() = 0;
    virtual void Finish() = 0;
    // Number of items collected by Prepare.
    virtual int32_t GetCount() = 0;
    // Loads one item, 0-based.
    virtual void LoadItem(int32_t index) = 0;
};

// The deferred-loading side of a resource manager.
class IDeferredLoader
{
public:
    virtual ~IDeferredLoader() = default;
    // A new reference to a task (null when the manager has nothing to offer).
    virtual ref_ptr<ILoadingTask> CreateLoadingTask() = 0;
};

// A resource manager's preparation job as a loading task: Prepare begins the job (which
// collects its steps), GetCount is its step count, LoadItem runs one step and Finish ends it.
class CPreparationJobTask : public ILoadingTask
{
    ORV_CLASS_DESC_BASE(CPreparationJobTask, ILoadingTask)

public:
    explicit CPreparationJobTask(const ref_ptr<Graphics::CPreparationJob>& job) : m_job(job) {}
    void Prepare() override { m_job->Begin(); }
    void Finish() override { m_job->End(); }
    int32_t GetCount() override { return m_job->GetStepCount(); }
    void LoadItem(int32_t index) override;

private:
    ref_ptr<Graphics::CPreparationJob> m_job;
};

// The deferred loader of one of the graphics device's resource managers, looked up when a
// pass starts (a device made later, or none, is found then).
class CDeviceResourceLoader : public IDeferredLoader
{
public:
    using Lookup = ref_ptr<Graphics::CResourceManager> (*)(const Graphics::CGraphics& device);
    CDeviceResourceLoader(Graphics::CGraphics* const* device, Lookup lookup) : m_device(device), m_lookup(lookup) {}
    ref_ptr<ILoadingTask> CreateLoadingTask() override;

private:
    Graphics::CGraphics* const* m_device;
    Lookup m_lookup;
};

// The tasks of one pass, in order.
class CLoadingQueue : public CReferenced
{
    ORV_CLASS_DESC_BASE(CLoadingQueue, CReferenced)

public:
    void Append(const ref_ptr<ILoadingTask>& task) { m_tasks.push_back(task); }
    const std::vector<ref_ptr<ILoadingTask>>& GetTasks() const { return m_tasks; }
    // Sum of the tasks' counts.
    int32_t GetTotal() const;
    // Loads item `index` of the whole queue; an index at or past the total loads nothing.
    void LoadItem(int32_t index);

private:
    std::vector<ref_ptr<ILoadingTask>> m_tasks;
};

} // namespace Engine
