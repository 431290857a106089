#pragma once

#include <limits>
#include <type_traits>

// In entities: arithmetic on plain data, used by the reader in api and the figures above it.
//
// Sums of figures a server sent: a total past the end of its type stops at that end instead of
// wrapping round (or being undefined), so absurd input gives an absurd but bounded figure.
template<typename T, typename V>
inline void addSaturating(T& into, V value)
{
    if constexpr (std::is_floating_point_v<T> || std::is_floating_point_v<V>) {
        into += value;
    } else {
        T result;
        if (!__builtin_add_overflow(into, value, &result)) {
            into = result;
            return;
        }
        // Out of range on the side the addend points to.
        into = value > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
}

template<typename T>
inline T multiplySaturating(T a, T b)
{
    T result;
    if (!__builtin_mul_overflow(a, b, &result))
        return result;
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}
