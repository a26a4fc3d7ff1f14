#pragma once
// A stable merge sort that stays inside its range whatever the ordering answers. The level
// sorts what its scene file gives (depth keys that may be NaN, names compared in two ways),
// and an ordering that is not a strict weak order would let the standard library's sorts read
// past the ends of the range; here such an ordering only gives some order.
#include <cstddef>
#include <utility>
#include <vector>

namespace HotelLevel {

template <class T, class TLess>
void StableMergeSort(std::vector<T>& items, TLess less)
{
    const size_t count = items.size();
    if (count < 2)
        return;
    std::vector<T> buffer;
    buffer.reserve(count);
    for (size_t width = 1; width < count; width *= 2) {
        buffer.clear();
        for (size_t start = 0; start < count; start += 2 * width) {
            const size_t middle = std::min(start + width, count);
            const size_t end = std::min(start + 2 * width, count);
            size_t a = start, b = middle;
            // Take from the right run only when it is strictly less: equal items keep their order.
            while (a < middle && b < end) {
                if (less(items[b], items[a]))
                    buffer.push_back(std::move(items[b++]));
                else
                    buffer.push_back(std::move(items[a++]));
            }
            while (a < middle)
                buffer.push_back(std::move(items[a++]));
            while (b < end)
                buffer.push_back(std::move(items[b++]));
        }
        for (size_t i = 0; i < count; ++i)
            items[i] = std::move(buffer[i]);
    }
}

} // namespace HotelLevel
