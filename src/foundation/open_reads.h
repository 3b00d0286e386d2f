#pragma once
#include <QString>

// Reads that stay open on the program's connection between statements: a
// list whose statement still steps through its rows. On SQLite such a
// statement keeps the connection on the state of the database it began in:
// another workstation's commit stays unseen, and a write of this one (a
// transaction's begin, a write in autocommit) is refused at once, since it
// would write over a state that is no longer the last. So before the program
// writes, every such read is read to its end (its rows kept for the list,
// shown once the event loop runs).
//
// The forms library keeps the lists and registers how to settle them; the
// foundation asks before it writes.
using OpenReadSettler = void (*)();
void AddOpenReadSettler(OpenReadSettler settle);
// Reads every registered open read to its end (SQLite; nothing to do on
// PostgreSQL, whose lists read on a connection of their own).
void SettleOpenReads();

// Whether a statement's text may write: anything but a select (a plain
// read needs no settling before it).
bool StatementMayWrite(const QString& sql);
