#pragma once

class ModuleWindowRegistry;

// The system windows: the administration (operators, groups, rights,
// modules, departments, dictionaries, parameters, work alerts and plans,
// SQL console, backup) and the windows every area shares (the operation log,
// the report layouts and the spreadsheet template parameters).
void RegisterSystemWindows(ModuleWindowRegistry& registry);
