#pragma once

// |x| in every lane of a float vector, by clearing the sign bits: a compare
// on it then needs no branch and no library call.

namespace Tindrel
{

template <typename Lanes>
[[gnu::always_inline]] inline Lanes laneMagnitude (Lanes x) noexcept
{
    using Mask = decltype (x < x);
    const Mask magnitudeBits = Mask{} + 0x7fffffff;
    return __builtin_bit_cast(Lanes, __builtin_bit_cast(Mask, x) & magnitudeBits);
}

} // namespace Tindrel
