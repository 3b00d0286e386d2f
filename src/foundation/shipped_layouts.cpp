/*
 * Builds print layouts as XML in memory and stores them as rows of a_sysreport. TableLayout and
 * FormLayout turn a plain description into bytes without touching the database; Plant takes a name
 * and such bytes and does the database work. Both builders write the same skeleton in the same
 * order: root element, page, variables, then bands holding texts. Lengths are millimetres on a 210
 * by 297 page with margins of 10, and the fixed widths and heights follow from that. The functions
 * share no state.
 */
#include "foundation/shipped_layouts.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamWriter>

#include <algorithm>

namespace shippedlayouts {

// Writes the bands from top to bottom: title, column header, data, a summary if some column is an
// amount, page footer. Column widths are used as given, neither scaled nor checked against the
// printable width. An empty column list still yields a valid document, with empty header and data
// bands.
QByteArray TableLayout(const Table& t)
{
    // The printable width is the paper less both side margins: 297 - 20 = 277 in landscape, 210 -
    // 20 = 190 in portrait.
    const double width = t.landscape ? 277 : 190;
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("corvane-report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    // An empty element stays open for attributes until the next element is written, so it has no
    // writeEndElement of its own; one added here would close the root.
    w.writeEmptyElement(QStringLiteral("page"));
    // Width and height stay those of the upright sheet in both cases; only the orientation
    // attribute tells landscape apart.
    w.writeAttribute(QStringLiteral("width"), QStringLiteral("210"));
    w.writeAttribute(QStringLiteral("height"), QStringLiteral("297"));
    w.writeAttribute(QStringLiteral("orientation"), t.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    for (const char* margin : {"left", "top", "right", "bottom"})
        w.writeAttribute(QLatin1String(margin), QStringLiteral("10"));
    w.writeAttribute(QStringLiteral("printdialog"), QStringLiteral("0"));
    for (const QString& v : t.variables) {
        w.writeEmptyElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v);
        w.writeAttribute(QStringLiteral("value"), QStringLiteral("''"));
    }
    // Writes one complete text element, with x and y counted from the corner of the open band. All
    // attributes must come before writeCharacters, since the writer takes them only while the
    // start tag is open. The body is escaped there, so captions may contain & or <.
    const auto text = [&w](double x, double y, double tw, double th, const QString& body, double size, bool bold,
                           const char* align, bool framed, bool amount = false) {
        w.writeStartElement(QStringLiteral("text"));
        w.writeAttribute(QStringLiteral("x"), QString::number(x));
        w.writeAttribute(QStringLiteral("y"), QString::number(y));
        w.writeAttribute(QStringLiteral("w"), QString::number(tw));
        w.writeAttribute(QStringLiteral("h"), QString::number(th));
        if (framed) {
            w.writeAttribute(QStringLiteral("frame"), QStringLiteral("ltrb"));
            w.writeAttribute(QStringLiteral("framewidth"), QStringLiteral("0.2"));
        }
        w.writeAttribute(QStringLiteral("font"), QStringLiteral("宋体"));
        w.writeAttribute(QStringLiteral("size"), QString::number(size));
        if (bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("align"), QLatin1String(align));
        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("center"));
        if (amount)
            w.writeAttribute(QStringLiteral("format"), QStringLiteral("N2"));
        w.writeCharacters(body);
        w.writeEndElement();
    };
    // Leaves the band element open so that the texts that follow nest in it. Each call needs a
    // writeEndElement after its texts, or the next band would land inside this one.
    const auto band = [&w](const char* type, double height) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), QLatin1String(type));
        w.writeAttribute(QStringLiteral("height"), QString::number(height));
    };
    // The subtitle occupies 12 to 18, hence 20 with it; without it 14 leaves a gap of 4 below the
    // title.
    band("title", t.subtitle.isEmpty() ? 14 : 20);
    text(0, 0, width, 10, t.title, 16, true, "center", false);
    if (!t.subtitle.isEmpty())
        text(0, 12, width, 6, t.subtitle, 10, false, "left", false);
    w.writeEndElement();
    band("columnheader", 8);
    // Running left edge of the cells: widths 20, 30 and 25 start at 0, 20 and 50.
    double x = 0;
    for (const Column& c : t.columns) {
        text(x, 0, c.width, 8, c.caption, 9, true, "center", true);
        x += c.width;
    }
    w.writeEndElement();
    band("data", 7);
    // Starting again from 0 with the same widths keeps the cells exactly under their captions.
    x = 0;
    for (const Column& c : t.columns) {
        // A field named Qty is written as [Qty], to be filled from each row.
        text(x, 0, c.width, 7, QLatin1Char('[') + c.field + QLatin1Char(']'), 9, false, c.amount ? "right" : "left", true,
             c.amount);
        x += c.width;
    }
    w.writeEndElement();
    // a total row only under amounts: a form without them ends with its rows
    if (std::any_of(t.columns.begin(), t.columns.end(), [](const Column& c) { return c.amount; })) {
        band("summary", 8);
        x = 0;
        bool first = true;
        for (const Column& c : t.columns) {
            // The label takes the first cell whatever that column holds, so sums start from the
            // second column. Later cells without an amount are written empty to keep the ruled
            // frame unbroken.
            if (first)
                text(x, 0, c.width, 8, QStringLiteral("合计"), 9, true, "center", true);
            else if (c.amount)
                text(x, 0, c.width, 8, QStringLiteral("[SUM(%1)]").arg(c.field), 9, true, "right", true, true);
            else
                text(x, 0, c.width, 8, QString(), 9, false, "left", true);
            first = false;
            x += c.width;
        }
        w.writeEndElement();
    }
    band("pagefooter", 8);
    text(0, 2, width, 5, QStringLiteral("第[PAGE]页 共[PAGES]页"), 9, false, "center", false);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Unlike the table, a form is always portrait and has a single band, with texts written in list
// order at their given positions, unchecked against the page.
QByteArray FormLayout(const Form& form)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("corvane-report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeEmptyElement(QStringLiteral("page"));
    // Only the first pair spells out its type; the braced ones after it rely on that for theirs.
    for (const auto& [name, value] : {std::pair{"width", "210"}, {"height", "297"}, {"orientation", "portrait"},
                                      {"left", "10"}, {"top", "10"}, {"right", "10"}, {"bottom", "10"},
                                      {"printdialog", "0"}})
        w.writeAttribute(QLatin1String(name), QLatin1String(value));
    for (const QString& v : form.variables) {
        w.writeEmptyElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v);
        w.writeAttribute(QStringLiteral("value"), QStringLiteral("''"));
    }
    w.writeStartElement(QStringLiteral("band"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("data"));
    // 297 less the top and bottom margins: one row fills the printable height.
    w.writeAttribute(QStringLiteral("height"), QStringLiteral("277"));
    for (const FormText& t : form.texts) {
        w.writeStartElement(QStringLiteral("text"));
        w.writeAttribute(QStringLiteral("x"), QString::number(t.x));
        w.writeAttribute(QStringLiteral("y"), QString::number(t.y));
        w.writeAttribute(QStringLiteral("w"), QString::number(t.w));
        w.writeAttribute(QStringLiteral("h"), QString::number(t.h));
        if (!t.frame.isEmpty()) {
            w.writeAttribute(QStringLiteral("frame"), t.frame);
            w.writeAttribute(QStringLiteral("framewidth"), QStringLiteral("0.2"));
        }
        w.writeAttribute(QStringLiteral("font"), QStringLiteral("宋体"));
        w.writeAttribute(QStringLiteral("size"), QString::number(t.size));
        if (t.bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("align"), t.align);
        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("center"));
        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
        if (!t.format.isEmpty())
            w.writeAttribute(QStringLiteral("format"), t.format);
        w.writeCharacters(t.text);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// True means there is nothing left to do, not that a row was written: it is also returned when the
// table is absent or the name is taken. A stored layout is not compared with the content, so a
// changed one does not replace it. On false, error holds the reason, and it must not be null.
bool Plant(QSqlDatabase& db, const QString& name, const QByteArray& content, QString* error)
{
    const QStringList tables = db.tables();
    if (!std::any_of(tables.begin(), tables.end(),
                     [](const QString& t) { return t.compare(QLatin1String("a_sysreport"), Qt::CaseInsensitive) == 0; }))
        return true;   // a database without the layout store (a part of the program alone)
    QSqlQuery q(db);
    // Lowering both sides makes names that differ only in case count as the same layout.
    if (!q.prepare(QStringLiteral("select count(*) from a_sysreport where lower(ReportName)=lower(?)"))) {
        *error = q.lastError().text();
        return false;
    }
    q.addBindValue(name);
    if (!q.exec() || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    if (q.value(0).toInt() > 0)
        return true;
    QSqlQuery ins(db);
    if (!ins.prepare(QStringLiteral("insert into a_sysreport (ReportName,ExtName,Content) values (?,?,?)"))) {
        *error = ins.lastError().text();
        return false;
    }
    ins.addBindValue(name);
    ins.addBindValue(QStringLiteral(".rls"));
    // Bound as a parameter, so quotes in the XML need no escaping.
    ins.addBindValue(content);
    if (!ins.exec()) {
        *error = ins.lastError().text();
        return false;
    }
    return true;
}

}  // namespace shippedlayouts
