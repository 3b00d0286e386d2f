#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace schema {
class Schema;
}

// The module registry of a new database: A_Module rows for every module key
// and the folders above them, and the administrators' group "000" granted
// every row in A_UseLevel.
struct ModuleRegistryRow {
    QString amcode, pamcode, amname, amfile, showposition, itemindex;
    int iconIndex = 10;
};

// The rows, folders first, as a new database gets them. Kind folder names are
// read by the caller; kindNames holds the names of A01..A06 (may be empty).
std::vector<ModuleRegistryRow> ModuleRegistryRows(const QStringList& kindNames);

// Declares the seed (rows are only written into an A_Module that holds no
// row, so the registry an administrator maintains is never touched again).
void DeclareModuleRegistrySeed(schema::Schema& s);
