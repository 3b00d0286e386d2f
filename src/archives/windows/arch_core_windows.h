#pragma once

class ModuleWindowRegistry;

// The material types, the registers of recruitment filing, transfer-in and
// temporary archives, and their queries.
void RegisterArchiveCoreWindows(ModuleWindowRegistry& registry);
