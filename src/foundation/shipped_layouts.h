#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QSqlDatabase;

// Print layouts the program ships: a titled table over a print dataset,
// written in the layout file format and planted in a_sysreport when a
// database has no layout of that name (a layout the users stored stays).
namespace shippedlayouts {

struct Column {
    QString caption;
    QString field;
    double width = 20;     // mm
    bool amount = false;   // two decimals, right aligned, summed at the end
};

struct Table {
    QString title;
    QString subtitle;            // a line under the title; may hold [Variable]s
    QStringList variables;       // declared, each '' until the print sets it
    std::vector<Column> columns;
    bool landscape = false;
};

QByteArray TableLayout(const Table& table);

// A form laid out like its paper: texts placed in millimetres on one data
// band as high as the page, so that each row of the print dataset prints
// on a page of its own (letters, certificates).
struct FormText {
    double x = 0, y = 0, w = 0, h = 0;
    QString text;                            // may hold [field]s and [Variable]s
    double size = 12;                        // points
    bool bold = false;
    QString align = QStringLiteral("left");  // left, center, right
    QString frame{};                         // the sides ruled: any of "ltrb"
    QString format{};                        // the value format of its [field]s ("D:yyyy")
};

struct Form {
    QStringList variables;                   // declared, each '' until the print sets it
    std::vector<FormText> texts;
};

QByteArray FormLayout(const Form& form);
// Adds the layout under the name unless a row of that name exists.
bool Plant(QSqlDatabase& db, const QString& name, const QByteArray& content, QString* error);

}  // namespace shippedlayouts
