#pragma once
#include "tools/export/export_frame.h"

#include <QByteArray>
#include <QString>

// The medical text tool: the A04 send window's added persons as the city
// medical agency's report file, one line a person, 14 fields joined by "|",
// CR LF, in GBK.
namespace exporttools {

inline const QString kTextDone = QStringLiteral("成功生成上报文件！");

// One person's line without its line end: position from 1, name, sex,
// identity number, birth date, work date, state, base, "1", area ("本地"
// when empty), address, two empty fields, the insurance month.
struct MedicalTextPerson {
    QString name, sex, prsCode, state, area, address, month;
    QDate birthday, workDate;
    QString base;   // two decimals
};
QString MedicalTextLine(int position, const MedicalTextPerson& p);
// The insurance month of a back-payment period: the text before its first "-".
QString BackPayFirstMonth(const QString& period);

struct TextOutcome {
    bool ok = false;
    QString message;   // the refusal, or the completion text
    int lines = 0;
};
// Builds every line of the loaded selection (person data and back payments
// each read by one statement over the selection's persons, handed over
// through an id table), checks them all, then writes the file whole;
// nothing is written when one is refused.
TextOutcome WriteMedicalText(const SelectionLoad& load, const QString& fileName);

}  // namespace exporttools
