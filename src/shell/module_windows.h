#pragma once
#include "forms/window_registry.h"

#include <QStringList>

class QWidget;
namespace modkeys { struct ModuleKey; }

// The program's registry: ModuleWindows() (forms/window_registry.h).
// Registers the windows of every area that has them (once; later calls do nothing).
void RegisterAllModuleWindows();
// The fields and set-up methods a key writes or calls that its window lacks
// (empty when the window keeps the contract); the dispatcher only warns
// about them at run time.
QStringList MissingWindowContract(QWidget* window, const modkeys::ModuleKey& key);
