/*
 * Builds a window that starts the receive program of a chosen insurance kind. Picking a kind sets
 * the hidden kind field and refills the tool list, with a map from name to program kept beside it.
 * Picking a tool writes the receive token first and starts the program only after that write
 * succeeds.
 */
#include "insurance_month/windows/insure_month_recv_data.h"

#include "insurance/windows/kind_chooser.h"
#include "forms/base/named_widgets.h"
#include "forms/base/pick_only.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/program_start.h"
#include "foundation/tool_handoff.h"
#include "insurance_month/logic/month_send.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

TfrmInsureMonthRecvData::TfrmInsureMonthRecvData(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("每月保险接收数据"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    tbClose = AddToolItem(dxBarManager1, QStringLiteral("tbClose"), QStringLiteral("关闭(&C)"), true, [this] { Close(); });
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
    FormLayout()->addWidget(pnlInsureTypeSel);
    auto* form = new QFormLayout;
    cmbNormalInteface = NewNamed<QComboBox>(QStringLiteral("cmbNormalInteface"), this);
    cmbNormalInteface->setMinimumWidth(220);
    MakePickOnly(cmbNormalInteface);
    form->addRow(QStringLiteral("选择接收程序："), cmbNormalInteface);
    FormLayout()->addLayout(form);
    FormLayout()->addStretch();
    // activated reports a choice by the user and not a change made in code, so clearing and
    // refilling the list starts no tool.
    connect(cmbNormalInteface, qOverload<int>(&QComboBox::activated), this,
            &TfrmInsureMonthRecvData::cmbNormalIntefacePropertiesCloseUp);
}

void TfrmInsureMonthRecvData::FormShow()
{
    TfrmBaseForm::FormShow();
    LoadTools();
}

void TfrmInsureMonthRecvData::rbType1Click()
{
    // Buttons 0 to 5 stand for kinds A01 to A06: the third one, k = 2, gives A03. With none
    // checked the field keeps its old kind.
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
    setWindowTitle(GetInsureName(edtInsureType->text()) + QStringLiteral("每月保险数据接收"));
    LoadTools();
}

void TfrmInsureMonthRecvData::LoadTools()
{
    QStringList offered;
    m_programs.clear();
    // The first entry of a name wins; a repeat is left out of both the map and the list, so each
    // offered name leads to one program.
    for (const handoff::ToolEntry& e : handoff::ReadToolList())
        if (!m_programs.contains(e.name)) {
            m_programs.insert(e.name, e.program);
            offered << e.name;
        }
    cmbNormalInteface->clear();
    const QString kind = edtInsureType->text();
    if (IsInsureKind(kind))
        cmbNormalInteface->addItems(monthsend::ReceiveTools(offered, GetInsureName(kind)));
    // Filling an empty box selects its first entry; -1 takes that back, so no tool looks chosen.
    cmbNormalInteface->setCurrentIndex(-1);
}

void TfrmInsureMonthRecvData::cmbNormalIntefacePropertiesCloseUp()
{
    const QString name = cmbNormalInteface->currentText();
    if (name.isEmpty())
        return;
    // The name is already copied, so the box can be emptied for the next pick.
    cmbNormalInteface->setCurrentIndex(-1);
    QString error;
    if (!handoff::WriteReceiveToken(&error)) {
        MsgBox(QStringLiteral("接口文件【%1】写入失败：%2").arg(handoff::ReceiveFilePath(), error), QStringLiteral("错误！"),
               MB_OK | MB_ICONSTOP);
        return;
    }
    if (!StartDetachedProgram(m_programs.value(name)))
        MsgBox(QStringLiteral("接口程序【%1】启动失败，请检查程序文件！").arg(name), QStringLiteral("提示"),
               MB_OK | MB_ICONINFORMATION);
}
