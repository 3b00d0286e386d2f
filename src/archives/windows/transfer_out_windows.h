#pragma once

class ModuleWindowRegistry;

// The transfer-out registration, confirmation and query windows, and the
// two letters of a person whose archive has left.
void RegisterTransferOutWindows(ModuleWindowRegistry& registry);
