#pragma once

class ModuleWindowRegistry;

// The transfer-out registration, confirmation and query windows.
void RegisterTransferOutWindows(ModuleWindowRegistry& registry);
