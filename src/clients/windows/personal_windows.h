#pragma once

class ModuleWindowRegistry;

// The personal-agency client list and the person flow windows.
void RegisterPersonalWindows(ModuleWindowRegistry& registry);
