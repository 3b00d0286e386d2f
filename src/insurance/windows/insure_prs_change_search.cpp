/*
 * Searches the personnel changes of one insurance kind and shows the person behind the current
 * result row. The constructor builds the filter panel and both grids, FormCreate limits the kinds
 * to those the operator may use, and FormShow fills the list of people in charge. The radio
 * buttons write the chosen kind into a hidden edit, which Conditions reads together with the other
 * filters. A search turns these conditions into SQL, fills the result grid and changes the page;
 * each move to another row then loads the detail grid through a dataset of its own.
 */
#include "insurance/windows/insure_prs_change_search.h"

#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/lookups.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using C = TGridColumn;

TfrmInsurePrsChangeSearch::TfrmInsurePrsChangeSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("社保人员变动查询"));
    using F = TQuickFilter;
    // Joins one stem with several endings: "rad_Ef" with "All", "Yes" and "No" gives rad_EfAll,
    // rad_EfYes and rad_EfNo. The lookups further down depend on exactly these names.
    const auto names = [](const char* stem, std::initializer_list<const char*> tails) {
        QStringList out;
        for (const char* t : tails)
            out << QLatin1String(stem) + QLatin1String(t);
        return out;
    };
    // Shared by the two yes/no filters. The order must match the endings All, Yes, No, as captions
    // and names are paired by position.
    const QStringList all3{QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")};
    // the kinds' captions and the operator's kinds are known once the form is created
    auto* panel = new TFilterPanel(QStringLiteral("pnlConditions"), {
        {.name = QStringLiteral("rad_A01"), .kind = F::Radios, .items = QStringList(6, QString()),
         .names = names("rad_A0", {"1", "2", "3", "4", "5", "6"})},
        {.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位名称："), .kind = F::Unit,
         .onButton = [this] { edtUnitNamePropertiesButtonClick(); }, .newRow = true},
        {.name = QStringLiteral("edtunitInsurecode"), .caption = QStringLiteral("单位保险号："), .newRow = true},
        {.name = QStringLiteral("edtprsname"), .caption = QStringLiteral("姓名：")},
        {.name = QStringLiteral("edtprsInsurecode"), .caption = QStringLiteral("个人保险号："), .newRow = true},
        {.name = QStringLiteral("edtTheMonth"), .caption = QStringLiteral("自然月份："), .kind = F::Month, .newRow = true},
        {.name = QStringLiteral("edtTheMonth1"), .caption = QStringLiteral("至"), .kind = F::Month,
         .hint = QStringLiteral("（格式：YYYYMM）")},
        {.name = QStringLiteral("edtdeptname"), .caption = QStringLiteral("选择部门："), .kind = F::Unit, .readOnly = true,
         .idName = QStringLiteral("edtdeptid"), .onButton = [this] { edtdeptnamePropertiesButtonClick(); }, .newRow = true},
        {.name = QStringLiteral("cmbPrs"), .caption = QStringLiteral("专员："), .kind = F::List, .newRow = true},
        {.name = QStringLiteral("edtChangeType"), .caption = QStringLiteral("变化类型：")},
        {.name = QStringLiteral("rad_ADAll"), .caption = QStringLiteral("变动类型："), .kind = F::Radios,
         .items = {QStringLiteral("全部"), QStringLiteral("增加"), QStringLiteral("减少")},
         .names = names("rad_", {"ADAll", "add", "del"}), .newRow = true},
        {.name = QStringLiteral("rad_EfAll"), .caption = QStringLiteral("申报确认："), .kind = F::Radios, .items = all3,
         .names = names("rad_Ef", {"All", "Yes", "No"}), .newRow = true},
        {.name = QStringLiteral("rad_CancelAll"), .caption = QStringLiteral("是否撤销："), .kind = F::Radios, .items = all3,
         .names = names("rad_Cancel", {"All", "Yes", "No"}), .newRow = true},
    }, cxTabSheet2);
    // The stretch takes up the spare height, so the panel stays at the top of the page.
    auto* lay = new QVBoxLayout(cxTabSheet2);
    lay->addWidget(panel);
    lay->addStretch(1);
    // Holds the code of the chosen kind and is the one place Conditions takes it from. It is never
    // shown; rad_A01Click keeps it in step with the radio buttons.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), cxTabSheet2);
    edtInsureType->setText(QStringLiteral("A01"));
    edtInsureType->hide();
    // Works once the panel has created its buttons. findChild returns null for an unknown name, so
    // a renamed button breaks the connect calls or the later isChecked calls.
    const auto find = [this](const char* name) { return findChild<QRadioButton*>(QLatin1String(name)); };
    // Index 0 to 5 stands for kinds A01 to A06; FormCreate and rad_A01Click use the same shift by
    // one.
    for (int k = 0; k < 6; ++k) {
        rad_A[k] = find(qPrintable(QStringLiteral("rad_A0%1").arg(k + 1)));
        // toggled fires for the button being switched off as well as for the one switched on, so
        // the off signal is ignored.
        connect(rad_A[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rad_A01Click();
        });
    }
    edtUnitName = panel->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    // The unit filter has a visible name and a separate id editor. The search receives both, and
    // the picker fills both.
    edtUnitID = panel->IdEditor(QStringLiteral("edtUnitName"));
    edtUnitNameButton = panel->Button(QStringLiteral("edtUnitName"));
    edtunitInsurecode = panel->Editor<QLineEdit>(QStringLiteral("edtunitInsurecode"));
    edtprsname = panel->Editor<QLineEdit>(QStringLiteral("edtprsname"));
    edtprsInsurecode = panel->Editor<QLineEdit>(QStringLiteral("edtprsInsurecode"));
    edtTheMonth = panel->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    edtTheMonth1 = panel->Editor<QLineEdit>(QStringLiteral("edtTheMonth1"));
    edtdeptname = panel->Editor<QLineEdit>(QStringLiteral("edtdeptname"));
    edtdeptid = panel->IdEditor(QStringLiteral("edtdeptname"));
    edtdeptnameButton = panel->Button(QStringLiteral("edtdeptname"));
    cmbPrs = panel->Editor<QComboBox>(QStringLiteral("cmbPrs"));
    edtChangeType = panel->Editor<QLineEdit>(QStringLiteral("edtChangeType"));
    rad_ADAll = find("rad_ADAll");
    rad_add = find("rad_add");
    rad_del = find("rad_del");
    rad_EfAll = find("rad_EfAll");
    rad_EfYes = find("rad_EfYes");
    rad_EfNo = find("rad_EfNo");
    rad_CancelAll = find("rad_CancelAll");
    rad_CancelYes = find("rad_CancelYes");
    rad_CancelNo = find("rad_CancelNo");
    // Cancelled changes are left out by default: with this button checked, Conditions sets cancel
    // to 2.
    rad_CancelNo->setChecked(true);

    std::vector<TGridColumn> cols;
    // A plain table of fields and captions keeps the long list readable; every column gets the
    // width 80.
    for (const auto& [f, c] : std::initializer_list<std::pair<const char*, const char*>>{
             {"UnitID", "单位编号"}, {"UnitName", "单位名称"}, {"ChangeType", "变动类型"}, {"WageMonth", "工资月份"},
             {"PrsID", "人员编号"}, {"TheMonth", "自然月"}, {"InsureMonth", "保险月份"}, {"UnitInsureCode", "单位保险号"},
             {"PrsInsureCode", "个人保险号"}, {"PrsName", "姓名"}, {"PersonCode", "身份证号"}, {"Sex", "性别"},
             {"WageBasic", "申报基数"}, {"InsureSubName", "保险类型"}, {"UnitRate", "单位比例"}, {"PrsRate", "个人比例"},
             {"ByTime", "登记日期"}, {"boolEffect", "是否生效"}, {"boolCancel", "是否撤销"}, {"EffectDate", "生效日期"},
             {"EffectOprName", "操作员"}, {"BoolDo", "是否上报"}, {"DoDate", "上报日期"}, {"DoInsureMonth", "上报月份"},
             {"DoOprName", "上报操作员"}, {"Reason", "变动原因"}, {"Remark", "备注"}})
        cols.push_back({QLatin1String(f), QString::fromUtf8(c), 80});
    cxGrid->SetColumns(cols);
    cxGrid->setObjectName(QStringLiteral("cxGrid4"));
    // Reacts to a change of the current row, so moving by keyboard loads the person too, not just
    // a mouse click.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableView1CellClick(); });

    // A separate dataset is needed because loading a person through ADOQuery would replace the
    // search result the row came from.
    ADOPerson = new TQueryDataSet(this);
    auto* pages = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), cxTabSheet1);
    cxGridPerson = NewNamed<TDataGrid>(QStringLiteral("cxGridPerson"), pages);
    cxGridPerson->SetDataSet(ADOPerson);
    std::vector<TGridColumn> person;
    for (const auto& [f, c] : std::initializer_list<std::pair<const char*, const char*>>{
             {"PrsName", "姓名"}, {"Birthday", "出生日期"}, {"Native", "籍贯"}, {"HKKind", "户口性质"},
             {"GraduteDate", "毕业时间"}, {"WorkDate", "参加工作时间"}, {"Nation", "民族"}, {"PrsStatus", "个人身份"},
             {"HKAddress", "户口地址"}, {"GraduteSchool", "毕业学校"}, {"WorkAge", "工龄"}, {"PrsCode", "身份证号"},
             {"boolMarry", "婚姻状况"}, {"Sex", "性别"}, {"HighestEdu", "学历"}, {"PolityVisage", "政治面貌"},
             {"PrsState", "员工状态"}, {"SpecName", "专业"}})
        person.push_back({QLatin1String(f), QString::fromUtf8(c), 80});
    cxGridPerson->SetColumns(person);
    pages->addTab(cxGridPerson, QStringLiteral("基本信息"));
    // The detail pages are added below what the page already holds. If its layout is not a
    // QVBoxLayout, they are left outside any layout.
    if (auto* l = qobject_cast<QVBoxLayout*>(cxTabSheet1->layout()))
        l->addWidget(pages);
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);
}

void TfrmInsurePrsChangeSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    for (int k = 0; k < 6; ++k) {
        const QString kind = QStringLiteral("A0%1").arg(k + 1);
        rad_A[k]->setText(GetInsureName(kind));
        // A kind that is not allowed keeps its button, but hidden, so the array can still be
        // indexed by kind.
        rad_A[k]->setVisible(prsquery::KindAllowed(kind));   // only the operator's kinds
    }
    // The constructor's default A01 is removed first. If the operator has no allowed kind, the
    // loop below finds no button and the kind stays empty.
    edtInsureType->clear();
    // Picks the first allowed kind. isHidden is used because isVisible would still be false for
    // every button while the window itself is not shown.
    for (int k = 0; k < 6; ++k)
        if (!rad_A[k]->isHidden()) {
            rad_A[k]->setChecked(true);
            // Called directly because setChecked sends no signal when the button is already
            // checked; the kind and caption would then not be set.
            rad_A01Click();
            break;
        }
    cxPageControl1->setCurrentIndex(0);
}

void TfrmInsurePrsChangeSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    // Refilled on every showing, so the old entries must go first. The empty first entry lets the
    // user leave this filter unset.
    cmbPrs->clear();
    cmbPrs->addItems(QStringList{QString()} + GetChargeByList());
    cxPageControl1->setCurrentIndex(0);
}

void TfrmInsurePrsChangeSearch::rad_A01Click()
{
    // Looks for the checked button instead of being told which one changed, so one handler serves
    // all six. The third button gives A03, and the caption is built from that kind's name.
    for (int k = 0; k < 6; ++k)
        if (rad_A[k]->isChecked()) {
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
            SetCaption(GetInsureName(edtInsureType->text()) + QStringLiteral("人员变动查询"));
        }
}

prsquery::ChangeSearch TfrmInsurePrsChangeSearch::Conditions() const
{
    prsquery::ChangeSearch s;
    s.kind = edtInsureType->text();
    // Several unit ids are held in one text, parted by slashes. "12/15/" gives 12 and 15; the
    // empty piece at the end is dropped, and an empty text gives an empty list.
    s.unitIds = edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    s.unitName = edtUnitName->text();
    s.unitInsureCode = edtunitInsurecode->text();
    s.prsName = edtprsname->text();
    s.prsInsureCode = edtprsInsurecode->text();
    s.monthFrom = edtTheMonth->text();
    s.monthTo = edtTheMonth1->text();
    s.deptId = edtdeptid->text();
    s.chargeBy = cmbPrs->currentText();
    s.changeType = edtChangeType->text();
    // The three radio groups share one code: 0 when neither special button is checked, 1 for the
    // second button and 2 for the third. Here "增加" gives 1 and "减少" gives 2.
    s.addDel = rad_add->isChecked() ? 1 : rad_del->isChecked() ? 2 : 0;
    s.effect = rad_EfYes->isChecked() ? 1 : rad_EfNo->isChecked() ? 2 : 0;
    s.cancel = rad_CancelYes->isChecked() ? 1 : rad_CancelNo->isChecked() ? 2 : 0;
    return s;
}

void TfrmInsurePrsChangeSearch::bbSearchClick()
{
    const SqlFragment f = prsquery::ChangeSearchSql(Conditions());
    // When no SQL can be built, the earlier result and the current page are left as they are.
    if (f.sql.isEmpty())
        return;
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    // FormCreate and FormShow select page 0; a search moves on to page 1.
    cxPageControl1->setCurrentIndex(1);
}

void TfrmInsurePrsChangeSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmInsurePrsChangeSearch::edtUnitNamePropertiesButtonClick()
{
    PickUnits(this, edtUnitID, edtUnitName);
}

void TfrmInsurePrsChangeSearch::edtdeptnamePropertiesButtonClick()
{
    // Runs the department picker and copies both id and name, so the text shown and the id used in
    // the search stay a pair.
    auto* picker = NewForm<TfrmSelectDept>(this);
    if (ExecDialog(picker) == QDialog::Accepted) {
        edtdeptid->setText(picker->edtDeptID->text());
        edtdeptname->setText(picker->edtDeptName->text());
    } else {
        // Cancelling the picker clears the filter. The name field is read-only, so the user cannot
        // empty it by typing.
        edtdeptid->clear();
        edtdeptname->clear();
    }
    // The picker is deleted after its fields have been read, and on the cancel path too.
    delete picker;
}

void TfrmInsurePrsChangeSearch::cxGridDBTableView1CellClick()
{
    const int row = cxGrid->CurrentRow();
    // A negative row means there is no current row, for example in an empty result; no person is
    // looked up then.
    if (row < 0)
        return;
    // The person is found by the PrsID of the result row, so the search must keep returning that
    // field.
    const SqlFragment f = prsquery::PersonDetailSql(ADOQuery->Value(row, QStringLiteral("PrsID")).toString());
    ADOPerson->SetSQL(f.sql, f.params);
    ADOPerson->Open();
}
