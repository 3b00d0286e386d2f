#pragma once

class ModuleWindowRegistry;

// Registers the service charge windows: the catalogue, registration,
// collection, invoice numbers, remittance, the person fee register and the
// service fee queries.
void RegisterChargeWindows(ModuleWindowRegistry& registry);
