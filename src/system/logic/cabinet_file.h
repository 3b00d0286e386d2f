#pragma once
// Microsoft Cabinet files (MSZIP) over libgcab. Plain C++ on purpose: the
// unit behind it includes GLib, whose headers cannot follow Qt's.
#include <string>
#include <vector>

namespace cabinet {

// The largest entry or folder the library writes correctly (every entry
// goes into one folder, so this bounds their sum).
inline constexpr unsigned long long kMaxEntryBytes = 0x7FFF8000ULL;

struct Entry {
    std::string name;   // name inside the cabinet
    std::string path;   // file on disk
};

// Writes every entry into one MSZIP folder of a cabinet at
// `path`. Empty on success, else the error text.
std::string Write(const std::string& path, const std::vector<Entry>& entries);

// Extracts every entry of the cabinet into `folder` under generated names
// (never the entry's own name); `out` receives the entry names with the
// files they were written to. Empty on success, else the error text.
// An entry declared larger than `maxEntryBytes` refuses the cabinet before
// anything is extracted.
std::string Extract(const std::string& path, const std::string& folder, std::vector<Entry>* out,
                    unsigned long long maxEntryBytes = kMaxEntryBytes);

}  // namespace cabinet
