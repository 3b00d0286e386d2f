#pragma once

class ModuleWindowRegistry;

// Registers the insurance book windows and the expense register.
void RegisterBookWindows(ModuleWindowRegistry& registry);
