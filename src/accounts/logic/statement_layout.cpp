/*
 * Lays out the person statement as an ordered list of bands, each a caption over the table fields
 * it covers. Three fixed bands come first, then one generated band per insurance kind, so walking
 * the result in order gives the grid's columns from left to right.
 */
#include "accounts/logic/statement_layout.h"

#include "foundation/schema_text.h"

std::vector<TStatementBand> StatementPersonBands(const QStringList& kindNames)
{
    using C = TStatementColumn;
    std::vector<TStatementBand> bands = {
        {QStringLiteral("单位信息"),
         {{QStringLiteral("UnitID"), QStringLiteral("单位编号"), C::Text},
          {QStringLiteral("UnitName"), QStringLiteral("单位名称"), C::Text},
          {QStringLiteral("TheMonth"), QStringLiteral("自然月份"), C::Text},
          {QStringLiteral("PrsID"), QStringLiteral("人员编号"), C::Text},
          {QStringLiteral("PrsName"), QStringLiteral("姓名"), C::Text}}},
        {QStringLiteral("专员信息"), {}},
        {QStringLiteral("工资"),
         {{QStringLiteral("YFWage"), QStringLiteral("应发工资"), C::Money},
          {QStringLiteral("FactWage"), QStringLiteral("实发工资"), C::Money},
          {QStringLiteral("SDS"), QStringLiteral("所得税"), C::Money},
          {QStringLiteral("ManageFee"), QStringLiteral("管理费"), C::Money},
          {QStringLiteral("ZGFee"), QStringLiteral("招工费"), C::Money},
          {QStringLiteral("ContractFee"), QStringLiteral("合同鉴证费"), C::Money}}},
    };
    const QStringList& kinds = InsureKinds();
    for (int k = 0; k < kinds.size(); ++k) {
        const QString& kind = kinds.at(k);
        // value() gives an empty string when the list is shorter than the kinds, so a short or
        // blank kindNames falls back to the kind's code below.
        const QString name = kindNames.value(k).trimmed();
        // The kind takes the place of A0k in the pattern, so for A03 "UBKA0kFee" becomes
        // "UBKA03Fee". Captions go through fromUtf8 because they hold Chinese text, while the
        // patterns are plain Latin letters and digits.
        auto col = [&kind](const char* pattern, const char* caption, C::Kind type) {
            return C{QString::fromLatin1(pattern).replace(QLatin1String("A0k"), kind), QString::fromUtf8(caption), type};
        };
        bands.push_back({name.isEmpty() ? kind : name,
                         {col("UnitA0kCode", "保险库号", C::Text), col("A0kSubType", "保险类型", C::Text),
                          col("A0kBasic", "基数", C::Money), col("A0kUnitRate", "单位比例", C::Rate),
                          col("A0kPrsRate", "个人比例", C::Rate), col("UnitA0kFee", "单位费用", C::Money),
                          col("PrsA0kFee", "个人费用", C::Money), col("A0kFixed", "大病保险", C::Money),
                          col("BKA0kBasic", "补缴基数", C::Money), col("UBKA0kFee", "单位补缴", C::Money),
                          col("PBKA0kFee", "个人补缴", C::Money), col("A0kBKFixed", "大病补缴", C::Money),
                          col("A0kFee", "保险合计", C::Money)}});
    }
    return bands;
}
