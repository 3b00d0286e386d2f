#pragma once

class ModuleWindowRegistry;

// The certificate letter and customer demand windows.
void RegisterLetterWindows(ModuleWindowRegistry& registry);
