#pragma once
// The small common ground of our COM-shaped layers (DirectDraw, Direct3D 8 and the
// DirectX-style loaders): result codes, interface identifiers and the counted base.
#include <atomic>
#include <cstdint>

namespace Platform {

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Interface identifier; our layers compare them by value.
struct GUID
{
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;

// Counted base of every COM-shaped object. Release returns the count left; the object
// deletes itself when it reaches 0.
class IUnknown
{
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// Implementation helper: a reference count starting at 1 (the creator's reference).
template <class Interface>
class CComObject : public Interface
{
public:
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    CComObject() = default;
    ~CComObject() override = default;

private:
    std::atomic<std::uint32_t> m_refs{1};
};

} // namespace Platform
