#pragma once

class ModuleWindowRegistry;

// The internal flow, lending and return windows.
void RegisterFlowLendWindows(ModuleWindowRegistry& registry);
