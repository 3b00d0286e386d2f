/*
 * Extends the wage import form with a choice of three sources: an Excel sheet, the person ledger
 * or last month. Each radio button shows the one toolbar action that belongs to its source and
 * shows or hides the sheet controls through showSheet. FormShow begins in the Excel state. The
 * ledger action checks the form, asks for confirmation and runs its import through the inherited
 * RunStep.
 */
#include "wages/windows/cs_import.h"

#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "forms/sheets/sheet_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

TfrmCSImport::TfrmCSImport(QWidget* parent) : TfrmGZImport(wageimport::Kind::Calc, parent)
{
    auto* sources = new QWidget(this);
    auto* sl = new QHBoxLayout(sources);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("数据来源："), sources));
    rb_Excel = NewNamed<QRadioButton>(QStringLiteral("rb_Excel"), QStringLiteral("Excel导入"), sources);
    rb_Prs = NewNamed<QRadioButton>(QStringLiteral("rb_Prs"), QStringLiteral("人员台帐"), sources);
    rb_LastMonth = NewNamed<QRadioButton>(QStringLiteral("rb_LastMonth"), QStringLiteral("来自上月"), sources);
    for (QRadioButton* r : {rb_Excel, rb_Prs, rb_LastMonth})
        sl->addWidget(r);
    sl->addStretch();
    rb_Excel->setChecked(true);
    // Index 1 puts the row of sources right after the first entry of the page. It is inserted only
    // if the page really has a vertical box layout.
    if (auto* lay = qobject_cast<QVBoxLayout*>(cxTabSheet2->layout()))
        lay->insertWidget(1, sources);
    bbFromPrsBasic = AddToolItem(dxBarManager1, QStringLiteral("bbFromPrsBasic"), QStringLiteral("获取台帐"), true,
                                 [this] { bbFromPrsBasicClick(); });
    // Taken out and inserted again so that it stands directly before bbFromLastMonth.
    dxBarManager1->removeAction(bbFromPrsBasic);
    dxBarManager1->insertAction(bbFromLastMonth, bbFromPrsBasic);
    // clicked fires for the user's clicks but not for setChecked, so the default set above changes
    // no visibility; FormShow has to call rb_ExcelClick itself.
    connect(rb_Excel, &QRadioButton::clicked, this, [this] { rb_ExcelClick(); });
    connect(rb_Prs, &QRadioButton::clicked, this, [this] { rb_PrsClick(); });
    connect(rb_LastMonth, &QRadioButton::clicked, this, [this] { rb_LastMonthClick(); });
}

void TfrmCSImport::FormShow()
{
    TfrmGZImport::FormShow();
    // Runs after the base FormShow so that the visibility set here has the last word.
    rb_ExcelClick();
}

void TfrmCSImport::showSheet(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{edtPath, edtPathButton, ssExcel, rad_0, rad_1, rad_2, rad_3})
        w->setVisible(on);
    // Panel6 is only ever hidden here; going back to the sheet leaves its state as it is.
    if (!on)
        Panel6->hide();
}

void TfrmCSImport::rb_ExcelClick()
{
    bbSave->setVisible(true);
    bbFromPrsBasic->setVisible(false);
    bbFromLastMonth->setVisible(false);
    showSheet(true);
}

void TfrmCSImport::rb_PrsClick()
{
    bbSave->setVisible(false);
    bbFromPrsBasic->setVisible(true);
    bbFromLastMonth->setVisible(false);
    showSheet(false);
}

void TfrmCSImport::rb_LastMonthClick()
{
    bbSave->setVisible(false);
    bbFromPrsBasic->setVisible(false);
    bbFromLastMonth->setVisible(true);
    showSheet(false);
}

void TfrmCSImport::bbFromPrsBasicClick()
{
    const QString hint = QStringLiteral("提示");
    // Both months are trimmed first, so a field holding just spaces counts as empty.
    if (edtmonth->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请填写工资月份！"), hint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (edtTheMonth->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请填写自然月份！"), hint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // showSheet(false) hides rad_0 for this source but does not change its state, so the kind
    // picked while the sheet was shown still decides.
    if (!rad_0->isChecked()) {
        MsgBox(QStringLiteral("只有普通工资可以来自上月工资！"), hint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要从人员台帐加载所有人员吗？"), hint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RunStep([](const wageimport::Target& t) { return wageimport::FromPersonLedger(t); });
}
