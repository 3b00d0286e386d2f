#include "forms/base/base_form.h"

#include "forms/base/icons.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/open_editors.h"
#include "forms/base/window_size.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Inside the main window, and in a tool's own main window, Esc only cancels
// what an editor holds (the editor takes it first): it never closes the
// window, which 退出 does. Dialogs keep Esc as their 取消.
class TMdiEscapeFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* form = static_cast<TfrmBaseForm*>(watched);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            (form->MdiFrame() || form->EscapeKeepsOpen())) {
            event->accept();
            return true;
        }
        return false;
    }
};

// The window a toolbar button belongs to: the outermost window base holding
// it within its own window.
TfrmBaseForm* formOf(QWidget* widget)
{
    TfrmBaseForm* form = nullptr;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<TfrmBaseForm*>(w))
            form = f;
        if (w->isWindow())
            break;
    }
    return form;
}

// A press on a toolbar button first takes up the cells still open in the
// window's editors (the buttons take no focus, so nothing else would); a
// text refused keeps the button up and its handler from running. It also
// reaches the items a window put on its toolbar itself, and the drop-down
// of print items.
class TToolPressFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished && qobject_cast<QToolBar*>(watched)) {
            if (auto* button = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(event)->child()))
                button->installEventFilter(this);
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress && qobject_cast<QToolButton*>(watched)) {
            auto* button = static_cast<QToolButton*>(watched);
            TfrmBaseForm* form = formOf(button);
            return button->isEnabled() && form && !CommitOpenEditors(form);
        }
        return false;
    }
};
}  // namespace

TfrmBaseForm::TfrmBaseForm(QWidget* parent) : QDialog(parent)
{
    installEventFilter(new TMdiEscapeFilter(this));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

TfrmBaseForm::~TfrmBaseForm() = default;

void TfrmBaseForm::Create()
{
    if (m_created)
        return;
    m_created = true;
    FormCreate();
}

void TfrmBaseForm::FormShow()
{
    FReportName = Caption();
    FColumnSection = Caption();
}

void TfrmBaseForm::FormClose(TCloseAction&) {}

bool TfrmBaseForm::SettleForReload() { return SettleWindowGrids(this); }

bool TfrmBaseForm::SetupReloads(const QString&) const { return true; }

QMdiSubWindow* TfrmBaseForm::MdiFrame() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

bool TfrmBaseForm::Close()
{
    if (QMdiSubWindow* frame = MdiFrame())
        return frame->close();
    return close();
}

void TfrmBaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Create();
    FormShow();
    watchToolButtons();
    // A dialog or window of its own opens as large as its content asks
    // (labels, fields, a grid's rows) and at least as large as its code sized
    // it, never beyond the screen; windows inside the main window and
    // maximised ones keep theirs.
    if (!m_fitted && isWindow() && !MdiFrame() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        m_fitted = true;
        FitWindowToScreen(this, testAttribute(Qt::WA_Resized) ? size() : QSize());
    }
}

void TfrmBaseForm::watchToolButtons()
{
    if (!m_toolPress)
        m_toolPress = new TToolPressFilter(this);
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (formOf(bar) != this)
            continue;
        bar->installEventFilter(m_toolPress);
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            button->installEventFilter(m_toolPress);
    }
}

void TfrmBaseForm::closeEvent(QCloseEvent* event)
{
    // the cell still being typed is part of what the window holds: taken
    // up before the window's own close asks about it; refused, the window
    // stays open with the editor
    if (!CommitOpenEditors(this)) {
        event->ignore();
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    switch (action) {
    case TCloseAction::caNone: event->ignore(); return;
    case TCloseAction::caMinimize:
        event->ignore();
        if (QMdiSubWindow* frame = MdiFrame())
            frame->showMinimized();
        else
            showMinimized();
        return;
    case TCloseAction::caHide:
    case TCloseAction::caFree: break;
    }
    // closing is leaving the row: what a grid written on leaving the row
    // still holds (the window's own close asked first where it asks) is
    // written; refused, the window stays open
    if (!WriteRowLeaveGrids(this)) {
        event->ignore();
        return;
    }
    m_inClose = true;
    QDialog::closeEvent(event);
    m_inClose = false;
    if (event->isAccepted())
        NoteClosedWithHeldEdits(this);
    if (action == TCloseAction::caFree && event->isAccepted()) {
        if (QMdiSubWindow* frame = MdiFrame())
            frame->deleteLater();
        else
            deleteLater();
    }
}

// Escape and the dialog's own rejection go through the close handler.
void TfrmBaseForm::reject()
{
    if (m_inClose || !isVisible()) {
        QDialog::reject();
        return;
    }
    if (MdiFrame()) {
        Close();
        return;
    }
    close();
}

QAction* TfrmBaseForm::AddToolItem(QToolBar* bar, const QString& name, const QString& caption, bool visible,
                                   std::function<void()> handler)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(caption);
    a->setIcon(ToolIcon(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);   // the caption stays under the picture
    a->setVisible(visible);
    if (handler)
        connect(a, &QAction::triggered, this, ToolHandler(std::move(handler)));
    bar->addAction(a);
    return a;
}

std::function<void()> TfrmBaseForm::ToolHandler(std::function<void()> handler)
{
    return [this, h = std::move(handler)] {
        if (CommitOpenEditors(this))
            h();
    };
}

QMenu* TfrmBaseForm::AddPrintMenu(QAction* printItem, QToolBar* bar)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PrintMenu"));
    printItem->setMenu(menu);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(printItem)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    return menu;
}

// ---- the bases' toolbars ----

namespace {
// One row per toolbar item: its name, caption and, per base (list,
// maintenance, query), -1 absent, 0 hidden, 1 shown at creation.
struct ToolRow {
    const char* name;
    const char* caption;
    signed char state[3];
    bool separatorBefore = false;
};
const ToolRow kToolRows[] = {
    {"bbSelect", "选择", {0, -1, -1}},
    {"bbSearch", "查询", {0, 0, 1}},
    {"bbAll", "全部", {0, -1, -1}},
    {"bbAdd", "增加", {1, -1, -1}},
    {"bbSub", "分类", {0, -1, -1}},
    {"bbEdit", "修改", {1, -1, -1}},
    {"bbSave", "保存", {0, 1, 0}},
    {"bbDel", "删除", {1, 0, 0}},
    {"bbRefresh", "刷新", {1, 0, 0}},
    {"bbCopy", "复制", {0, -1, -1}, true},
    {"bbPrint", "打印", {1, 0, 1}},
    {"bbDetaled", "明细", {0, -1, -1}},
    {"bbFind", "查找", {1, 0, 0}},
    {"bbFilter", "过滤", {0, 0, 0}},
    {"bbSetCol", "配置列", {1, -1, -1}},
    {"bbAllSelect", "全选", {0, -1, -1}},
    {"bbAlldel", "全删", {0, -1, -1}},
    {"bbSaveAs", "导出", {1, 0, 1}},
    {"bbExit", "退出", {1, 1, 1}},
};
const ToolRow kPrintRows[] = {
    {"pbbPrint", "报表打印", {1, 1, 0}},
    {"pbbPrintView", "打印预览", {1, 1, 1}},
    {"pbbPrintCustom", "自定义打印", {1, 1, 1}},
    {"pbbPrintInit", "初始化报表", {1, 1, 0}},
};
}  // namespace

QToolBar* TfrmBaseForm::BuildToolbar(TToolbarKind kind, QMenu** printMenu)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("dxBarManager1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    bar->setFloatable(false);
    FormLayout()->insertWidget(0, bar);
    const int column = int(kind);
    auto handler = [this](const char* name) {
        const QByteArray slot = QByteArray(name) + "Click";
        return [this, slot] { QMetaObject::invokeMethod(this, slot.constData(), Qt::DirectConnection); };
    };
    QAction* print = nullptr;
    for (const ToolRow& r : kToolRows) {
        if (r.state[column] < 0)
            continue;
        if (r.separatorBefore)
            bar->addSeparator();
        QAction* a = AddToolItem(bar, QString::fromUtf8(r.name), QString::fromUtf8(r.caption), r.state[column] > 0,
                                 handler(r.name));
        if (qstrcmp(r.name, "bbPrint") == 0)
            print = a;
    }
    QMenu* menu = AddPrintMenu(print, bar);
    for (const ToolRow& r : kPrintRows) {
        QAction* a = menu->addAction(QString::fromUtf8(r.caption));
        a->setObjectName(QString::fromUtf8(r.name));
        a->setVisible(r.state[column] > 0);
        connect(a, &QAction::triggered, this, ToolHandler(handler(r.name)));
    }
    if (printMenu)
        *printMenu = menu;
    return bar;
}

QAction* TfrmBaseForm::FindToolItem(QToolBar* bar, const QString& name)
{
    for (QAction* a : bar->actions()) {
        if (a->objectName() == name)
            return a;
        if (QMenu* m = a->menu())
            for (QAction* item : m->actions())
                if (item->objectName() == name)
                    return item;
    }
    return nullptr;
}

// ---- MDI ----

namespace {
QPointer<QMdiArea>& mainArea()
{
    static QPointer<QMdiArea> a;
    return a;
}
}  // namespace

void SetMainMdiArea(QMdiArea* area) { mainArea() = area; }
QMdiArea* MainMdiArea() { return mainArea().data(); }

namespace mdi_detail {

TfrmBaseForm* FindChild(QMdiArea* area, const std::type_info& type)
{
    if (area) {
        for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
            auto* form = qobject_cast<TfrmBaseForm*>(w->widget());
            if (form && typeid(*form) == type)
                return form;
        }
        return nullptr;
    }
    // no main window: the top-level windows of the application
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TfrmBaseForm*>(w);
        if (form && typeid(*form) == type)
            return form;
    }
    return nullptr;
}

void BringForward(TfrmBaseForm* form)
{
    if (QMdiSubWindow* frame = form->MdiFrame()) {
        form->show();
        frame->showMaximized();
        frame->raise();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    } else {
        form->showMaximized();
        form->raise();
        form->activateWindow();
    }
    form->setFocus();
}

void AddChild(QMdiArea* area, TfrmBaseForm* form)
{
    if (!area) {
        form->showMaximized();
        return;
    }
    QMdiSubWindow* frame = area->addSubWindow(form);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->showMaximized();
    form->show();
}

}  // namespace mdi_detail
