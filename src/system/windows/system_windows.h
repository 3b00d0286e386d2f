#pragma once

class ModuleWindowRegistry;

// The system windows every area shares: the operation log, the report
// layouts and the spreadsheet template parameters.
void RegisterSystemWindows(ModuleWindowRegistry& registry);
