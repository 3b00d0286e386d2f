/*
 * Computes and stores the contribution limits and rates per insurance word. LimitsFromAverageWage
 * derives a lower and an upper limit from an average wage; SaveBaseLimit checks the entries, turns
 * them into numbers and inserts or updates one row of D_insurerate. Its outcome can be given to
 * BaseLimitMessage for the text to show, together with the value that was no number.
 */
#include "insurance/logic/base_limits.h"

#include "foundation/statements.h"

const QList<InsuranceWord>& InsuranceWords()
{
    static const QList<InsuranceWord> v{
        {QStringLiteral("Aged"), QStringLiteral("养老保险")},     {QStringLiteral("Medi"), QStringLiteral("医疗保险")},
        {QStringLiteral("Compo"), QStringLiteral("工伤保险")},    {QStringLiteral("UnEmploy"), QStringLiteral("失业保险")},
        {QStringLiteral("Create"), QStringLiteral("生育保险")},   {QStringLiteral("Fund"), QStringLiteral("公积金")},
    };
    return v;
}

// A wage of 8000 gives 8000 * 60 / 100 = 4800.00 and 8000 * 300 / 100 = 24000.00. When the kind or
// the wage is refused, *lower and *upper keep what they held. The name is compared as given,
// without trimming.
bool LimitsFromAverageWage(const QString& insureName, const QString& avgWageText, Decimal* lower, Decimal* upper)
{
    if (insureName != QStringLiteral("养老保险") && insureName != QStringLiteral("工伤保险"))
        return false;
    if (avgWageText.trimmed().isEmpty())
        return false;
    const Decimal wage = Decimal::fromString(avgWageText);
    if (!wage.isValid())
        return false;
    *lower = (wage * Decimal::fromInt(60)).dividedBy(100, 2);
    *upper = (wage * Decimal::fromInt(300)).dividedBy(100, 2);
    return lower->isValid() && upper->isValid();
}

namespace {
bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}
}  // namespace

BaseLimitOutcome SaveBaseLimit(const BaseLimitInput& in, QString* badValue)
{
    // One of the two rates is enough, and likewise one of the two limits below; the blank one is
    // stored as 0.
    if (blank(in.unitRate) && blank(in.prsRate))
        return BaseLimitOutcome::NoRate;
    if (blank(in.lower) && blank(in.upper))
        return BaseLimitOutcome::NoLimit;
    // An ID decides between update and insert. The update leaves the insurance word and name as
    // they are, so the name is looked up only for a new row.
    const bool edit = !blank(in.id);
    QString word;
    if (!edit) {
        for (const InsuranceWord& w : InsuranceWords())
            if (w.name == in.insureName.trimmed())
                word = w.word;
        if (word.isEmpty())
            return BaseLimitOutcome::NoKind;
    }
    if (blank(in.avgWage))
        return BaseLimitOutcome::NoAvgWage;
    // Every number is read here; a text that is none writes nothing.
    SqlParams numbers;
    // The order here is the column order of both statements: avgwage, xx, sx, unitrate, prsrate.
    // The update adds the ID behind these values and the insert puts word and name in front. The
    // first text that is no number ends the loop and is reported in *badValue.
    for (const QString& t : {in.avgWage, in.lower, in.upper, in.unitRate, in.prsRate}) {
        const Decimal d = blank(t) ? Decimal::fromInt(0) : Decimal::fromString(t);
        if (!d.isValid()) {
            if (badValue)
                *badValue = t.trimmed();
            return BaseLimitOutcome::NotNumber;
        }
        numbers << d.toVariant();
    }
    bool ok;
    if (edit)
        ok = ExecSQLCmd(QStringLiteral("update D_insurerate set avgwage=?,xx=?,sx=?,unitrate=?,prsrate=? where ID=?"),
                        numbers + SqlParams{in.id.trimmed()});
    else
        ok = ExecSQLCmd(QStringLiteral("insert into D_insurerate (InsureWord,insurename,avgwage,xx,sx,unitrate,prsrate) "
                                       "values (?,?,?,?,?,?,?)"),
                        SqlParams{word, in.insureName.trimmed()} + numbers);
    return ok ? BaseLimitOutcome::Saved : BaseLimitOutcome::Failed;
}

QString BaseLimitMessage(BaseLimitOutcome outcome, const QString& badValue)
{
    switch (outcome) {
    case BaseLimitOutcome::NoRate: return QStringLiteral("缴费比例不能为空!");
    case BaseLimitOutcome::NoLimit: return QStringLiteral("上下限不能为空!");
    case BaseLimitOutcome::NoAvgWage: return QStringLiteral("请填写社平工资!");
    case BaseLimitOutcome::NoKind: return QStringLiteral("请选择保险!");
    case BaseLimitOutcome::NotNumber: return QStringLiteral("“%1”不是数字，请重新输入！").arg(badValue);
    // Saved and Failed end up here and have no text of their own.
    default: return QString();
    }
}
