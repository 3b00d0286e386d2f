#pragma once

class ModuleWindowRegistry;

// The windows of the ledger's settlement, books, differences, client
// accounts, finance confirmation, their queries and the welfare register.
void RegisterLedgerWindows(ModuleWindowRegistry& registry);
