#pragma once

class ModuleWindowRegistry;

// Registers the window classes of this area that the dispatcher opens.
void RegisterArchivesWindows(ModuleWindowRegistry& registry);
