#pragma once

namespace schema { class Schema; }

// The tables of client companies and their persons.
void DeclareClientTables(schema::Schema& s);

#include <QHash>
#include <QString>
class QSqlDatabase;

// The template rows of the spreadsheet column maps of a new database: the
// person and client columns of A_SysImportPara (no operator) and the change
// import's rows of A_ChangeImportPara under the administrator. kindNames maps
// "A01".."A06" to the kinds' names, kindLabels a per-kind field pattern
// ("bool%1") to the label its caption carries after the kind's name.
bool SeedImportMaps(QSqlDatabase& db, const QHash<QString, QString>& kindNames,
                    const QHash<QString, QString>& kindLabels, QString* error);
