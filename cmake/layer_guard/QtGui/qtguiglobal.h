// Placed first on the include path of the foundation and of every logic
// library: every QtGui header includes this one, so a QtGui include there
// stops the build. These libraries use Qt Core and Sql only.
#error "QtGui is not available in foundation and logic libraries (Qt Core and Sql only)"
