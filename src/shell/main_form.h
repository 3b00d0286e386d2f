#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <vector>

class QAction;
class QCalendarWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmBaseForm;
class UpdateCheck;
namespace modkeys {
struct ModuleKey;
}

// The registry entry a navigation-tree node carries.
struct TModuleInfo {
    QString AMCode, AMName, Spare, AMFile, PAMCode;
    int IconIndex = -1;
    QString ShortCut, ItemIndex;
    bool OnToolbar = false, IsVisible = false;
};

// A row of the registry as the menu and tree read it.
struct ModuleNode {
    QString amcode, pamcode, amname, amfile;
    int iconIndex = -1;
};

// The rows of the operator group's registry for the main menu (position
// "1") or the navigation tree ("2"), in sibling order, read with one query.
std::vector<ModuleNode> LoadModuleRows(const QString& grpCode, QChar showPosition, bool* ok = nullptr);

// The program's MDI frame: menu and navigation tree built from the module
// registry for the operator's group, the dispatcher that opens every window
// by module key, the alert counters and the main-window commands.
class Tfrm_main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget* parent = nullptr);
    ~Tfrm_main() override;

    // The dispatcher: right check, then the key's window or command.
    void OpenModule(QObject* sender, const QString& key);
    // Opens the module named after the first "@" of the text; 0 when there is none.
    int OpenModuleFromText(const QString& text);
    void OpenRecruitStage(const QString& stage);
    void ShowDataBackup();
    void ShowDataImport();

    // Commands reached through their keys.
    void ActLoadHelpExecute(QObject* sender);
    void ActHttpExecute(QObject* sender);
    void ActEmailExecute(QObject* sender);
    void ActDBBackUpExecute(QObject* sender);
    void ActShowAgentExecute(QObject* sender);
    void ActfrmSendDataExecute(QObject* sender);
    void ActAppCloseExecute(QObject* sender);
    void ActFrmAlertExecute(QObject* sender);
    // "工资计算": the wage workbench of the key frmGZJS without writing its
    // mode: a new window starts in the full mode, an open one keeps its own.
    void ActfrmGZJSExecute(QObject* sender);

    // Menu and tree.
    void LoadModuleMenu(QMenu* parent, const QString& parentCode);
    void LoadModuleTree(QTreeWidgetItem* parent);
    void ModuleMenuClick(QObject* sender);
    void Image2Click();
    void tmAlertTimer();
    void labLinkManClick(QLabel* label);

    QMdiArea* mdiArea() const { return m_mdi; }
    QTreeWidget* tvTreeMenu = nullptr;
    QLabel* labLinkMan = nullptr;
    QLabel* LabUnitDate = nullptr;
    QLabel* LabPrsContract = nullptr;
    QLabel* LabUnitContract = nullptr;
    QLabel* LabUnitSendWage = nullptr;
    QLabel* LabUnitPrsCount = nullptr;
    QLabel* LabPrsAge = nullptr;
    QLabel* LabPrsFlow = nullptr;
    QTimer* tmAlert = nullptr;

    // The caption of the assistant command ("显示助手" / "关闭助手").
    QString AgentCaption() const { return m_agentCaption; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void FormCreate();
    virtual void FormShow();
    void FormDestroy();

private:
    void buildLayout();
    void buildMenu();
    void buildTree();
    void openWindow(QObject* sender, const modkeys::ModuleKey& m);
    void openMdi(const modkeys::ModuleKey& m);
    void openModal(const modkeys::ModuleKey& m);
    void runCommand(QObject* sender, const modkeys::ModuleKey& m);
    void startChangeRegister();
    bool kindAllowed(const modkeys::ModuleKey& m) const;
    void addTreeRows(QTreeWidgetItem* parent, const QString& parentCode, const std::vector<ModuleNode>& rows);
    void addMenuRows(QMenu* parent, const QString& parentCode, const std::vector<ModuleNode>& rows);

    QMdiArea* m_mdi = nullptr;
    QPointer<QMdiSubWindow> m_activeChild;
    bool m_activeChildMaximized = false;
    QToolBar* ToolBar1 = nullptr;
    QWidget* pnlTop = nullptr;
    QLabel* imgTopLeft = nullptr;
    QLabel* imgTopMidol = nullptr;
    QLabel* imgTopRight = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* cxPage = nullptr;
    QTabBar* TabSet1 = nullptr;
    QCalendarWidget* cxDateNavigator1 = nullptr;
    QLabel* StatusPanels[3] = {};
    QLabel* StatusOutage = nullptr;   // shown while the database server is away
    UpdateCheck* AutoUpgraderPro1 = nullptr;
    bool m_shown = false;
    bool m_loggedIn = false;
    bool m_destroyed = false;
    QString m_agentCaption;
    // the change register tools started, by operator code: one at a time each
    QHash<QString, qint64> m_changeRegisters;
};
