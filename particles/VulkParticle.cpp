/*
 * Hands out zeroed particles from blocks threaded on one free list, and keeps the kit's shared
 * random generator. Take and Give just relink nodes unless the list is empty. Nothing here locks,
 * so use from several threads must be serialised by the callers.
 */
#include "particles/VulkParticle.h"

#include <chrono>
#include <cstring>
#include <memory>

namespace VulkParticles {

namespace {

struct SPoolState
{
    CVulkParticle* freeList = nullptr;
    int32_t live = 0;
    std::vector<std::unique_ptr<CVulkParticle[]>> blocks;
};

SPoolState& Pool()
{
    static SPoolState pool;
    return pool;
}

} // namespace

CVulkParticle* CVulkParticlePool::Take()
{
    SPoolState& pool = Pool();
    if (!pool.freeList)
    {
        pool.blocks.emplace_back(new CVulkParticle[kBlockSize]);
        CVulkParticle* block = pool.blocks.back().get();
        // Each particle links to its neighbour and the last to null, which makes the next Take
        // after it add a block.
        for (int i = 0; i < kBlockSize; ++i)
            block[i].next = i + 1 < kBlockSize ? &block[i + 1] : nullptr;
        pool.freeList = block;
    }
    CVulkParticle* particle = pool.freeList;
    pool.freeList = particle->next;
    ++pool.live;
    // Clears values left from an earlier use, and the free-list link too.
    std::memset(static_cast<void*>(particle), 0, sizeof *particle);
    return particle;
}

void CVulkParticlePool::Give(CVulkParticle* particle)
{
    SPoolState& pool = Pool();
    particle->next = pool.freeList;
    pool.freeList = particle;
    --pool.live;
}

int32_t CVulkParticlePool::GetLiveCount()
{
    return Pool().live;
}

void CVulkParticlePool::ReleaseBlockPool()
{
    SPoolState& pool = Pool();
    pool.freeList = nullptr;
    // This frees particles still in use as well, so all must have been given back first.
    pool.blocks.clear();
}

int32_t CVulkParticlePool::GetBlockCount()
{
    return int32_t(Pool().blocks.size());
}

Engine::CRandom& KitRandom()
{
    // Seeded once, from the clock at the first call, so sequences differ between runs.
    static Engine::CRandom random(
        uint32_t(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
    return random;
}

} // namespace VulkParticles
