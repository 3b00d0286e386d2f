/*
 * Builds the medical report text in memory and writes it to disk in one step at the end.
 * WriteMedicalText first collects person data and back-payment periods into two hashes, then walks
 * the selection in order, joining each row with its entries and encoding the line as GBK. A line
 * that cannot be completed or encoded ends the run before the file is opened.
 */
#include "tools/export/medical_text.h"

#include "foundation/decimal.h"
#include "foundation/text_codec.h"

#include <QSaveFile>
#include <QSqlQuery>

namespace exporttools {

namespace medical_text {

// An invalid date becomes an empty field, so the line keeps its number of separators.
QString slashDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString(); }

// Wraps the value in a one-entry row so that AttrDate converts it, giving dates from the selection
// and from E_UnitPerson the same treatment. The key is upper case, as Attributes requires.
QDate dateOf(const QVariant& v)
{
    Attributes one;
    one.insert(QStringLiteral("D"), v);
    return AttrDate(one, QStringLiteral("D"));
}

struct PersonData {
    QDate workDate;
    QString state, area, address;
};

}  // namespace medical_text

// For "202401-202403" the result is "202401"; a period without a dash is returned whole.
QString BackPayFirstMonth(const QString& period)
{
    const int dash = period.indexOf(QLatin1Char('-'));
    return dash < 0 ? period : period.left(dash);
}

// Empty values still take their place in the list, so there are always 14 fields and 13
// separators.
QString MedicalTextLine(int position, const MedicalTextPerson& p)
{
    const QStringList fields{QString::number(position),
                             p.name,
                             p.sex,
                             p.prsCode,
                             medical_text::slashDate(p.birthday),
                             medical_text::slashDate(p.workDate),
                             p.state,
                             p.base,
                             QStringLiteral("1"),
                             p.area.isEmpty() ? QStringLiteral("本地") : p.area,
                             p.address,
                             QString(),
                             QString(),
                             p.month};
    return fields.join(QLatin1Char('|'));
}

// ok stays false until the last step, so every early return counts as a refusal with its reason in
// message.
TextOutcome WriteMedicalText(const SelectionLoad& load, const QString& fileName)
{
    TextOutcome out;
    if (!GbkCodecAvailable()) {
        out.message = QStringLiteral("系统缺少GBK字符集，无法生成上报文件！");
        return out;
    }
    const Selection& sel = load.selection;
    QHash<QString, medical_text::PersonData> persons;
    QHash<QString, QString> backPay;   // PrsID + month -> the first row's period
    if (!sel.rows.empty()) {
        // The hand-off's statement becomes a subselect that limits both queries to its persons. It
        // occurs once in each query, so load.params fits both unchanged.
        const QString set = QStringLiteral("(select s.PrsID from (%1) s)").arg(load.sql);
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        QString why;
        if (!OpenQuery(q, QStringLiteral("select PrsID,WorkDate,PrsState,AreaCode,Address from E_UnitPerson where PrsID in ") + set,
                       load.params, &why)) {
            out.message = why;
            return out;
        }
        while (q.next()) {
            const QString id = q.value(0).toString().trimmed();
            // The first row of a PrsID wins; later ones are ignored.
            if (persons.contains(id))
                continue;
            persons.insert(id, {medical_text::dateOf(q.value(1)), q.value(2).toString().trimmed(),
                                q.value(3).toString().trimmed(), q.value(4).toString().trimmed()});
        }
        QSqlQuery k(Connection());
        k.setForwardOnly(true);
        // The order by ID decides which period counts as the first when a person has several rows
        // for one month.
        if (!OpenQuery(k, QStringLiteral("select PrsID,TheMonth,InsureMonth from B_A04MonthBK where PrsID in %1 order by ID").arg(set),
                       load.params, &why)) {
            out.message = why;
            return out;
        }
        while (k.next()) {
            // The separator keeps pairs apart that would otherwise join to the same text, such as
            // "1" with "23" and "12" with "3". The lookup below must build its key the same way,
            // from trimmed parts.
            const QString key = k.value(0).toString().trimmed() + QChar(0x1f) + k.value(1).toString().trimmed();
            if (!backPay.contains(key))
                backPay.insert(key, k.value(2).toString().trimmed());
        }
    }
    const bool hasMonth1 = sel.FieldIndex(QStringLiteral("InsureMonth1")) >= 0;
    QByteArray bytes;
    for (int i = 0; i < int(sel.rows.size()); ++i) {
        MedicalTextPerson p;
        const QString id = sel.Text(i, QStringLiteral("PrsID"));
        p.name = sel.Text(i, QStringLiteral("PrsName"));
        p.sex = sel.Text(i, QStringLiteral("Sex"));
        p.prsCode = sel.Text(i, QStringLiteral("PrsCode"));
        p.birthday = medical_text::dateOf(sel.Value(i, QStringLiteral("Birthday")));
        const Decimal base = Decimal::fromVariant(sel.Value(i, QStringLiteral("WageBasic")));
        // A wage base that is no valid number is reported as "0.00" instead of stopping the run.
        p.base = base.isValid() ? base.toString(2) : QStringLiteral("0.00");
        const auto person = persons.constFind(id);
        // Without a person row these fields stay empty, and MedicalTextLine then fills in the
        // default area.
        if (person != persons.constEnd()) {
            p.workDate = person->workDate;
            p.state = person->state;
            p.area = person->area;
            p.address = person->address;
        }
        // A back payment for the row's month takes precedence over InsureMonth1. Only a person
        // with neither source needs the column, so its absence is refused here, by name.
        const auto bk = backPay.constFind(id + QChar(0x1f) + sel.Text(i, QStringLiteral("TheMonth")));
        if (bk != backPay.constEnd()) {
            p.month = BackPayFirstMonth(*bk);
        } else if (hasMonth1) {
            p.month = sel.Text(i, QStringLiteral("InsureMonth1"));
        } else {
            out.message = QStringLiteral("%1没有保险月份，不能生成上报文件！").arg(p.name);
            return out;
        }
        const QString line = MedicalTextLine(i + 1, p) + QStringLiteral("\r\n");
        const QByteArray encoded = ToGbk(line);
        // The bytes are decoded and compared with the line, so a character GBK lacks leads to a
        // refusal and not to a substitute in the report.
        if (!GbkReadsBack(line, encoded)) {
            out.message = QStringLiteral("%1的数据含有GBK无法表示的字符，不能保存！").arg(p.name);
            return out;
        }
        bytes += encoded;
        ++out.lines;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        out.lines = 0;
        out.message = EngineFailure(QStringLiteral("无法写入文件%1，没有生成上报文件！").arg(fileName), f.errorString());
        return out;
    }
    out.ok = true;
    out.message = kTextDone;
    return out;
}

}  // namespace exporttools
