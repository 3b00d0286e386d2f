#pragma once
// The entries of the basic dictionaries (D_BaseDict). Qt Core/Sql only.
#include <QString>
#include <QStringList>

// The dictionary types in their order.
QStringList DictTypeList();

enum class DictSaveResult { Saved, MissingCode, MissingName, Failed };
// Adds (empty id) an entry of the type, or changes an entry's code and name;
// code and name are stored as typed (a quote is text like any other).
DictSaveResult SaveDictEntry(const QString& id, const QString& dictType, const QString& code, const QString& name);
