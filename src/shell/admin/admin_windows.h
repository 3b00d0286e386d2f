#pragma once

class ModuleWindowRegistry;

// Registers the administration windows of operators, groups and rights,
// modules, departments, password change and lock.
void RegisterAdminWindows(ModuleWindowRegistry& registry);
