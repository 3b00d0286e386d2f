#pragma once

class ModuleWindowRegistry;

// The partial person import, the insurance change import and the two client
// company imports.
void RegisterDataImportWindows(ModuleWindowRegistry& registry);
