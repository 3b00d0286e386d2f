// Placed first on the include path of the foundation and of every logic
// library: every QtPrintSupport header includes this one, so a QtPrintSupport include there
// stops the build. These libraries use Qt Core and Sql only.
#error "QtPrintSupport is not available in foundation and logic libraries (Qt Core and Sql only)"
