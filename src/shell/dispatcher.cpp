// The module dispatcher of the main window and its commands.
#include "forms/base/base_form.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "foundation/help_launcher.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/tool_ticket.h"
#include "system/logic/security_store.h"
#include "shell/main_form.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "shell/shell_services.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>

using namespace modkeys;

namespace {

// The window itself is tried first because findChild searches only descendants, and a write may
// name the form. The search goes through all nested levels; null means that nothing bears the
// name, and callers either warn or skip.
QObject* findField(QWidget* window, const QString& name)
{
    if (window->objectName() == name)
        return window;
    return window->findChild<QObject*>(name);
}

// Hiding has to match the kind of object. A tab page's parent is the stacked widget inside its
// QTabWidget, so hiding only the page would leave its tab on the bar; the tab itself is switched
// instead. An object that is no widget takes the state through its "visible" property. The shown
// lambda in writeChanges reads the state back by the same three routes, so change both together.
void setVisibleOf(QObject* obj, bool visible)
{
    if (auto* w = qobject_cast<QWidget*>(obj)) {
        // a page of a page control: its tab
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                const int i = tabs->indexOf(w);
                if (i >= 0) {
                    tabs->setTabVisible(i, visible);
                    return;
                }
            }
        w->setVisible(visible);
        return;
    }
    obj->setProperty("visible", visible);
}

void warnMissing(const QWidget* window, const QString& what)
{
    // Goes to the log only. The operator sees no box, and the writes after the missing one still
    // run.
    qWarning("%s: no %s", window->metaObject()->className(), qPrintable(what));
}

// Writes one value of a key into its window.
void applyWrite(QWidget* window, const Write& w, const QString& kind)
{
    switch (w.op) {
    case WriteOp::Caption:
        window->setWindowTitle(w.value);
        return;
    case WriteOp::KindCaption:
        window->setWindowTitle(GetInsureName(kind) + w.value);
        return;
    case WriteOp::KindRadioCaptions:
        // Button rbTypeN belongs to kind A0N, so rbType3 takes the name of A03. A window without
        // one of the buttons is passed over without a warning.
        for (int k = 1; k <= 6; ++k)
            if (QObject* rb = findField(window, QStringLiteral("rbType%1").arg(k)))
                rb->setProperty("text", GetInsureName(QStringLiteral("A0%1").arg(k)));
        return;
    case WriteOp::PageCaption:
        if (auto* tabs = window->findChild<QTabWidget*>(w.target))
            tabs->setTabText(w.index, w.value);
        else
            warnMissing(window, w.target);
        return;
    case WriteOp::GridColumn:
        // Called by name through the meta-object, so the window class must offer SetGridColumn as
        // a slot or invokable method taking three QStrings. invokeMethod returns false when there
        // is none, and only then is the warning logged.
        if (!QMetaObject::invokeMethod(window, "SetGridColumn", Q_ARG(QString, w.target), Q_ARG(QString, w.value),
                                       Q_ARG(QString, w.extra)))
            warnMissing(window, QStringLiteral("SetGridColumn"));
        return;
    default:
        break;
    }
    // The operations handled above find their own targets; those left need an object named
    // w.target, which is why the lookup stands between the two switches.
    QObject* obj = findField(window, w.target);
    if (!obj) {
        warnMissing(window, w.target);
        return;
    }
    // setProperty on an undeclared name merely attaches a dynamic property and changes nothing on
    // screen, so the target must really have "text" or "checked". MissingWindowContract tests
    // exactly that.
    switch (w.op) {
    case WriteOp::Text: obj->setProperty("text", w.value); break;
    case WriteOp::Check: obj->setProperty("checked", true); break;
    case WriteOp::Uncheck: obj->setProperty("checked", false); break;
    case WriteOp::Show: setVisibleOf(obj, true); break;
    case WriteOp::Hide: setVisibleOf(obj, false); break;
    case WriteOp::CollapseHide:
        obj->setProperty("collapsed", true);
        setVisibleOf(obj, false);
        break;
    case WriteOp::OpenShow:
        obj->setProperty("collapsed", false);
        setVisibleOf(obj, true);
        break;
    default: break;
    }
}

// Whether writing the value would change what the window shows: its
// caption, a field, a check, a visible item. A value the dispatcher cannot
// read back (a grid column's binding) counts as a change.
bool writeChanges(QWidget* window, const Write& w, const QString& kind)
{
    // Mirrors applyWrite case by case and must be kept in step with it. Where applyWrite would
    // find no target, the answer is false, since the write would have no effect. An operation
    // without a case here ends in the default of the last switch and counts as a change, so that
    // edits are settled rather than overwritten.
    switch (w.op) {
    case WriteOp::Caption: return window->windowTitle() != w.value;
    case WriteOp::KindCaption: return window->windowTitle() != GetInsureName(kind) + w.value;
    case WriteOp::KindRadioCaptions:
        for (int k = 1; k <= 6; ++k)
            if (QObject* rb = findField(window, QStringLiteral("rbType%1").arg(k)))
                if (rb->property("text").toString() != GetInsureName(QStringLiteral("A0%1").arg(k)))
                    return true;
        return false;
    case WriteOp::PageCaption:
        if (auto* tabs = window->findChild<QTabWidget*>(w.target))
            return tabs->tabText(w.index) != w.value;
        return false;
    case WriteOp::GridColumn: return true;
    default: break;
    }
    QObject* obj = findField(window, w.target);
    if (!obj)
        return false;
    const auto shown = [obj]() -> bool {
        if (auto* widget = qobject_cast<QWidget*>(obj)) {
            if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    if (const int i = tabs->indexOf(widget); i >= 0)
                        return tabs->isTabVisible(i);
            // isHidden tells the widget's own state. isVisible would also be false while a parent
            // is hidden, and an item meant to show would then look like a change.
            return !widget->isHidden();
        }
        return obj->property("visible").toBool();
    };
    switch (w.op) {
    case WriteOp::Text: return obj->property("text").toString() != w.value;
    case WriteOp::Check: return !obj->property("checked").toBool();
    case WriteOp::Uncheck: return obj->property("checked").toBool();
    case WriteOp::Show: return !shown();
    case WriteOp::Hide: return shown();
    // The write sets two things, so one of them differing is enough: a panel already collapsed but
    // still shown is a change, as is a hidden one that is not collapsed.
    case WriteOp::CollapseHide: return !obj->property("collapsed").toBool() || shown();
    case WriteOp::OpenShow: return obj->property("collapsed").toBool() || !shown();
    default: return true;
    }
}

// Whether a key chosen again changes what its open window shows: a value
// it writes differs from the window's, its set-up re-reads or re-targets
// the window (as the window declares), or it is a kind chooser (whose kind
// handler runs the set-up again).
bool keyChangesWindow(TfrmBaseForm* window, const ModuleKey& m)
{
    if (m.isChooser())
        return true;
    for (const Write& w : m.writes)
        if (writeChanges(window, w, m.insureKind))
            return true;
    // Asked last, when no write differs. A key without a set-up method cannot reload anything, so
    // the window is not asked.
    return !m.setup.isEmpty() && window->SetupReloads(m.setup);
}

// Writes run in the order of the key's list, so a later write to the same target wins.
void applyWrites(QWidget* window, const ModuleKey& m)
{
    for (const Write& w : m.writes)
        applyWrite(window, w, m.insureKind);
}

// The name comes without parentheses and the method takes no arguments. Called from the window's
// own thread it runs to its end before the next step; an empty name means that the key has no
// set-up.
void callSetup(QWidget* window, const QString& method)
{
    if (method.isEmpty())
        return;
    if (!QMetaObject::invokeMethod(window, method.toLatin1().constData()))
        warnMissing(window, method);
}

// Stricter than findField: the object must be a button, and the window itself is not considered.
// Null for a missing one, so callers test each result.
QAbstractButton* radio(QWidget* window, int k)
{
    return window->findChild<QAbstractButton*>(QStringLiteral("rbType%1").arg(k));
}

// The kind chooser: offers the kinds of the operator's DataLevel (all six to
// an administrator where the key says so). False when no kind is allowed.
bool prepareKindChooser(QWidget* window, const ModuleKey& m)
{
    QObject* kindField = findField(window, QStringLiteral("edtInsureType"));
    QObject* panel = findField(window, QStringLiteral("pnlInsureTypeSel"));
    if (!kindField || !panel) {
        warnMissing(window, QStringLiteral("edtInsureType / pnlInsureTypeSel"));
        return false;
    }
    // Kind A01 and button 1 are the starting selection. The administrator branch keeps them; the
    // other branch clears both before it reads the DataLevel.
    kindField->setProperty("text", QStringLiteral("A01"));
    if (QAbstractButton* rb = radio(window, 1))
        rb->setChecked(true);
    setVisibleOf(panel, true);
    for (int k = 1; k <= 6; ++k)
        if (QAbstractButton* rb = radio(window, k))
            rb->setText(GetInsureName(QStringLiteral("A0%1").arg(k)));
    // Both conditions are needed: for a key without adminAllKinds an administrator's DataLevel is
    // read like any other operator's.
    if (m.adminAllKinds && OperatorInfo.IfAdmin == QLatin1String("1")) {
        for (int k = 1; k <= 6; ++k)
            if (QAbstractButton* rb = radio(window, k))
                rb->setVisible(true);
        return true;
    }
    kindField->setProperty("text", QString());
    for (int k = 1; k <= 6; ++k)
        if (QAbstractButton* rb = radio(window, k)) {
            const bool exclusive = rb->autoExclusive();
            // Qt ignores setChecked(false) on the checked button of an auto-exclusive group.
            // Exclusivity is therefore lifted for the moment of clearing and put back afterwards;
            // without this, button 1 would stay checked from above.
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(exclusive);
            rb->setVisible(false);
        }
    const QString level = OperatorInfo.DataLevel;
    // Position k of DataLevel stands for kind A0k, and a text too short for a position gives no
    // right to it. Counting down leaves the lowest allowed kind in the field: "011000" writes A03,
    // then A02, shows buttons 2 and 3 and ends with A02.
    for (int k = 6; k >= 1; --k)
        if (level.size() >= k && level.at(k - 1) == QLatin1Char('1')) {
            if (QAbstractButton* rb = radio(window, k))
                rb->setVisible(true);
            kindField->setProperty("text", QStringLiteral("A0%1").arg(k));
        }
    // The field was emptied before the loop, so it is still empty exactly when none of the first
    // six positions holds a "1".
    return !kindField->property("text").toString().isEmpty();
}

// Checks the first offered radio button, which runs the window's kind handler.
void checkFirstOffered(QWidget* window)
{
    // Relies on prepareKindChooser having shown and hidden the buttons. isHidden works here even
    // for a modal window not yet on screen, where isVisible would be false for every button.
    for (int k = 1; k <= 6; ++k)
        if (QAbstractButton* rb = radio(window, k); rb && !rb->isHidden()) {
            if (rb->isChecked()) {   // already checked: run the handler all the same
                // Checking a checked button emits no toggled signal, so the handler would not run.
                // This is the case after the administrator branch, which leaves button 1 checked.
                QMetaObject::invokeMethod(window, "rbType1Click");
            } else
                rb->setChecked(true);
            return;
        }
}

QString noKindText() { return QStringLiteral("没有任何险种的权限，不能进入！"); }

}  // namespace

// ---- the contract of a key with its window ----

QStringList MissingWindowContract(QWidget* window, const ModuleKey& m)
{
    // Names everything the key needs and the window lacks, without writing to the window or
    // running its methods; an empty list means that the two fit. A chooser's writes are not
    // examined, because the openers prepare a chooser by its kind field, panel and buttons and do
    // not apply its writes.
    QStringList missing;
    const QMetaObject* meta = window->metaObject();
    const auto need = [&](bool ok, const QString& what) {
        if (!ok)
            missing << what;
    };
    const auto hasMethod = [meta](const char* signature) {
        // indexOfMethod compares exact normalized signatures, so the text is normalized first.
        // Inherited methods are found as well.
        return meta->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0;
    };
    if (m.isChooser()) {
        for (const char* name : {"edtInsureType", "pnlInsureTypeSel"})
            need(findField(window, QLatin1String(name)) != nullptr, QLatin1String(name));
        for (int k = 1; k <= 6; ++k)
            need(radio(window, k) != nullptr, QStringLiteral("rbType%1").arg(k));
    } else {
        for (const Write& w : m.writes) {
            switch (w.op) {
            case WriteOp::Caption:
            case WriteOp::KindCaption:
                break;
            case WriteOp::KindRadioCaptions:
                for (int k = 1; k <= 6; ++k)
                    need(findField(window, QStringLiteral("rbType%1").arg(k)) != nullptr, QStringLiteral("rbType%1").arg(k));
                break;
            case WriteOp::PageCaption: {
                // Reported as name[index]. On a tab widget with two pages, index 1 passes and
                // index 2 is listed.
                const auto* tabs = window->findChild<QTabWidget*>(w.target);
                need(tabs && w.index < tabs->count(), QStringLiteral("%1[%2]").arg(w.target).arg(w.index));
                break;
            }
            case WriteOp::GridColumn:
                need(hasMethod("SetGridColumn(QString,QString,QString)"), QStringLiteral("SetGridColumn"));
                break;
            case WriteOp::Text:
            case WriteOp::Check:
            case WriteOp::Uncheck: {
                const QObject* obj = findField(window, w.target);
                const char* property = w.op == WriteOp::Text ? "text" : "checked";
                // Existence alone is not enough, since writing an undeclared property would
                // succeed without a trace. The entry reads target.property, which tells which of
                // the two was expected.
                need(obj && obj->metaObject()->indexOfProperty(property) >= 0,
                     w.target + QLatin1Char('.') + QLatin1String(property));
                break;
            }
            default:
                // The show and hide operations, with or without collapsing, are checked for their
                // target only, not for a "collapsed" property.
                need(findField(window, w.target) != nullptr, w.target);
                break;
            }
        }
    }
    if (!m.setup.isEmpty())
        need(hasMethod((m.setup + QStringLiteral("()")).toLatin1().constData()), m.setup + QStringLiteral("()"));
    return missing;
}

// ---- the dispatcher ----

bool Tfrm_main::kindAllowed(const ModuleKey& m) const
{
    // Keys not bound to a kind pass without a look at the DataLevel.
    if (!m.isPerKind())
        return true;
    // The administrator's exemption holds for this one family; for other per-kind keys the
    // DataLevel decides for an administrator too.
    if (m.family == QLatin1String("frmA0kPrsAppBrower") && OperatorInfo.IfAdmin == QLatin1String("1"))
        return true;
    // The last digit of the kind picks the position: A03 gives 3 and reads the character at index
    // 2. A DataLevel shorter than that refuses.
    const int k = m.insureKind.right(1).toInt();
    const QString& level = OperatorInfo.DataLevel;
    return level.size() >= k && level.at(k - 1) == QLatin1Char('1');
}

// The checks run from general to particular: the right to the key, the key's entry, then the kind.
// Since the right comes before the lookup, a key that is refused gets the warning whether or not
// it exists. The entry's opening mode then decides between a window, a command and the outside
// tool.
void Tfrm_main::OpenModule(QObject* sender, const QString& key)
{
    // the groups, rights and module windows are an administrator's only
    if (!HasModuleRight(key, OperatorInfo.OprCode) || (IsAdministratorOnlyKey(key) && !IsAdministrator())) {
        MsgBox(QStringLiteral("您没有此项的操作权限！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const ModuleKey* m = FindModuleKey(key);
    if (!m)
        return;  // no such key: nothing happens
    if (!kindAllowed(*m)) {
        MsgBox(QStringLiteral("没有此险种的权限，不能进入！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    switch (m->opening) {
    case Opening::Mdi:
    case Opening::Modal: openWindow(sender, *m); return;
    case Opening::Command: runCommand(sender, *m); return;
    case Opening::External: startChangeRegister(); return;
    }
}

void Tfrm_main::openWindow(QObject*, const ModuleKey& m)
{
    // openMdi and openModal use the result of find without testing it, so this check must come
    // before both. It also turns a key whose window class is not registered into a message.
    if (!ModuleWindows().contains(m.windowClass)) {
        MsgBox(QStringLiteral("“%1”的窗口属于“%2”部分，这部分窗口尚在建设中，暂时不能打开。")
                   .arg(m.name, AreaTitle(m.area)),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m.opening == Opening::Mdi)
        openMdi(m);
    else
        openModal(m);
}

void Tfrm_main::openMdi(const ModuleKey& m)
{
    const ModuleWindowClass* cls = ModuleWindows().find(m.windowClass);
    // Windows are looked up by class, not by key. Keys that share a window class therefore share
    // one open window, and a second key re-targets it instead of opening another.
    TfrmBaseForm* form = mdi_detail::FindChild(m_mdi, *cls->type);
    if (form) {
        // Done before the edits are settled, so the operator has the window in front when asked
        // about it, and it stays in front after a refusal too.
        mdi_detail::BringForward(form);
        // a second key that changes what the open window shows re-targets
        // it: what its grids hold belongs to the kind and rows shown now, and
        // is settled first, as the window settles before a reload from
        // outside; refused, the window stays as it is. A key that changes
        // nothing only brings it forward (its writes and set-up run again,
        // asking nothing).
        if (keyChangesWindow(form, m)) {
            const TUnsavedEditsTell tell;   // one box for every grid's rows gone or closed
            if (!form->SettleForReload())
                return;
        }
    } else {
        // A new window holds no edits, so it skips the settling. It is created and placed in the
        // MDI area before the key's values are written below.
        form = cls->create(nullptr);
        form->Create();
        mdi_detail::AddChild(m_mdi, form);
    }
    if (m.isChooser()) {
        if (!prepareKindChooser(form, m)) {
            // the window is closed and freed
            if (QMdiSubWindow* frame = form->MdiFrame()) {
                // deleteLater leaves the deletion to the event loop, so close handling still in
                // progress finishes on a live object.
                frame->close();
                frame->deleteLater();
            } else {
                form->close();
                form->deleteLater();
            }
            MsgBox(noKindText(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        // The kind handler runs before the set-up, which therefore finds a kind already chosen.
        checkFirstOffered(form);
        callSetup(form, m.setup);
        return;
    }
    // Fields first, then the set-up, so that the method reads the values of this key and not those
    // of the key before it.
    applyWrites(form, m);
    callSetup(form, m.setup);
}

void Tfrm_main::openModal(const ModuleKey& m)
{
    const ModuleWindowClass* cls = ModuleWindows().find(m.windowClass);
    // The pointer owns the dialog even when the main window is its parent: a deleted child leaves
    // its parent's list, so it is not deleted twice. Every return frees it, including the one for
    // an operator without any kind.
    std::unique_ptr<TfrmBaseForm> form(cls->create(m.ownerless ? nullptr : this));
    form->Create();
    if (m.isChooser()) {
        if (!prepareKindChooser(form.get(), m)) {
            MsgBox(noKindText(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        checkFirstOffered(form.get());
        // Read back only after checkFirstOffered, whose handler may have set the field. The lookup
        // cannot be null here, as prepareKindChooser returns false when the field is missing.
        const QString kind = findField(form.get(), QStringLiteral("edtInsureType"))->property("text").toString();
        form->setWindowTitle(GetInsureName(kind) + m.kindTitle);
    } else {
        applyWrites(form.get(), m);
    }
    ExecDialog(form.get());
}

// Commands are matched by exact, case-sensitive text. A command in the key table needs a branch
// here; an unknown one does nothing.
void Tfrm_main::runCommand(QObject* sender, const ModuleKey& m)
{
    const QString& c = m.command;
    if (c == QLatin1String("ActLoadHelp"))
        ActLoadHelpExecute(sender);
    else if (c == QLatin1String("ActHttp"))
        ActHttpExecute(sender);
    else if (c == QLatin1String("ActEmail"))
        ActEmailExecute(sender);
    else if (c == QLatin1String("ActDBBackUp"))
        ActDBBackUpExecute(sender);
    else if (c == QLatin1String("ActShowAgent"))
        ActShowAgentExecute(sender);
    else if (c == QLatin1String("ActfrmSendData"))
        ActfrmSendDataExecute(sender);
    else if (c == QLatin1String("ActAppClose"))
        ActAppCloseExecute(sender);
}

void Tfrm_main::startChangeRegister()
{
    const QString tool = ToolPath(QStringLiteral("Crewshift"));
    if (tool.isEmpty())
        return;
    // the tree opens a key on choosing it and again on a double-click: a
    // tool of this operator that still runs is not started a second time
    if (ProgramRunning(m_changeRegisters.value(OperatorInfo.OprCode)))
        return;
    // The tool works as this operator on a one-time ticket, never on a
    // plain operator code.
    QString error;
    // The ticket has to be written before the tool starts, and a failed write ends the attempt
    // with the reason shown.
    if (!toolticket::WriteStartTicket(OperatorInfo.OprCode, &error)) {
        MsgBox(QStringLiteral("接口文件【%1】写入失败：%2").arg(toolticket::OprCodeFilePath(), error), QStringLiteral("错误！"),
               MB_OK | MB_ICONSTOP);
        return;
    }
    qint64 pid = 0;
    // The process id is kept per operator code and only after a successful start. It replaces the
    // id of an earlier run, so the running check above looks at the latest process of this
    // operator.
    if (StartDetachedProgram(tool, {}, &pid))
        m_changeRegisters.insert(OperatorInfo.OprCode, pid);
}

// Takes the key after the first "@" and ignores what stands before it: "x@frmAlert" opens
// frmAlert. The result 1 says only that an "@" was found; OpenModule may still have refused the
// key. Without one the result is 0 and nothing opens.
int Tfrm_main::OpenModuleFromText(const QString& text)
{
    const int at = text.indexOf(QLatin1Char('@'));
    if (at < 0)
        return 0;
    OpenModule(menuBar(), text.mid(at + 1));
    return 1;
}

// ---- commands ----

void Tfrm_main::ActLoadHelpExecute(QObject*) { OpenProgramHelp(); }   // a missing help file says so

void Tfrm_main::ActHttpExecute(QObject*) { ShellOpenFile(MakerWebSite()); }

void Tfrm_main::ActEmailExecute(QObject*) { ShellOpenFile(QStringLiteral("Mailto:") + MakerEMail()); }

void Tfrm_main::ActDBBackUpExecute(QObject*)
{
    // the outside backup program: beside the program, or found on the search path
    QString program = ToolPath(QStringLiteral("Ferrinex"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("Ferrinex"));
    // One message serves both cases, a program not found and one that would not start.
    if (program.isEmpty() || !StartDetachedProgram(program))
        MsgBox(QStringLiteral("数据库备份程序 Ferrinex 没有安装，不能备份数据库！"), QStringLiteral("提示"),
               MB_OK | MB_ICONINFORMATION);
}

void Tfrm_main::ActShowAgentExecute(QObject*)
{
    // The caption itself is the state: the "show" text turns into the "close" text, and whatever
    // else it holds turns back into "show".
    if (m_agentCaption == QStringLiteral("显示助手")) {
        m_agentCaption = QStringLiteral("关闭助手");
    } else {
        m_agentCaption = QStringLiteral("显示助手");
        QThread::msleep(300);
    }
}

void Tfrm_main::ActfrmSendDataExecute(QObject*) {}

// close() sends a close event, so the main window's close handling runs as it does for the frame's
// close button.
void Tfrm_main::ActAppCloseExecute(QObject*) { close(); }

void Tfrm_main::ActFrmAlertExecute(QObject*)
{
    const ModuleKey* m = FindModuleKey(QStringLiteral("frmAlert"));
    if (m)
        openWindow(this, *m);
}

void Tfrm_main::ActfrmGZJSExecute(QObject* sender)
{
    const ModuleKey* key = FindModuleKey(QStringLiteral("frmGZJS"));
    if (!key)
        return;
    // the same right as the key that opens the window
    if (!HasModuleRight(key->key, OperatorInfo.OprCode)) {
        MsgBox(QStringLiteral("您没有此项的操作权限！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Works on a copy, as the table's entry is shared and constant. With no writes and no set-up,
    // keyChangesWindow returns false for a key that is no chooser, so an open window only comes
    // forward and keeps what it shows.
    ModuleKey m = *key;
    m.writes.clear();
    m.setup.clear();
    openWindow(sender, m);
}

// Does for one recruitment stage what openMdi does for a key, but takes the values from the stage
// instead of the key's own writes. The class check is repeated here because find is used without a
// null test below.
void Tfrm_main::OpenRecruitStage(const QString& stage)
{
    const ModuleKey* m = FindModuleKey(QStringLiteral("frmAppJobPass1"));
    if (!m || !ModuleWindows().contains(m->windowClass)) {
        if (m)
            openWindow(this, *m);   // refused with the message
        return;
    }
    const ModuleWindowClass* cls = ModuleWindows().find(m->windowClass);
    TfrmBaseForm* form = mdi_detail::FindChild(m_mdi, *cls->type);
    if (form)
        mdi_detail::BringForward(form);
    else {
        form = cls->create(nullptr);
        form->Create();
        mdi_detail::AddChild(m_mdi, form);
    }
    // Built once, on the first call. Stage "2" gives the medical examination caption; a stage not
    // listed leaves the window's caption as it was, yet is still written to edtStep.
    static const QHash<QString, QString> captions = {{QStringLiteral("1"), QStringLiteral("招聘面试")},
                                                     {QStringLiteral("2"), QStringLiteral("招聘体检")},
                                                     {QStringLiteral("3"), QStringLiteral("招聘培训")},
                                                     {QStringLiteral("4"), QStringLiteral("招聘其他")},
                                                     {QStringLiteral("9"), QStringLiteral("招聘录用")}};
    if (captions.contains(stage))
        form->setWindowTitle(captions.value(stage));
    // Must precede ApplyStageMode, so that the method finds the new stage in the window. The kind
    // argument is empty because neither of these two operations uses it.
    applyWrite(form, Write{WriteOp::Text, QStringLiteral("edtStep"), stage, QString(), 0}, QString());
    applyWrite(form, Write{WriteOp::OpenShow, QStringLiteral("splFeePnl"), QString(), QString(), 0}, QString());
    callSetup(form, QStringLiteral("ApplyStageMode"));
}

void Tfrm_main::ShowDataBackup()
{
    // Uses the table entry of the export key, so window class and opening mode are kept in one
    // place; without the entry nothing opens.
    if (const ModuleKey* m = FindModuleKey(QStringLiteral("ExportData")))
        openWindow(this, *m);
}

void Tfrm_main::ShowDataImport()
{
    if (const ModuleKey* m = FindModuleKey(QStringLiteral("ImportData")))
        openWindow(this, *m);
}
