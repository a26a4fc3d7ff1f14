/*
 * Loads what the graphics device's resource managers have left pending, in one blocking pass that
 * can draw a progress bar. Each loader looks up its manager on the current device and wraps that
 * manager's preparation job in a task, and a queue numbers the items of all tasks as one run. The
 * order matters: tasks are prepared before the items are counted, the items load in index order,
 * and the tasks are finished last. With progress shown, a single loop alternates between drawing a
 * frame and loading a batch.
 */
#include "engine/app/DeferredLoading.h"

#include "engine/app/StdApplication.h"
#include "engine/app/Timer.h"
#include "engine/core/input/InputDevices.h"
#include "engine/graphics/Graphics.h"
#include "platform/base/Time.h"

namespace Engine {

void CPreparationJobTask::LoadItem(int32_t index)
{
    if (index >= 0 && index < m_job->GetStepCount())
        m_job->DoStep(index);
}

ref_ptr<ILoadingTask> CDeviceResourceLoader::CreateLoadingTask()
{
    // Reads the device pointer's present value through its address. A null returned here or below
    // makes the pass leave this loader out.
    if (!*m_device)
        return nullptr;
    ref_ptr<Graphics::CResourceManager> manager = m_lookup(**m_device);
    if (!manager)
        return nullptr;
    return ref_ptr<ILoadingTask>(new CPreparationJobTask(manager->CreatePreparationJob()));
}

int32_t CLoadingQueue::GetTotal() const
{
    int32_t total = 0;
    for (const ref_ptr<ILoadingTask>& task : m_tasks)
        total += task->GetCount();
    return total;
}

void CLoadingQueue::LoadItem(int32_t index)
{
    // Finds the owning task by running offsets. With counts 3, 0 and 2, index 3 passes the first
    // two tasks and becomes item 0 of the third. Counts must stay the same between Prepare and
    // Finish, or the offsets would move during the pass.
    int32_t base = 0;
    for (const ref_ptr<ILoadingTask>& task : m_tasks)
    {
        int32_t count = task->GetCount();
        if (index < base + count)
        {
            task->LoadItem(index - base);
            return;
        }
        base += count;
    }
}

namespace {

ref_ptr<Graphics::CResourceManager> LookUpSprFileManager(const Graphics::CGraphics& device)
{
    return ref_ptr<Graphics::CResourceManager>(device.GetSprFileManagerBase().Get());
}

ref_ptr<Graphics::CResourceManager> LookUpPlaceFileManager(const Graphics::CGraphics& device)
{
    return device.GetPlaceFileManager();
}

ref_ptr<Graphics::CResourceManager> LookUpMapFileManager(const Graphics::CGraphics& device)
{
    return ref_ptr<Graphics::CResourceManager>(device.GetMapFileManager().Get());
}

} // namespace

std::vector<IDeferredLoader*> CStdApplication::GetDeferredLoaders()
{
    // The three loaders are made together, so testing the first is enough. The application keeps
    // ownership; callers get plain pointers.
    if (!m_sprFileLoader)
    {
        m_sprFileLoader = std::make_unique<CDeviceResourceLoader>(&m_graphics, &LookUpSprFileManager);
        m_placeFileLoader = std::make_unique<CDeviceResourceLoader>(&m_graphics, &LookUpPlaceFileManager);
        m_mapFileLoader = std::make_unique<CDeviceResourceLoader>(&m_graphics, &LookUpMapFileManager);
    }
    return {m_sprFileLoader.get(), m_placeFileLoader.get(), m_mapFileLoader.get()};
}

void CStdApplication::LoadPendingResources(bool showProgress, int32_t frames, double sleepSeconds)
{
    m_loading = true;
    CTimer& timer = CTimer::Instance();
    int64_t start = timer.GetTime();

    ref_ptr<CLoadingQueue> queue(new CLoadingQueue);
    for (IDeferredLoader* loader : GetDeferredLoaders())
        if (loader)
            if (ref_ptr<ILoadingTask> task = loader->CreateLoadingTask())
                queue->Append(task);
    for (const ref_ptr<ILoadingTask>& task : queue->GetTasks())
        task->Prepare();
    int32_t total = queue->GetTotal();

    if (!showProgress)
    {
        for (int32_t i = 0; i <= total; ++i)
            queue->LoadItem(i);
    }
    else if (total > 0)
    {
        // The frames below read the input but act on nothing: a click made meanwhile (the
        // screen behind the progress may already show buttons) is kept for the first update
        // after the loading.
        CMouseState* mouse = m_inputDevices ? m_inputDevices->GetMouse() : nullptr;
        // Collects, per button, whether it was down before the loop or at one of its polls.
        bool down[3] = {};
        if (mouse)
            for (int b = 0; b < 3; ++b)
                down[b] = mouse->currentButtons[b] != 0;
        // Spreads the items evenly over `per` frames. With 10 items and 4 frames the accumulator
        // starts at 2 and the frames load 2, 3, 2 and 3 items. Without a usable frame limit `per`
        // equals the total, which gives one item per frame.
        int32_t per = (frames > 0 && frames < total) ? frames : total;
        int32_t accumulator = per / 2;
        int32_t i = 0;
        double frameTime = double(timer.GetTime()) * 0.000001;
        double frameStep = 0.0;
        while (i <= total)
        {
            // The pause is per frame: 2 seconds over 100 items gives 20 ms each time.
            if (sleepSeconds > 0.0)
                Platform::Sleep(uint32_t(sleepSeconds / total * 1000.0));
            if (m_graphics)
                m_graphics->PumpMessages(false);
            PollInput();
            if (mouse)
                for (int b = 0; b < 3; ++b)
                    down[b] = down[b] || mouse->currentButtons[b] != 0;

            bool began = BeginFrameScene();
            UpdateLoading(frameTime, frameStep);
            Setup2D();
            Paint(float(i) / float(total), false);
            PostPaint();
            if (began)
                EndFrameScene();

            if (i < total)
            {
                // The body runs before the test, so each frame loads at least one item and the
                // loop must end.
                do
                {
                    queue->LoadItem(i);
                    accumulator += per;
                    ++i;
                } while (accumulator < total && i < total);
                accumulator -= total;
            }
            else
            {
                ++i; // the frame showing the whole bar ends the pass
            }
            double now = double(timer.GetTime()) * 0.000001;
            frameStep = now - frameTime;
            frameTime = now;
        }
        // Pressed and let go meanwhile: the press is reported once more (a button still held
        // is reported as it is).
        if (mouse)
            for (int b = 0; b < 3; ++b)
                if (down[b] && mouse->currentButtons[b] == 0)
                    mouse->KeepPress(b);
    }

    for (const ref_ptr<ILoadingTask>& task : queue->GetTasks())
        task->Finish();
    // The duration covers everything from creating the tasks to finishing them.
    timer.Shift(timer.GetTime() - start);
    m_loading = false;
}

} // namespace Engine
