#pragma once

class ModuleWindowRegistry;

// Registers the window classes of this area that the dispatcher opens.
void RegisterInsuranceWindows(ModuleWindowRegistry& registry);
// The month registers' windows (base changes and pauses).
void RegisterMonthRegisterWindows(ModuleWindowRegistry& registry);
