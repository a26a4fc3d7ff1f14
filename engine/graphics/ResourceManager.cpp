/*
 * Gives the map-file manager a preparation job that reports zero steps, so a caller can run it
 * like other jobs and nothing happens.
 */
#include "engine/graphics/ResourceManager.h"

namespace Engine::Graphics {

namespace {

class CEmptyPreparationJob : public CPreparationJob
{
    ORV_CLASS_DESC_BASE(CEmptyPreparationJob, CPreparationJob)

public:
    void Begin() override {}
    int32_t GetStepCount() override { return 0; }
    void DoStep(int32_t) override {}
    void End() override {}
};

} // namespace

ref_ptr<CPreparationJob> CMapFileManager::CreatePreparationJob() { return new CEmptyPreparationJob; }

} // namespace Engine::Graphics
