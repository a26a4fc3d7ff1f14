#pragma once
// The memory of a loaded place file's layers, objects, transform records and paths: blocks of
// 16380 bytes taken one after another and handed out from a cursor. Objects are destroyed in
// place and never freed one by one; every block goes with the arena. The arena counts the
// live objects so that a file can tell when everything it made has been destroyed.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Engine::Graphics::PlaceFile {

class CPlaceObjectArena
{
public:
    static constexpr int32_t kBlockSize = 16380;

    CPlaceObjectArena() = default;
    CPlaceObjectArena(const CPlaceObjectArena&) = delete;
    CPlaceObjectArena& operator=(const CPlaceObjectArena&) = delete;
    ~CPlaceObjectArena();

    // n bytes (n at most kBlockSize) at the cursor, or in a new block when the rest of the
    // current one is too small; counts one live object more.
    void* Allocate(size_t n);
    // Builds a T in the arena; when the constructor throws, the count goes back down (the
    // bytes stay handed out).
    template <class T, class... TArgs>
    T* Create(TArgs&&... args)
    {
        void* memory = Allocate(sizeof(T));
        try {
            return new (memory) T(std::forward<TArgs>(args)...);
        } catch (...) {
            --m_liveObjects;
            throw;
        }
    }
    // Destroys in place; the memory stays.
    template <class T>
    void Destroy(T* object)
    {
        if (!object)
            return;
        object->~T();
        --m_liveObjects;
    }
    // Counts objects made or destroyed outside Create and Destroy (a companion built beside
    // its object in one step).
    void AdjustLiveObjects(int32_t delta) { m_liveObjects += delta; }

    int32_t GetLiveObjects() const { return m_liveObjects; }
    int32_t GetBytesHandedOut() const { return m_bytes; }
    int32_t GetBlockCount() const;
    // Bytes left in the current block.
    size_t GetBytesLeft() const { return size_t(m_end - m_cursor); }

private:
    // Each block starts with the link to the previous one.
    struct SBlockLink
    {
        SBlockLink* previous;
    };

    int32_t m_liveObjects = 0;
    int32_t m_bytes = 0;
    SBlockLink* m_blocks = nullptr;
    std::byte* m_cursor = nullptr;
    std::byte* m_end = nullptr;
};

} // namespace Engine::Graphics::PlaceFile
