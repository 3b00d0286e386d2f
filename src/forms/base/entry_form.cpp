/*
 * Runs an entry window around its field binding. DescribeEntry comes first, since ClearEntry uses
 * the binding without a null test. A snapshot of the gathered values is then taken on load or
 * first show, and Modified compares the editors with it. A save validates, stores and renews the
 * snapshot before the window clears itself or closes.
 */
#include "forms/base/entry_form.h"

#include "forms/base/window_size.h"
#include "foundation/column_checks.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>

TfrmEntryForm::TfrmEntryForm(QWidget* parent) : TfrmMaintenForm(parent)
{
    chkContinue = new QCheckBox(QStringLiteral("添加后继续"), this);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    if (dxBarManager1) {
        // On an empty toolbar value(0) is null, and the box is then simply appended.
        m_continueAction = dxBarManager1->insertWidget(dxBarManager1->actions().value(0), chkContinue);
        m_continueAction->setObjectName(QStringLiteral("actContinue"));
    }
    bbSave->setText(QStringLiteral("保 存(&S)"));
    bbExit->setText(QStringLiteral("关 闭(&C)"));
    for (QAction* a : {bbSearch, bbDel, bbRefresh, bbPrint, bbFind, bbFilter, bbSaveAs})
        if (a)
            a->setVisible(false);
}

void TfrmEntryForm::DescribeEntry(const QString& table, std::vector<TFieldDesc> fields, std::vector<TPageDesc> pages)
{
    // As a Key field the ID is left out of Gather, so it reaches SaveFields only through KeyText.
    fields.insert(fields.begin(), TFieldDesc{.column = QStringLiteral("ID"), .control = QStringLiteral("edtID"),
                                             .kind = TEditorKind::Key});
    DescribeFields({.table = table, .fields = std::move(fields), .pages = std::move(pages)});
    edtID = Editor<QLineEdit>(QStringLiteral("edtID"));
}

void TfrmEntryForm::ShowContinue(bool on)
{
    if (m_continueAction)
        m_continueAction->setVisible(on);
    else
        chkContinue->setVisible(on);
}

bool TfrmEntryForm::Editing() const
{
    return edtID && !edtID->text().trimmed().isEmpty();
}

void TfrmEntryForm::MarkUnmodified()
{
    if (Fields()) {
        m_shown = Fields()->Gather();
        m_hasShown = true;
    }
}

bool TfrmEntryForm::Modified() const
{
    // Until the first snapshot exists nothing counts as modified.
    return Fields() && m_hasShown && Fields()->Gather() != m_shown;
}

void TfrmEntryForm::LoadRecord()
{
    m_adding = false;
    ShowContinue(false);
    if (Editing())
        Fields()->LoadRecord(QStringLiteral("ID"), edtID->text().trimmed().toLongLong());
    MarkUnmodified();
}

void TfrmEntryForm::ClearEntry()
{
    // The key is emptied too unless it is kept, so the next save starts without one. Names in
    // FKeepOnContinue must match the column's case.
    for (const TFieldDesc& f : Fields()->Fields())
        if (!FKeepOnContinue.contains(f.column))
            Fields()->SetValue(TFieldBinding::NameOf(f), QVariant());
    if (cxPageControl1)
        cxPageControl1->setCurrentIndex(0);
    if (QWidget* w = Fields()->Editor(FFirstField))
        w->setFocus();
    MarkUnmodified();
}

bool TfrmEntryForm::SaveEntry()
{
    // CheckFields runs only once the binding's own checks have passed.
    if (!Fields() || Fields()->Validate() || !CheckFields())
        return false;
    // a value that does not fit its column is refused naming the field's label
    QHash<QString, QString> labels;
    for (const TFieldDesc& f : Fields()->Fields())
        if (!f.column.isEmpty() && !f.caption.isEmpty() && !labels.contains(f.column.toLower()))
            labels.insert(f.column.toLower(), f.caption);
    const ColumnCaptionScope captions(labels);
    if (!SaveFields(Fields()->Gather(), Fields()->KeyText()))
        return false;   // the reason was shown; the window keeps its contents
    MarkUnmodified();
    if (AfterSave)
        AfterSave();
    return true;
}

void TfrmEntryForm::bbSaveClick()
{
    // Asked before the save, so that nothing the save does to the key can change the answer.
    const bool inserting = Fields() && Fields()->KeyText().isEmpty();
    if (!SaveEntry())
        return;
    if (inserting && m_adding && chkContinue->isChecked()) {
        ClearEntry();
        return;
    }
    accept();
}

void TfrmEntryForm::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    if (action == TCloseAction::caNone || !isVisible() || !Modified())
        return;
    switch (MsgBox(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("提示"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        if (SaveEntry())
            accept();   // closed as saved
        // This close request is dropped even after a successful save, because accept() has already
        // closed the window.
        action = TCloseAction::caNone;
        break;
    case IDNO: break;
    default: action = TCloseAction::caNone; break;
    }
}

void TfrmEntryForm::showEvent(QShowEvent* event)
{
    TfrmMaintenForm::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_fitted) {
        m_fitted = true;
        // Only a size set explicitly is passed on; otherwise the empty QSize leaves the choice to
        // FitWindowToScreen.
        FitWindowToScreen(this, testAttribute(Qt::WA_Resized) ? size() : QSize());
    }
    // When adding, values set before the window is shown become part of the snapshot and raise no
    // question on closing.
    if (!m_hasShown)
        MarkUnmodified();
}
