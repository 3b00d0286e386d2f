#include "foundation/schema_text.h"
#include "shell/schema/schema_areas.h"

void DeclareSisterWidths(schema::Schema& s)
{
    // Columns of other names that take the same values.
    QStringList unitCodes{QStringLiteral("UnitInsureCode")}, prsCodes{QStringLiteral("PrsInsureCode")},
        subTypes{QStringLiteral("InsureSubType")};
    for (const QString& k : InsureKinds()) {
        unitCodes << QStringLiteral("Unit%1Code").arg(k);
        prsCodes << QStringLiteral("Prs%1Code").arg(k);
        subTypes << k + QStringLiteral("SubType");
    }
    // The numbering counters keep their own shape; the rate classes hold a
    // list of client codes, not one code; the materials notes of a work injury
    // are not a person's archive remark; the A02 receipts keep whole bases.
    WidenSisterColumns(s, {QStringLiteral("a_autocode"), QStringLiteral("D_InsureSubTypeName.UnitInsureCode"),
                           QStringLiteral("B_UserCompoFee.ArchRemark"), QStringLiteral("B_A02Recv.BasePay")},
                       {unitCodes, prsCodes, subTypes});
}
