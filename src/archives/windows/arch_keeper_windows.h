#pragma once

class ModuleWindowRegistry;

// The hand-over, the receipt of transferred-in archives and their queries,
// and the regularisation of temporary archives.
void RegisterArchiveKeeperWindows(ModuleWindowRegistry& registry);
