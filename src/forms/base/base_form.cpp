#include "forms/base/base_form.h"

#include "forms/base/icons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmBaseForm::TfrmBaseForm(QWidget* parent) : QDialog(parent)
{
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
}

void TfrmBaseForm::closeEvent(QCloseEvent* event)
{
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
    m_inClose = true;
    QDialog::closeEvent(event);
    m_inClose = false;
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
        connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
    bar->addAction(a);
    return a;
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
