#pragma once
#include <QSqlDatabase>
#include <QString>

// Chinese names in pinyin order (北京, 杭州, 嘉兴, 上海), by ICU's Chinese
// collation. Statements name it the same way on both engines:
// "order by unitname collate pinyin".
//  - SQLite: the collation is registered on each connection as it opens.
//  - PostgreSQL: the schema creates the collation "pinyin" (ICU) in the
//    database, and databases the program creates use an ICU Chinese
//    default collation.

// Registers "pinyin" on an open SQLite connection; true on PostgreSQL
// (nothing to do there) and when it is registered.
bool RegisterPinyinCollation(QSqlDatabase& db);
// PostgreSQL: creates the collation when it is missing. True on SQLite.
bool CreatePinyinCollation(QSqlDatabase& db, QString* error = nullptr);
// The options of "create database <name>" that give a new PostgreSQL
// database the Chinese ICU collation as its default.
QString PinyinDatabaseOptions();
