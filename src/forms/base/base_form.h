#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <typeinfo>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QVBoxLayout;

// The three window bases whose toolbars come from one table.
enum class TToolbarKind { List, Mainten, Search };

// What happens to a window when it closes (the descendant's FormClose may
// change it): nothing, hidden, freed, or minimised.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The root of the window classes. Handlers are virtual members named as the
// window's events (FormCreate, FormShow, FormClose); a descendant extends
// one by calling the base's handler first and then adding its steps.
//
// FormCreate runs once, after construction: ShowMDIChild and NewForm call
// Create(); a window shown without it runs it on its first show.
class TfrmBaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget* parent = nullptr);
    ~TfrmBaseForm() override;

    void Create();
    bool IsCreated() const { return m_created; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // Closes the window (its MDI frame when it is an MDI child); FormClose decides.
    bool Close();
    QMdiSubWindow* MdiFrame() const;
    // A window of its own that is a program's main window (a tool's): Esc
    // never closes it, as in the main window's windows.
    void SetEscapeKeepsOpen(bool keep) { m_escKeepsOpen = keep; }
    bool EscapeKeepsOpen() const { return m_escKeepsOpen; }

    // Settles what the window's grids hold before the window is re-read from
    // outside (a second module key that changes what it shows, the list
    // base's 刷新/全部). By default SettleWindowGrids(this). A window whose
    // design drops pending changes on such a reload overrides it
    // (DiscardEdits(TDropReason::AsDesigned)). False: refused, nothing re-read.
    virtual bool SettleForReload();
    // Whether the set-up method a module key calls (InitInsureType,
    // ApplyIntState, ...) re-reads what the window shows or re-targets it
    // when called again on the open window with its fields as they are: the
    // dispatcher then settles the window first (SettleForReload). By default
    // every set-up does; a window whose set-up only applies its fields again
    // (caption, report name, visible items) and re-reads nothing when they
    // are unchanged answers false for it.
    virtual bool SetupReloads(const QString& setup) const;

    QString FReportName;      // the report name; the caption at show
    QString FColumnSection;   // the Column.ini section and grid layout name; the caption at show

protected:
    virtual void FormCreate() {}
    virtual void FormShow();
    virtual void FormClose(TCloseAction& action);

    // The window's body below its toolbar.
    QVBoxLayout* FormLayout() const { return m_layout; }
    // A toolbar item: an action named and captioned as given (hint = caption),
    // connected to `handler`.
    // Its handler runs once the cells still open in the window's editors
    // are taken up (ToolHandler).
    QAction* AddToolItem(QToolBar* bar, const QString& name, const QString& caption, bool visible,
                         std::function<void()> handler);
    // A toolbar or print item's handler that first takes up what the
    // window's open cell editors hold; a text a column refuses is told once
    // and the handler does not run (the editor stays open with it).
    std::function<void()> ToolHandler(std::function<void()> handler);
    QMenu* AddPrintMenu(QAction* printItem, QToolBar* bar);
    // The toolbar of a window base (named dxBarManager1, placed at the top)
    // and its print menu, from the bases' one table: every item triggers the
    // window's slot named after it ("bbSave" -> bbSaveClick). *printMenu gets
    // the print menu.
    QToolBar* BuildToolbar(TToolbarKind kind, QMenu** printMenu);
    // A toolbar item or print-menu item of `bar` by name.
    static QAction* FindToolItem(QToolBar* bar, const QString& name);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    QVBoxLayout* m_layout = nullptr;
    bool m_created = false;
    bool m_inClose = false;
    bool m_fitted = false;
    bool m_escKeepsOpen = false;
    QObject* m_toolPress = nullptr;
    void watchToolButtons();
};

// Creates a window of class T and runs its FormCreate (windows shown modally
// or outside the main window).
template <class T, class... Args>
T* NewForm(Args&&... args)
{
    T* form = new T(std::forward<Args>(args)...);
    form->Create();
    return form;
}

// ---- MDI children ----
// The main window registers its MDI area; ShowMDIChild places windows there.
void SetMainMdiArea(QMdiArea* area);
QMdiArea* MainMdiArea();

namespace mdi_detail {
// The first window (in creation order) whose class is exactly `type`.
TfrmBaseForm* FindChild(QMdiArea* area, const std::type_info& type);
void BringForward(TfrmBaseForm* form);
void AddChild(QMdiArea* area, TfrmBaseForm* form);
}  // namespace mdi_detail

// Opens a window of class T as a child of the main window, one window per
// exact class: an open window of class T (not of a descendant) is maximised,
// shown, brought to the front and focused; otherwise a new one is created
// (FormRef is set before its FormCreate runs), maximised and shown. Without
// an MDI area the window is shown on its own.
template <class T>
T* ShowMDIChild(QPointer<T>& formRef, QMdiArea* area = nullptr)
{
    if (!area)
        area = MainMdiArea();
    if (TfrmBaseForm* open = mdi_detail::FindChild(area, typeid(T))) {
        formRef = static_cast<T*>(open);
        mdi_detail::BringForward(open);
        return formRef.data();
    }
    T* form = new T();
    formRef = form;
    form->Create();
    mdi_detail::AddChild(area, form);
    return form;
}

template <class T>
T* ShowMDIChild(T*& formRef, QMdiArea* area = nullptr)
{
    QPointer<T> ref;
    formRef = ShowMDIChild<T>(ref, area);
    return formRef;
}
