// Built only by the test layer_guard, with the settings of the core layer:
// it must not compile, because a core library cannot include widgets.
#include <QtWidgets/QLineEdit>

int layerGuardProbe() { return 0; }
