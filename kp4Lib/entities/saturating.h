#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// In entities: arithmetic on plain data, used by the reader in api and the figures above it.
//
// Sums of figures a server sent: a total past the end of its type stops at that end instead of
// wrapping round (or being undefined), so absurd input gives an absurd but bounded figure. Every
// sum, difference and negation of money and quantities goes through these; with a floating
// type the arithmetic is the plain one (it ends in an infinity, never in undefined behaviour).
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

template<typename T, typename V>
inline void subtractSaturating(T& from, V value)
{
    if constexpr (std::is_floating_point_v<T> || std::is_floating_point_v<V>) {
        from -= value;
    } else {
        T result;
        if (!__builtin_sub_overflow(from, value, &result)) {
            from = result;
            return;
        }
        // Out of range on the side opposite to the subtrahend.
        from = value > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
}

template<typename T>
inline T sumSaturating(T a, T b)
{
    addSaturating(a, b);
    return a;
}

template<typename T>
inline T differenceSaturating(T a, T b)
{
    subtractSaturating(a, b);
    return a;
}

// |value|: the magnitude of a signed type's smallest value is one past its largest, and stops
// there.
template<typename T>
inline T magnitudeSaturating(T value)
{
    if (value >= 0)
        return value;
    return value == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : -value;
}

// −|value|, which every value of a signed type has: exact, never past the end.
template<typename T>
inline T negativeMagnitude(T value)
{
    return value <= 0 ? value : -value;
}

// A floating figure as a whole number of type T: past the end of T stops at that end, and a
// figure that is no number (an infinity less an infinity) is 0.
template<typename T>
inline T wholeSaturating(double value)
{
    static_assert(std::is_signed_v<T> && std::is_integral_v<T>);
    if (std::isnan(value))
        return 0;
    // The largest value of a 64-bit T is not a double: the power of two above it is the bound.
    constexpr double high = -static_cast<double>(std::numeric_limits<T>::min());
    if (value >= high)
        return std::numeric_limits<T>::max();
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

// The one rounding rule for money: a figure in kopecks to whole kopecks, halves away from zero
// (−6 172,5 is −6 173), here past the 64-bit ends stopped there; JsonRead::roundHalfAway is the
// same rule for amounts kept as doubles (an amount past every number stays one, so the total
// it joins can say so). Every line and total of money rounds in C++; QML rounds no money.
inline std::int64_t wholeKopecks(double kopecks)
{
    return wholeSaturating<std::int64_t>(std::round(kopecks));
}

// A whole number as a narrower signed type: past the end of T stops at that end (a 64-bit count,
// average or total where the interface reads an int).
template<typename T, typename V>
inline T narrowSaturating(V value)
{
    static_assert(std::is_signed_v<T> && std::is_integral_v<T>);
    static_assert(std::is_signed_v<V> && std::is_integral_v<V>);
    if (std::intmax_t(value) > std::intmax_t(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (std::intmax_t(value) < std::intmax_t(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

template<typename T>
inline T multiplySaturating(T a, T b)
{
    T result;
    if (!__builtin_mul_overflow(a, b, &result))
        return result;
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}
