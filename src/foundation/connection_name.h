#pragma once

// The name of the program's one database connection (QSqlDatabase).
inline constexpr const char* kConnectionName = "corvane";
