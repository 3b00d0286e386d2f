#pragma once

class ModuleWindowRegistry;

// Registers the administration windows that the dispatcher opens.
void RegisterAdminWindows(ModuleWindowRegistry& registry);
