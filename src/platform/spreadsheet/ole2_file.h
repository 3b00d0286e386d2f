#pragma once
// The streams of an OLE2 compound file (the container of .xls workbooks),
// read through libgsf. Kept free of Qt and GLib types: GLib's headers and
// Qt's keywords do not mix in one unit.
#include <cstdint>
#include <string>
#include <vector>

namespace sheets::detail {

enum class Ole2Result { Ok, NotCompound, NoStream, TooLarge };

// Reads the first stream among `names` (compared without case, in the order
// given) from the top level of the compound file held in `file`. A stream
// larger than maxBytes is not read (TooLarge). `found` gets the name matched.
Ole2Result ReadOle2Stream(const std::vector<char>& file, const std::vector<std::string>& names, std::int64_t maxBytes,
                          std::vector<std::uint8_t>& out, std::string* found = nullptr);

}  // namespace sheets::detail
