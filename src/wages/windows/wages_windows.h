#pragma once

class ModuleWindowRegistry;

// Registers the window classes of the wage area that the dispatcher opens.
void RegisterWagesWindows(ModuleWindowRegistry& registry);
