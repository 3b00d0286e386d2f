#include "clients/windows/import_person_change_excel.h"

#include "clients/logic/change_import.h"
#include "forms/grid/grid_columns.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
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

TfrmImportPersonChangeExcel::TfrmImportPersonChangeExcel(QWidget* parent) : TfrmSheetImport(parent)
{
    auto* top = new TFilterPanel(QString(),
                                 {{.name = QStringLiteral("edtTheMonth"), .caption = QStringLiteral("自然月份：")},
                                  {.name = QStringLiteral("Direction"), .kind = TQuickFilter::Radios,
                                   .items = {QStringLiteral("增加"), QStringLiteral("减少")},
                                   .names = {QStringLiteral("rad_Add"), QStringLiteral("rad_Del")}}},
                                 this);
    edtTheMonth = top->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    rad_Add = top->findChild<QRadioButton*>(QStringLiteral("rad_Add"));
    rad_Del = top->findChild<QRadioButton*>(QStringLiteral("rad_Del"));
    edtTableName = NewNamed<QLineEdit>(QStringLiteral("edtTableName"), QStringLiteral("e_unitperson"), top);
    edtTableName->hide();
    FormLayout()->insertWidget(1, top);

    // 导入人员变动
    DescribeImport({.caption = QStringLiteral("人员变化导入"),
                    .pageCaption = QStringLiteral("导入人员变动"),
                    .fromRow = true,
                    .mapTable = QStringLiteral("A_ChangeImportPara"),
                    .mapDTable = edtTableName->text(),
                    .mapOnPage = false});
    Panel3->installEventFilter(this);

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

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(edtTheMonth, &QLineEdit::textChanged, this, [this] { edtTheMonthPropertiesChange(); });
}

void TfrmImportPersonChangeExcel::FormShow()
{
    TfrmSheetImport::FormShow();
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

// Edits not yet saved by 保存更改 are asked about first ("当前更改是否保存？");
// false when their save was refused: the rows and the edits stay, and the
// kind chosen goes back to the one shown.
bool TfrmImportPersonChangeExcel::openChangeGrid()
{
    if (!cxGridChange->SettleEdits()) {
        for (int k = 0; k < 6; ++k)
            if (kindOf(k) == m_shownKind)
                rad_Prs[k]->setChecked(true);
        return false;
    }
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
        {QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例"), 70, TGridColumn::Number, kRateDecimals, true,
         TGridColumn::Typed},
        {QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例"), 70, TGridColumn::Number, kRateDecimals, true,
         TGridColumn::Typed},
        {QStringLiteral("CreateUnitRate"), QStringLiteral("单位生育比例"), 80, TGridColumn::Number, kRateDecimals, a04,
         TGridColumn::Typed},
        {QStringLiteral("unitid"), QStringLiteral("unitid"), 60, TGridColumn::Auto, -1, false},
        {QStringLiteral("prsid"), QStringLiteral("prsid"), 60, TGridColumn::Auto, -1, false},
    };
    TQueryDataSet* ds = cxGridChange->DataSet();
    ds->SetSQL(ChangeGridSql(), {edtTheMonth->text().trimmed(), kind});
    cxGridChange->SetColumns(columns);
    ds->Open();
    m_shownKind = kind;
    return true;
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
        cxGridChange->DiscardEdits(TDropReason::ClerkSaidNo);
    }
}

bool TfrmImportPersonChangeExcel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel3 && event->type() == QEvent::MouseButtonDblClick)
        Panel3DblClick();
    return TfrmSheetImport::eventFilter(watched, event);
}

void TfrmImportPersonChangeExcel::Panel3DblClick()
{
    const bool show = cxGridPara->isHidden();
    cxGridPara->setVisible(show);
    bbParaSet->setVisible(show);
}

void TfrmImportPersonChangeExcel::bbSaveClick()
{
    if (!ConfirmImport())
        return;
    result.Memo2->clear();
    ChangeImportOptions o{edtTheMonth->text().trimmed(), rad_Add->isChecked(), edtFromRow->text(),
                          OperatorInfo.OprCode, OperatorInfo.OprName};
    const SheetCells cells = SheetCellsOf(result.ssExcel->ActiveSheet());
    const Outcome out =
        RunWithProgress(this, [&](const Progress& progress) { return RunChangeImport(cells, o, progress); });
    result.showResults(out.errors, out.successes);
    if (out.stored() && out.errors.isEmpty())
        openChangeGrid();
    ShowOutcome(out);
}
