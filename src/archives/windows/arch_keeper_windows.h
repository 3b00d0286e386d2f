#pragma once

class ModuleWindowRegistry;

// The hand-over, the receipt of transferred-in archives and their queries,
// the regularisation of temporary archives, the archive maintenance and the
// archive-number import.
void RegisterArchiveKeeperWindows(ModuleWindowRegistry& registry);
