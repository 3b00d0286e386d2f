#pragma once

class ModuleWindowRegistry;

// The windows of the persons' life events: contract renewal and its
// queries, termination and retirement.
void RegisterLifeEventWindows(ModuleWindowRegistry& registry);
