#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The schema work's transaction and lock, and how a start is told that it
// waits for another workstation's.
namespace schema {

// Begins the transaction of the schema work and takes its lock, waiting
// for as long as another workstation holds it (SQLite: as long as another
// workstation writes), never refused for the wait alone. While it waits the
// wait notice is given the seconds waited, about once a second, and -1 when
// the wait is over.
bool BeginSchemaWork(QSqlDatabase& db, QString* error = nullptr);

// The notice of a start waiting for another's schema work (see
// BeginSchemaWork); empty: none. NoteSchemaWait gives it.
void SetSchemaWaitNotice(std::function<void(int seconds)> notice);
void NoteSchemaWait(int seconds);

}  // namespace schema
