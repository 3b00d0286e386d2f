#pragma once

// The schema version this build works with (A_Version.Version of a database
// brought up to date; backups record it too).
inline constexpr const char* kCurrentSchemaVersion = "2.09";
