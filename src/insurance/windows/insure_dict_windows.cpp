/*
 * Sets up five list windows over insurance dictionary tables, each purely by description. Each
 * FormCreate runs the inherited one first, then hands a single TInsureDictDescription to
 * DescribeDict. The description ties a table to its grid columns, to the fields of the add/edit
 * dialog and to the fields that survive an insert. Column names are the link between these parts,
 * so a name in .columns, .fields or .keptAfterInsert has to be spelled the same everywhere. The
 * designated initializers must follow the declaration order of the structs, or the code does not
 * compile.
 */
#include "insurance/windows/insure_dict_windows.h"

namespace {
using C = TGridColumn;
using K = TEditorKind;

// Builds a column without the C::Typed mark that Amount and Order set, so its values are not
// edited in the grid. The field name goes through fromLatin1 and must stay plain ASCII, while the
// caption is read as UTF-8 because it holds Chinese text.
TGridColumn Shown(const char* field, const char* caption, int width = 90)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), width};
}
// Builds a typed money column with two decimals. With visible false the column still belongs to
// the list but is not shown, which keeps its value at hand for the dialog's write-back of hidden
// columns.
TGridColumn Amount(const char* field, const char* caption, bool visible = true)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), 90, C::Money, 2, visible, C::Typed};
}
// The display order is a whole number, hence zero decimals, and it is typed directly in the grid.
TGridColumn Order()
{
    return {QStringLiteral("OrderID"), QStringLiteral("显示顺序"), 70, C::Number, 0, true, C::Typed};
}
}  // namespace

TfrmInsureSubTypeSet::TfrmInsureSubTypeSet(QWidget* parent) : TfrmInsureDictList(parent) {}

void TfrmInsureSubTypeSet::FormCreate()
{
    TfrmInsureDictList::FormCreate();
    // The dialog asks only for the type name and the base. Limits, order and the two default rates
    // have no dialog field and are typed in the grid, so saveShown must stay true or those edits
    // could not be kept. The two PrsOther columns are hidden. With keptAfterInsert empty, only the
    // kind remains for the next entry.
    DescribeDict({.caption = QStringLiteral("保险类型设置"),
                  .dictionary = &SubTypeDict(),
                  .columns = {Shown("InsureID", "保险代码", 70), Shown("InsureName", "保险名称", 110),
                              Shown("InsureSubName", "险种类型", 110), Amount("TheBasic", "缴费基数"),
                              Amount("TopBasic", "上限"), Amount("LowBasic", "下限"), Order(),
                              Amount("UnitRate", "默认单位缴纳(%)"), Amount("PrsRate", "默认个人缴纳(%)"),
                              {QStringLiteral("PrsOther"), QStringLiteral("附加说明"), 100, C::Text, -1, false},
                              Amount("PrsOtherPay", "附加保险费", false)},
                  .saveShown = true,
                  .fields = {{.column = "InsureSubName", .control = "edtInsureSubName", .caption = "类型名称："},
                             {.column = "TheBasic", .control = "edtTheBasic", .kind = K::Number,
                              .caption = "缴费基数：", .decimals = 2, .suffix = "元"}},
                  .keptAfterInsert = {},
                  .duplicateMessage = QStringLiteral("该险种已有此类型名称！")});
}

TfrmInsureTypeState::TfrmInsureTypeState(QWidget* parent) : TfrmInsureDictList(parent) {}

void TfrmInsureTypeState::FormCreate()
{
    TfrmInsureDictList::FormCreate();
    // No column is typed here, so there are no grid edits to hold and saveShown is false; changes
    // go through the dialog. AddDelType stays after an insert, so several business types can be
    // entered in a row under 增加 without choosing it again. No duplicateMessage is given, which
    // leaves it empty.
    DescribeDict({.caption = QStringLiteral("保险类型状态设置"),
                  .dictionary = &TypeStateDict(),
                  .columns = {Shown("InsureID", "保险代码", 70), Shown("InsureName", "保险名称", 110),
                              Shown("AddDelType", "变化类型"), Shown("ChangeType", "业务类型", 110)},
                  .saveShown = false,
                  .fields = {{.column = "AddDelType", .control = "cmbAddDelType", .kind = K::Combo,
                              .caption = "增减类型：",
                              .items = {"增加", "减少"}},
                             {.column = "ChangeType", .control = "edtChangeType", .caption = "业务类型："}},
                  .keptAfterInsert = {QStringLiteral("AddDelType")}});
}

TfrmInsureTypeCode::TfrmInsureTypeCode(QWidget* parent) : TfrmInsureDictList(parent) {}

void TfrmInsureTypeCode::FormCreate()
{
    TfrmInsureDictList::FormCreate();
    // The operator list does not depend on the chosen kind, so ChargeBy has itemsFrom but no
    // itemsFollow. Neither the code nor the operator is kept after an insert.
    DescribeDict({.caption = QStringLiteral("保险单位号设置"),
                  .dictionary = &TypeCodeDict(),
                  .columns = {Shown("InsureID", "保险代码", 70), Shown("InsureName", "保险名称", 110),
                              Shown("UnitInsureCode", "保险号", 110), Shown("ChargeBy", "保险专员")},
                  .saveShown = false,
                  .fields = {{.column = "UnitInsureCode", .control = "edtUnitInsureCode", .caption = "保险号："},
                             {.column = "ChargeBy", .control = "cmbChargeBy", .kind = K::Combo, .caption = "保险专员：",
                              .itemsFrom = OperatorCodes}},
                  .keptAfterInsert = {},
                  .duplicateMessage = QStringLiteral("该险种已有此保险号！")});
}

TfrmInsureSubTypeBiLi::TfrmInsureSubTypeBiLi(QWidget* parent) : TfrmInsureDictList(parent) {}

void TfrmInsureSubTypeBiLi::FormCreate()
{
    TfrmInsureDictList::FormCreate();
    // The sub-type and client code lists both depend on the kind, so itemsFollow names InsureID;
    // without it they would not be tied to a change of kind. UnitInsureCode holds several codes in
    // one column, parted by "/". The two rates can be set in the dialog and also typed in the
    // grid, while boolDefault is set only in the grid.
    DescribeDict({.caption = QStringLiteral("保险子类型设置"),
                  .dictionary = &RateNameDict(),
                  .columns = {Shown("InsureID", "保险代码", 70), Shown("InsureName", "保险名称", 110),
                              Shown("InsureSubName", "险种类型", 110), Shown("InsureBILIName", "子类型名称", 110),
                              Shown("UnitInsureCode", "保险库号列表", 160), Amount("UnitRate", "单位缴纳(%)"),
                              Amount("PrsRate", "个人缴纳(%)"),
                              {QStringLiteral("boolDefault"), QStringLiteral("设置为默认"), 80, C::Check, -1, true, C::Typed}},
                  .saveShown = true,
                  .fields = {{.column = "InsureSubName", .control = "cmbInsureSubName", .kind = K::Combo,
                              .caption = "保险类型：",
                              .itemsFrom = KindSubTypes, .itemsFollow = "InsureID"},
                             {.column = "UnitInsureCode", .control = "lstUnitInsureCode", .kind = K::CheckList,
                              .caption = "保险库号：", .itemsFrom = KindClientCodes, .itemsFollow = "InsureID",
                              .separator = "/"},
                             {.column = "InsureBILIName", .control = "edtInsureBILIName", .caption = "子类型名："},
                             {.column = "UnitRate", .control = "edtUnitRate", .kind = K::Number,
                              .caption = "单位承担：", .decimals = 2, .suffix = "%"},
                             {.column = "PrsRate", .control = "edtPrsRate", .kind = K::Number, .caption = "个人承担：",
                              .decimals = 2, .suffix = "%"}},
                  .keptAfterInsert = {QStringLiteral("InsureSubName"), QStringLiteral("UnitInsureCode")}});
}

TfrmInsureHisSet::TfrmInsureHisSet(QWidget* parent) : TfrmInsureDictList(parent) {}

void TfrmInsureHisSet::FormCreate()
{
    TfrmInsureDictList::FormCreate();
    // The columns match those of TfrmInsureSubTypeSet except that Name, the year, stands in place
    // of InsureSubName. A column change there usually has to be considered here too. As in that
    // window, limits and rates are typed in the grid and need saveShown.
    DescribeDict({.caption = QStringLiteral("保险基数历史"),
                  .dictionary = &BaseHistoryDict(),
                  .columns = {Shown("InsureID", "保险代码", 70), Shown("InsureName", "保险名称", 110), Shown("Name", "年份", 70),
                              Amount("TheBasic", "缴费基数"), Amount("TopBasic", "上限"), Amount("LowBasic", "下限"), Order(),
                              Amount("UnitRate", "默认单位缴纳(%)"), Amount("PrsRate", "默认个人缴纳(%)"),
                              {QStringLiteral("PrsOther"), QStringLiteral("附加说明"), 100, C::Text, -1, false},
                              Amount("PrsOtherPay", "附加保险费", false)},
                  .saveShown = true,
                  .fields = {{.column = "Name", .control = "edtName", .caption = "年份："},
                             {.column = "TheBasic", .control = "edtTheBasic", .kind = K::Number,
                              .caption = "缴费基数：", .decimals = 2, .suffix = "元"}},
                  .keptAfterInsert = {}});
}
