#include "clients/windows/import_person_change_excel.h"

#include "clients/logic/change_import.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace dataimport;

namespace {
QString kindOf(int k)
{
    return QStringLiteral("A0%1").arg(k + 1);
}
}  // namespace

TfrmImportPersonChangeExcel::TfrmImportPersonChangeExcel(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("人员变化导入"));
    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(new QLabel(QStringLiteral("自然月份："), top));
    edtTheMonth = new QLineEdit(top);
    edtTheMonth->setObjectName(QStringLiteral("edtTheMonth"));
    topRow->addWidget(edtTheMonth);
    rad_Add = new QRadioButton(QStringLiteral("增加"), top);
    rad_Add->setObjectName(QStringLiteral("rad_Add"));
    rad_Add->setChecked(true);
    rad_Del = new QRadioButton(QStringLiteral("减少"), top);
    rad_Del->setObjectName(QStringLiteral("rad_Del"));
    topRow->addWidget(rad_Add);
    topRow->addWidget(rad_Del);
    topRow->addStretch(1);
    edtTableName = new QLineEdit(QStringLiteral("e_unitperson"), top);
    edtTableName->setObjectName(QStringLiteral("edtTableName"));
    edtTableName->hide();
    FormLayout()->insertWidget(1, top);

    // 导入人员变动
    cxPageControl1->setTabText(0, QStringLiteral("导入人员变动"));
    auto* lay = new QVBoxLayout(cxTabSheet2);
    Panel3 = new QWidget(cxTabSheet2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->installEventFilter(this);
    auto* pathRow = new QHBoxLayout(Panel3);
    pathRow->addWidget(new QLabel(QStringLiteral("选择Excel文件："), Panel3));
    edit_path = new QLineEdit(Panel3);
    edit_path->setObjectName(QStringLiteral("edit_path"));
    edit_path->setReadOnly(true);
    edit_pathButton = new QPushButton(QStringLiteral("选择"), Panel3);
    edit_pathButton->setObjectName(QStringLiteral("edit_pathButton"));
    edit_pathButton->setAutoDefault(false);
    pathRow->addWidget(edit_path, 1);
    pathRow->addWidget(edit_pathButton);
    pathRow->addWidget(new QLabel(QStringLiteral("数据起始行："), Panel3));
    edtFromRow = new QLineEdit(QStringLiteral("2"), Panel3);
    edtFromRow->setObjectName(QStringLiteral("edtFromRow"));
    pathRow->addWidget(edtFromRow);
    lay->addWidget(Panel3);
    auto* split = new QSplitter(Qt::Vertical, cxTabSheet2);
    result.build(split);
    split->addWidget(result.stack);
    cxGridPara = NewImportMapGrid(split, QStringLiteral("A_ChangeImportPara"), edtTableName->text());
    cxGridPara->setObjectName(QStringLiteral("cxGridPara"));
    split->addWidget(cxGridPara);
    lay->addWidget(split, 1);

    // 本月变化浏览
    cxTabSheet3 = new QWidget(cxPageControl1);
    cxTabSheet3->setObjectName(QStringLiteral("cxTabSheet3"));
    auto* changeLay = new QVBoxLayout(cxTabSheet3);
    auto* kinds = new QHBoxLayout;
    const QStringList captions{QStringLiteral("社保人员增减"), QStringLiteral("农保人员增减"),
                               QStringLiteral("园区人员增减"), QStringLiteral("商保人员增减"),
                               QStringLiteral("公积金人员增减"), QStringLiteral("公积金人员增减")};
    for (int k = 0; k < 6; ++k) {
        rad_Prs[k] = new QRadioButton(captions[k], cxTabSheet3);
        rad_Prs[k]->setObjectName(QStringLiteral("rad_%1Prs").arg(kindOf(k)));
        kinds->addWidget(rad_Prs[k]);
        connect(rad_Prs[k], &QRadioButton::clicked, this, [this] { rad_A01PrsClick(); });
    }
    rad_Prs[4]->hide();
    rad_Prs[0]->setChecked(true);
    kinds->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("保存更改"), cxTabSheet3);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setAutoDefault(false);
    kinds->addWidget(btnSave);
    changeLay->addLayout(kinds);
    cxGridChange = new TDataGrid(cxTabSheet3);
    cxGridChange->setObjectName(QStringLiteral("cxGridChange"));
    cxGridChange->SetDataSet(new TQueryDataSet(cxGridChange));
    cxGridChange->SetEditTarget(QStringLiteral("B_WagePrsChangeOrgin"), QStringLiteral("ID"), TEditWrite::OnSave);
    cxGridChange->SetSummaries({{QStringLiteral("prsname"), TGridSummary::Count, 0}});
    changeLay->addWidget(cxGridChange, 1);
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("本月变化浏览"));

    bbSave->setText(QStringLiteral("导入"));
    bbSave->setToolTip(QStringLiteral("导入"));
    bbParaSet = AddToolItem(dxBarManager1, QStringLiteral("bbParaSet"), QStringLiteral("保存参数"), true,
                            [this] { bbParaSetClick(); });
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(edtTheMonth, &QLineEdit::textChanged, this, [this] { edtTheMonthPropertiesChange(); });
}

void TfrmImportPersonChangeExcel::FormShow()
{
    TfrmMaintenForm::FormShow();
    cxGridPara->DataSet()->Open();
    {
        QSignalBlocker block(edtTheMonth);
        edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    }
    rad_Prs[0]->setChecked(true);
    openChangeGrid();
    cxPageControl1->setCurrentIndex(0);
}

QString TfrmImportPersonChangeExcel::ShownKind() const
{
    for (int k = 0; k < 6; ++k)
        if (rad_Prs[k]->isChecked())
            return kindOf(k);
    return QStringLiteral("A01");
}

void TfrmImportPersonChangeExcel::openChangeGrid()
{
    // edits not saved by 保存更改 are dropped
    cxGridChange->DiscardEdits();
    const QString kind = ShownKind();
    const bool a04 = kind == QLatin1String("A04");
    QStringList subTypes{QString()};
    subTypes << GetInsureSubNames(kind);
    std::vector<TGridColumn> columns{
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160},
        {QStringLiteral("InsureName"), QStringLiteral("保险类型"), 80},
        {QStringLiteral("changetype"), QStringLiteral("变化类型"), 60},
        {QStringLiteral("prsname"), QStringLiteral("姓名"), 70},
        {QStringLiteral("sex"), QStringLiteral("性别"), 40},
        {QStringLiteral("prscode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("InsureSubType"), QStringLiteral("保险子类型"), 90, TGridColumn::List, -1, true,
         TGridColumn::Typed, subTypes},
        {QStringLiteral("InsureBasic"), QStringLiteral("基数"), 80, TGridColumn::Money, 2, true, TGridColumn::Typed},
        {QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例"), 70, TGridColumn::Number, 2, true,
         TGridColumn::Typed},
        {QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例"), 70, TGridColumn::Number, 2, true,
         TGridColumn::Typed},
        {QStringLiteral("CreateUnitRate"), QStringLiteral("单位生育比例"), 80, TGridColumn::Number, 2, a04,
         TGridColumn::Typed},
        {QStringLiteral("unitid"), QStringLiteral("unitid"), 60, TGridColumn::Auto, -1, false},
        {QStringLiteral("prsid"), QStringLiteral("prsid"), 60, TGridColumn::Auto, -1, false},
    };
    TQueryDataSet* ds = cxGridChange->DataSet();
    ds->SetSQL(ChangeGridSql(), {edtTheMonth->text().trimmed(), kind});
    cxGridChange->SetColumns(columns);
    ds->Open();
}

void TfrmImportPersonChangeExcel::edtTheMonthPropertiesChange()
{
    if (edtTheMonth->text().size() != 6)
        return;
    rad_Prs[0]->setChecked(true);
    openChangeGrid();
}

void TfrmImportPersonChangeExcel::rad_A01PrsClick()
{
    openChangeGrid();
}

void TfrmImportPersonChangeExcel::btnSaveClick()
{
    if (!cxGridChange->HasHeldEdits())
        return;
    if (MsgBox(QStringLiteral("当前更改是否保存？"), QStringLiteral("警告"), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        if (cxGridChange->SaveEdits())
            cxGridChange->DataSet()->Requery();
    } else {
        cxGridChange->DiscardEdits();
    }
}

bool TfrmImportPersonChangeExcel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel3 && event->type() == QEvent::MouseButtonDblClick)
        Panel3DblClick();
    return TfrmMaintenForm::eventFilter(watched, event);
}

void TfrmImportPersonChangeExcel::Panel3DblClick()
{
    const bool show = cxGridPara->isHidden();
    cxGridPara->setVisible(show);
    bbParaSet->setVisible(show);
}

void TfrmImportPersonChangeExcel::bbParaSetClick()
{
    SaveImportMap(cxGridPara);
}

void TfrmImportPersonChangeExcel::edit_pathPropertiesButtonClick()
{
    QString file;
    if (!LoadSheetFile(this, result.ssExcel, &file))
        return;
    edit_path->setText(file);
    result.showSheet();
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmImportPersonChangeExcel::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    result.Memo2->clear();
    ChangeImportOptions o{edtTheMonth->text().trimmed(), rad_Add->isChecked(), edtFromRow->text(),
                          OperatorInfo.OprCode, OperatorInfo.OprName};
    result.showSheet();
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunChangeImport(cells, o, progress); });
    result.showResults(out);
    if (out.stored() && out.errors.isEmpty())
        openChangeGrid();
    ShowOutcome(out);
}
