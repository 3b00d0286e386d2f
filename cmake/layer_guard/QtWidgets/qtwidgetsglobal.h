// Placed first on the include path of the foundation and of every logic
// library: every QtWidgets header includes this one, so a QtWidgets include there
// stops the build. These libraries use Qt Core and Sql only.
#error "QtWidgets is not available in foundation and logic libraries (Qt Core and Sql only)"
