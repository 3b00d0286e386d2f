#pragma once

class ModuleWindowRegistry;

// Registers the window classes of the personnel archives that the
// dispatcher opens.
void RegisterArchivesWindows(ModuleWindowRegistry& registry);
