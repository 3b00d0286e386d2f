#pragma once
// The streams of an OLE2 compound file (the container of .xls workbooks),
// read through libgsf. Kept free of Qt and GLib types: GLib's headers and
// Qt's keywords do not mix in one unit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sheets::detail {

// Bytes a reader fills at once: growing them leaves the new bytes unset
// rather than writing zeros first.
template <class T>
struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept
    {}
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using Bytes = std::vector<std::uint8_t, UninitAllocator<std::uint8_t>>;

enum class Ole2Result { Ok, NotCompound, NoStream, TooLarge };

// Reads the first stream among `names` (compared without case, in the order
// given) from the top level of the compound file held in `file` (`size`
// bytes). A stream larger than maxBytes is not read (TooLarge). `found` gets
// the name matched.
Ole2Result ReadOle2Stream(const char* file, std::size_t size, const std::vector<std::string>& names,
                          std::int64_t maxBytes, Bytes& out, std::string* found = nullptr);

}  // namespace sheets::detail
