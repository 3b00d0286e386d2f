#include "insurance/windows/insure_prs_change_search.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/lookups.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using C = TGridColumn;

TfrmInsurePrsChangeSearch::TfrmInsurePrsChangeSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("社保人员变动查询"));
    auto* lay = new QGridLayout(cxTabSheet2);
    int row = 0;
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), cxTabSheet2);
    edtInsureType->setText(QStringLiteral("A01"));
    edtInsureType->hide();
    auto* kinds = new QHBoxLayout;
    for (int k = 0; k < 6; ++k) {
        rad_A[k] = NewNamed<QRadioButton>(QStringLiteral("rad_A0%1").arg(k + 1), cxTabSheet2);
        kinds->addWidget(rad_A[k]);
        connect(rad_A[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rad_A01Click();
        });
    }
    kinds->addStretch(1);
    lay->addLayout(kinds, row++, 0, 1, 4);
    const auto field = [&](const QString& caption, QWidget* w, int col) {
        lay->addWidget(new QLabel(caption, cxTabSheet2), row, col);
        lay->addWidget(w, row, col + 1);
    };
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), cxTabSheet2);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), cxTabSheet2);
    edtUnitID->hide();
    edtUnitNameButton = NewNamed<QPushButton>(QStringLiteral("edtUnitNameButton"), QStringLiteral("选择"), cxTabSheet2);
    field(QStringLiteral("单位名称："), edtUnitName, 0);
    lay->addWidget(edtUnitNameButton, row, 2);
    connect(edtUnitNameButton, &QPushButton::clicked, this, [this] { edtUnitNamePropertiesButtonClick(); });
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
    ++row;
    edtunitInsurecode = NewNamed<QLineEdit>(QStringLiteral("edtunitInsurecode"), cxTabSheet2);
    field(QStringLiteral("单位保险号："), edtunitInsurecode, 0);
    edtprsname = NewNamed<QLineEdit>(QStringLiteral("edtprsname"), cxTabSheet2);
    field(QStringLiteral("姓名："), edtprsname, 2);
    ++row;
    edtprsInsurecode = NewNamed<QLineEdit>(QStringLiteral("edtprsInsurecode"), cxTabSheet2);
    field(QStringLiteral("个人保险号："), edtprsInsurecode, 0);
    ++row;
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), cxTabSheet2);
    edtTheMonth1 = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth1"), cxTabSheet2);
    field(QStringLiteral("自然月份："), edtTheMonth, 0);
    field(QStringLiteral("至"), edtTheMonth1, 2);
    lay->addWidget(new QLabel(QStringLiteral("（格式：YYYYMM）"), cxTabSheet2), row, 4);
    ++row;
    edtdeptname = NewNamed<QLineEdit>(QStringLiteral("edtdeptname"), cxTabSheet2);
    edtdeptname->setReadOnly(true);
    edtdeptid = NewNamed<QLineEdit>(QStringLiteral("edtdeptid"), cxTabSheet2);
    edtdeptid->hide();
    edtdeptnameButton = NewNamed<QPushButton>(QStringLiteral("edtdeptnameButton"), QStringLiteral("选择"), cxTabSheet2);
    field(QStringLiteral("选择部门："), edtdeptname, 0);
    lay->addWidget(edtdeptnameButton, row, 2);
    connect(edtdeptnameButton, &QPushButton::clicked, this, [this] { edtdeptnamePropertiesButtonClick(); });
    ++row;
    cmbPrs = NewNamed<QComboBox>(QStringLiteral("cmbPrs"), cxTabSheet2);
    field(QStringLiteral("专员："), cmbPrs, 0);
    edtChangeType = NewNamed<QLineEdit>(QStringLiteral("edtChangeType"), cxTabSheet2);
    field(QStringLiteral("变化类型："), edtChangeType, 2);
    ++row;
    const auto group = [&](const QString& caption, QRadioButton** a, QRadioButton** b, QRadioButton** c, const QStringList& names,
                           const QStringList& texts, int checked) {
        auto* box = new QHBoxLayout;
        box->addWidget(new QLabel(caption, cxTabSheet2));
        auto* g = new QButtonGroup(this);
        QRadioButton** out[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            *out[i] = NewNamed<QRadioButton>(names.at(i), texts.at(i), cxTabSheet2);
            g->addButton(*out[i]);
            box->addWidget(*out[i]);
        }
        (*out[checked])->setChecked(true);
        box->addStretch(1);
        lay->addLayout(box, row++, 0, 1, 4);
    };
    group(QStringLiteral("变动类型："), &rad_ADAll, &rad_add, &rad_del,
          {QStringLiteral("rad_ADAll"), QStringLiteral("rad_add"), QStringLiteral("rad_del")},
          {QStringLiteral("全部"), QStringLiteral("增加"), QStringLiteral("减少")}, 0);
    group(QStringLiteral("申报确认："), &rad_EfAll, &rad_EfYes, &rad_EfNo,
          {QStringLiteral("rad_EfAll"), QStringLiteral("rad_EfYes"), QStringLiteral("rad_EfNo")},
          {QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")}, 0);
    group(QStringLiteral("是否撤销："), &rad_CancelAll, &rad_CancelYes, &rad_CancelNo,
          {QStringLiteral("rad_CancelAll"), QStringLiteral("rad_CancelYes"), QStringLiteral("rad_CancelNo")},
          {QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")}, 2);
    lay->setRowStretch(row, 1);

    std::vector<TGridColumn> cols;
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
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { cxGridDBTableView1CellClick(); });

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
        rad_A[k]->setVisible(prsquery::KindAllowed(kind));   // only the operator's kinds
    }
    edtInsureType->clear();
    for (int k = 0; k < 6; ++k)
        if (!rad_A[k]->isHidden()) {
            rad_A[k]->setChecked(true);
            rad_A01Click();
            break;
        }
    cxPageControl1->setCurrentIndex(0);
}

void TfrmInsurePrsChangeSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    cmbPrs->clear();
    cmbPrs->addItems(QStringList{QString()} + GetChargeByList());
    cxPageControl1->setCurrentIndex(0);
}

void TfrmInsurePrsChangeSearch::rad_A01Click()
{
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
    s.addDel = rad_add->isChecked() ? 1 : rad_del->isChecked() ? 2 : 0;
    s.effect = rad_EfYes->isChecked() ? 1 : rad_EfNo->isChecked() ? 2 : 0;
    s.cancel = rad_CancelYes->isChecked() ? 1 : rad_CancelNo->isChecked() ? 2 : 0;
    return s;
}

void TfrmInsurePrsChangeSearch::bbSearchClick()
{
    const SqlFragment f = prsquery::ChangeSearchSql(Conditions());
    if (f.sql.isEmpty())
        return;
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmInsurePrsChangeSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmInsurePrsChangeSearch::edtUnitNamePropertiesButtonClick()
{
    PickUnits(this, edtUnitID, edtUnitName);
}

void TfrmInsurePrsChangeSearch::edtdeptnamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectDept>(this);
    if (ExecDialog(picker) == QDialog::Accepted) {
        edtdeptid->setText(picker->edtDeptID->text());
        edtdeptname->setText(picker->edtDeptName->text());
    } else {
        edtdeptid->clear();
        edtdeptname->clear();
    }
    delete picker;
}

void TfrmInsurePrsChangeSearch::cxGridDBTableView1CellClick()
{
    const int row = cxGrid->CurrentRow();
    if (row < 0)
        return;
    const SqlFragment f = prsquery::PersonDetailSql(ADOQuery->Value(row, QStringLiteral("PrsID")).toString());
    ADOPerson->SetSQL(f.sql, f.params);
    ADOPerson->Open();
}
