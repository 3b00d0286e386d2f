#pragma once

class ModuleWindowRegistry;

// Registers the window classes of recruitment that the dispatcher opens.
void RegisterRecruitmentWindows(ModuleWindowRegistry& registry);
