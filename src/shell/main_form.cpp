/*
 * Builds the main window: banner, navigation column, MDI area, status bar, and the menu and tree
 * through which modules are opened. The constructor creates the widgets; the first show runs
 * FormShow, which writes the login row and fills menu and tree from the module rows the operator's
 * group may use. A menu action carries its module key in its tooltip and a tree item in its
 * TModuleInfo, and both end in OpenModule. The alert counters are filled once by a timer. On the
 * way out closeEvent closes the child windows first, and the destructor writes the logout row.
 */
#include "shell/main_form.h"

#include "forms/base/base_form.h"
#include "forms/base/icons.h"
#include "foundation/data_module.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/outage.h"
#include "foundation/sys_para.h"
#include "system/logic/work_alert_store.h"
#include "shell/alerts.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "shell/shell_services.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

// Lets a TModuleInfo travel in a QVariant, which is how each tree item keeps its module under
// Qt::UserRole.
Q_DECLARE_METATYPE(TModuleInfo)

namespace {

// A label that reports clicks (the alert counters, the rebuild picture).
class ClickLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// Gives a null pixmap for a missing file as for an unreadable one, so callers test isNull and keep
// what they show.
QPixmap programPicture(const QString& fileName)
{
    const QString path = GetAppPath() + fileName;
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

}  // namespace

// Reads the modules granted to one group for one place in the window, as a flat list that the
// callers turn into levels through pamcode. The place is matched by its beginning: '1' is bound as
// "1%", which takes "1" and "12" but not "21". buildMenu asks for '1', buildTree for '2'.
std::vector<ModuleNode> LoadModuleRows(const QString& grpCode, QChar showPosition, bool* ok)
{
    std::vector<ModuleNode> rows;
    QSqlQuery q(Connection());
    const bool opened = OpenQuery(
        q,
        QStringLiteral("select a_module.AMCODE,a_module.PAMCODE,a_module.AMName,a_module.AMFile,a_module.IconIndex "
                       "from a_module, A_UseLevel where a_module.AMCODE=A_UseLevel.AMCODE and A_UseLevel.Grp_Code=? "
                       "and A_UseLevel.Permission like '1%' and (a_module.sign='0' or a_module.sign='1') "
                       "and coalesce(a_module.if_visible,'1')<>'0' and a_module.showposition like ? "
                       "order by coalesce(a_module.ItemIndex,''),a_module.AMCODE"),
        {grpCode, QString(showPosition) + QLatin1Char('%')});
    // Tells a failed query from a group without modules, since both return an empty list.
    if (ok)
        *ok = opened;
    if (!opened)
        return rows;
    while (q.next()) {
        ModuleNode n;
        n.amcode = q.value(0).toString();
        n.pamcode = q.value(1).toString();
        n.amname = q.value(2).toString();
        n.amfile = q.value(3).toString();
        const QString icon = q.value(4).toString();
        // A blank icon column becomes -1, while text that is not a number becomes 0 through toInt.
        n.iconIndex = icon.trimmed().isEmpty() ? -1 : icon.toInt();
        rows.push_back(std::move(n));
    }
    return rows;
}

// The layout has to exist before FormCreate, which already works on ToolBar1 and pnlTop. What
// depends on the operator waits for FormShow.
Tfrm_main::Tfrm_main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_main"));
    m_agentCaption = QStringLiteral("显示助手");
    buildLayout();
    FormCreate();
}

namespace {
// Tells when an MDI child hides (it closes).
class ChildHideWatch : public QObject
{
public:
    ChildHideWatch(QObject* parent, std::function<void()> onHide) : QObject(parent), m_onHide(std::move(onHide)) {}

protected:
    // Only listens: returning false lets the event go on to the window.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        return false;
    }

private:
    std::function<void()> m_onHide;
};
}  // namespace

// The outage notice goes first because its handler holds this window and its label. The global MDI
// area is cleared only while it still points to this window's own, so one registered by somebody
// else stays.
Tfrm_main::~Tfrm_main()
{
    SetOutageNotice({});
    FormDestroy();
    if (MainMdiArea() == m_mdi)
        SetMainMdiArea(nullptr);
}

void Tfrm_main::buildLayout()
{
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetMainMdiArea(m_mdi);
    // the children work maximised: when the active one closes, the next
    // active one stays maximised rather than falling back to a small frame
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // once the closing child is gone, the one in front takes its place maximised
        const auto keepMaximised = [this](QPointer<QMdiSubWindow> previous, bool wasMaximized) {
            // Waits for the next turn of the event loop, when a closing child is already hidden or
            // deleted. The QPointer turns null in the second case.
            QTimer::singleShot(0, this, [this, previous, wasMaximized] {
                // If the previous child is still visible the user merely switched windows, and
                // nothing is to be done. The same holds if it was not maximised.
                if (!wasMaximized || (previous && previous->isVisible()))
                    return;
                QMdiSubWindow* next = m_mdi->activeSubWindow();
                // Without an active child the topmost visible one is taken: the stacking order
                // runs from bottom to top, so the last match wins.
                if (!next)
                    for (QMdiSubWindow* s : m_mdi->subWindowList(QMdiArea::StackingOrder))
                        if (s->isVisible())
                            next = s;
                if (!next)
                    return;
                m_mdi->setActiveSubWindow(next);
                if (!next->isMaximized())
                    next->showMaximized();
            });
        };
        // Has to run before the two members are overwritten below, as it needs the state of the
        // child that was active until now. It also runs when w is null, that is, when no child is
        // active any more.
        keepMaximised(m_activeChild, m_activeChildMaximized);
        if (!w)
            return;
        m_activeChild = w;
        m_activeChildMaximized = w->isMaximized();
        // A child is activated many times; the property makes sure that filter and connection are
        // attached only once.
        if (!w->property("stateWatched").toBool()) {
            // Owned by the child, so it goes away with it. It starts the same check when the
            // active child hides, whether or not another activation follows.
            auto* watch = new ChildHideWatch(w, [this, w, keepMaximised] {
                if (w == m_activeChild)
                    keepMaximised(QPointer<QMdiSubWindow>(w), m_activeChildMaximized);
            });
            w->installEventFilter(watch);
            w->setProperty("stateWatched", true);
            connect(w, &QMdiSubWindow::windowStateChanged, this, [this, w](Qt::WindowStates, Qt::WindowStates now) {
                // State changes of a hidden child are ignored, so what is remembered is how the
                // window stood while the user saw it.
                if (w == m_activeChild && w->isVisible())
                    m_activeChildMaximized = now.testFlag(Qt::WindowMaximized);
            });
        }
    });

    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));

    // banner
    pnlTop = new QWidget;
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    QPalette pal = pnlTop->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlTop->setPalette(pal);
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    imgTopLeft = new QLabel;
    imgTopMidol = new QLabel;
    imgTopRight = new QLabel;
    imgTopLeft->setObjectName(QStringLiteral("imgTopLeft"));
    imgTopMidol->setObjectName(QStringLiteral("imgTopMidol"));
    imgTopRight->setObjectName(QStringLiteral("imgTopRight"));
    for (QLabel* l : {imgTopLeft, imgTopMidol, imgTopRight})
        l->setScaledContents(true);
    // The middle picture takes the spare width and is stretched, while the outer two keep their
    // own.
    imgTopMidol->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(imgTopLeft);
    top->addWidget(imgTopMidol, 1);
    top->addWidget(imgTopRight);

    // navigation column
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* left = new QVBoxLayout(Panel1);
    left->setContentsMargins(2, 2, 2, 2);
    auto* head = new QHBoxLayout;
    auto* Label1 = new QLabel(QStringLiteral("业务模块"));
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* Image2 = new QToolButton;
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("↻"));
    Image2->setAutoRaise(true);
    connect(Image2, &QToolButton::clicked, this, [this] { Image2Click(); });
    head->addWidget(Label1, 1);
    head->addWidget(Image2);
    left->addLayout(head);

    cxPage = new QStackedWidget;
    cxPage->setObjectName(QStringLiteral("cxPage"));
    tvTreeMenu = new QTreeWidget;
    tvTreeMenu->setObjectName(QStringLiteral("tvTreeMenu"));
    tvTreeMenu->setHeaderHidden(true);
    tvTreeMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTreeMenu->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Selecting an entry by mouse or keyboard opens its module at once. Folders without a key do
    // nothing.
    connect(tvTreeMenu, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) {
            const QString key = item->data(0, Qt::UserRole).value<TModuleInfo>().AMFile;
            if (!key.isEmpty())
                OpenModule(tvTreeMenu, key);
        }
    });
    // Needed for an entry that is already current: currentItemChanged stays silent there, so a
    // double click is the way to open its module again.
    connect(tvTreeMenu, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item) {
            const QString key = item->data(0, Qt::UserRole).value<TModuleInfo>().AMFile;
            if (!key.isEmpty())
                OpenModule(tvTreeMenu, key);
        }
    });
    cxPage->addWidget(tvTreeMenu);

    auto* alerts = new QWidget;
    alerts->setObjectName(QStringLiteral("cxTabSheet2"));
    auto* grid = new QGridLayout(alerts);
    // Each row pairs a caption with the address of the member that receives its label. The names
    // below are matched by position, so a new counter needs an entry in both arrays at the same
    // place, and one in tmAlertTimer.
    const std::pair<const char*, QLabel**> counters[] = {
        {"联系人生日预警：", &labLinkMan},   {"单位重要节日预警：", &LabUnitDate}, {"人员合同到期预警：", &LabPrsContract},
        {"单位协议到期预警：", &LabUnitContract}, {"单位发放工资预警：", &LabUnitSendWage},
        {"单位人员减少超标：", &LabUnitPrsCount}, {"未满16周岁预警：", &LabPrsAge}, {"内部流转等待预警：", &LabPrsFlow}};
    const char* names[] = {"labLinkMan", "LabUnitDate", "LabPrsContract", "LabUnitContract",
                           "LabUnitSendWage", "LabUnitPrsCount", "LabPrsAge", "LabPrsFlow"};
    int row = 0;
    for (const auto& [caption, target] : counters) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        auto* count = new ClickLabel(QStringLiteral("0"));
        count->setObjectName(QLatin1String(names[row]));
        count->setCursor(Qt::PointingHandCursor);
        // All counters share one handler, which receives the label that was clicked.
        count->onClick = [this, count] { labLinkManClick(count); };
        *target = count;
        grid->addWidget(count, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    cxPage->addWidget(alerts);
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("cxTabSheet3"));
    cxPage->addWidget(other);
    left->addWidget(cxPage, 1);

    TabSet1 = new QTabBar;
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->addTab(QStringLiteral("菜单导航"));
    TabSet1->addTab(QStringLiteral("日期预警"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    // Tab index and page index are the same number, so tabs must be added in the order of the
    // pages: 0 the tree, 1 the alerts.
    connect(TabSet1, &QTabBar::currentChanged, cxPage, &QStackedWidget::setCurrentIndex);
    left->addWidget(TabSet1);
    cxDateNavigator1 = new QCalendarWidget;
    cxDateNavigator1->setObjectName(QStringLiteral("cxDateNavigator1"));
    left->addWidget(cxDateNavigator1);

    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("cxSplitter1"));
    split->addWidget(Panel1);
    split->addWidget(m_mdi);
    // Index 1 is the MDI area: it takes the extra width on resizing.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 800});

    auto* central = new QWidget;
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(pnlTop);
    v->addWidget(split, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    const char* panels[] = {"系统时间：", "当前操作员：", "其他信息："};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(QString::fromUtf8(panels[i]));
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The third panel gets the stretch and so fills the rest of the bar.
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusOutage = new QLabel(QStringLiteral("与数据库服务器的连接已中断，正在重新连接…"));
    StatusOutage->setObjectName(QStringLiteral("StatusOutage"));
    StatusOutage->setVisible(false);
    statusBar()->addPermanentWidget(StatusOutage);
    // The handler captures this, which is why the destructor has to take it back.
    SetOutageNotice([this](bool away) { StatusOutage->setVisible(away); });

    tmAlert = new QTimer(this);
    tmAlert->setObjectName(QStringLiteral("tmAlert"));
    tmAlert->setInterval(1000);
    connect(tmAlert, &QTimer::timeout, this, [this] { tmAlertTimer(); });
    // Fires one second after construction at the earliest; tmAlertTimer stops it, so the counters
    // are read once for each start.
    tmAlert->start();

    AutoUpgraderPro1 = new UpdateCheck(this);
    connect(AutoUpgraderPro1, &UpdateCheck::updateAvailable, this, [](const QString& version) {
        MsgBox(QStringLiteral("发现新版本 %1（当前版本 %2），请联系系统管理员升级。").arg(version, ProgramVersion()),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    });
}

void Tfrm_main::FormCreate()
{
    ToolBar1->setVisible(false);
    pnlTop->setVisible(true);
    setWindowTitle(ProductName() + QLatin1Char('[') + ProgramVersion() + QLatin1Char(']'));
    resize(1024, 700);
}

void Tfrm_main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Restoring a minimised window can send another show event; a second FormShow would write a
    // second login row and check for updates again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrm_main::FormShow()
{
    // 1. the operator's open work reminders
    if (const ModuleWindowClass* popup = ModuleWindows().find(QStringLiteral("TfrmWorkAlertPopup"))) {
        if (CountDueWorkAlerts(OperatorInfo.OprName) > 0) {
            // The popup lives only for this block; start-up goes on when its exec returns.
            std::unique_ptr<TfrmBaseForm> w(popup->create(this));
            w->Create();
            w->exec();
        }
    }
    // 2. the login row
    WriteOprLog(OperatorInfo.OprCode, OperatorInfo.OprName, OprLogLoginText(), QString());
    // Remembered for FormDestroy, which writes a logout row only for a session that got as far as
    // the login row.
    m_loggedIn = true;
    // 3. the online update check on the database host (tells only)
    QString host = LinkDBInfo.DataSource.trimmed();
    // Drops a port from the data source: "dbhost:5432" gives "dbhost". With no host left, the
    // check is skipped.
    if (host.contains(QLatin1Char(':')))
        host = host.section(QLatin1Char(':'), 0, 0);
    if (!host.isEmpty()) {
        AutoUpgraderPro1->InfoFileURL = QStringLiteral("http://") + host + QStringLiteral("/download/AutoUpgraderPro.inf");
        AutoUpgraderPro1->VersionNumber = ProgramVersion();
        AutoUpgraderPro1->CheckUpdate();
    }
    // 4, 5. menu and tree
    buildMenu();
    buildTree();
    // 6. the calendar collapsed
    cxDateNavigator1->setVisible(false);
    // 7. pictures
    const QPixmap desk = programPicture(QStringLiteral("Main.jpg"));
    // The pictures are optional; without the file the area keeps its default background.
    if (!desk.isNull())
        m_mdi->setBackground(QBrush(desk));
    const std::pair<const char*, QLabel*> pics[] = {
        {"TopLeft.jpg", imgTopLeft}, {"TopMidol.jpg", imgTopMidol}, {"TopRight.jpg", imgTopRight}};
    for (const auto& [file, label] : pics) {
        const QPixmap p = programPicture(QLatin1String(file));
        if (!p.isNull())
            label->setPixmap(p);
    }
    // 8. status bar
    StatusPanels[0]->setText(QStringLiteral("系统时间：") + QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    StatusPanels[1]->setText(QStringLiteral("当前操作员：[") + OperatorInfo.OprName + QLatin1Char(']'));
    // 9, 10.
    TabSet1->setVisible(true);
    // Both are set because the tab bar signals only a change of its index, and the page does not
    // drive the tab.
    cxPage->setCurrentIndex(0);
    TabSet1->setCurrentIndex(0);
    ToolBar1->setVisible(false);
}

// Ending the program closes every window first as the clerk's own close
// does, the oldest first: each asks its close questions and writes what its
// grids hold on leaving the row. A window that stays open (a write refused,
// the clerk's 取消) keeps the program running, with that window in front.
void Tfrm_main::closeEvent(QCloseEvent* event)
{
    // The list is a copy and each entry a QPointer, as closing one window may delete others before
    // their turn comes.
    for (const QPointer<QMdiSubWindow> sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub || sub->isHidden())   // closed already by its own close
            continue;
        // close() returns false when the window refused; the loop then stops, and the windows
        // after it stay open.
        if (sub->close())
            continue;
        event->ignore();
        // Checked again, since the window may have been deleted while its close was being handled.
        if (sub) {
            if (sub->isMinimized())
                sub->showMaximized();
            m_mdi->setActiveSubWindow(sub);
        }
        return;
    }
    QMainWindow::closeEvent(event);
    // Ends the event loop that RunCorvane waits in; the main window is then destroyed, which
    // writes the logout row.
    if (event->isAccepted())
        QCoreApplication::quit();
}

// Runs once, guarded by the flag. The logout row needs both an earlier login row and a connection
// that still stands.
void Tfrm_main::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    menuBar()->clear();
    if (m_loggedIn && DBConnected)
        WriteOprLog(OperatorInfo.OprCode, OperatorInfo.OprName, OprLogLogoutText(), QString());
}

// ---- menu and tree ----

void Tfrm_main::buildMenu()
{
    menuBar()->clear();
    bool ok = false;
    const auto rows = LoadModuleRows(OperatorInfo.GroupInfo.GrpCode, QLatin1Char('1'), &ok);
    for (const ModuleNode& n : rows) {
        // Rows with parent code "0" form the menu bar; everything deeper is added by addMenuRows.
        if (n.pamcode != QLatin1String("0"))
            continue;
        QMenu* menu = menuBar()->addMenu(n.amname);
        menu->setObjectName(QStringLiteral("mnu") + n.amcode);
        QAction* a = menu->menuAction();
        a->setObjectName(QStringLiteral("mnu") + n.amcode);
        if (!n.amfile.trimmed().isEmpty()) {
            // a key on a top item: the item itself opens it
            a->setToolTip(n.amfile);
            // Clicking a top item opens its menu and does not trigger its action, so the opening
            // of the menu serves as the click.
            connect(menu, &QMenu::aboutToShow, this, [this, a] { ModuleMenuClick(a); });
        }
        addMenuRows(menu, n.amcode, rows);
    }
}

// Adds the rows below one code and calls itself for those with children. With 01 under 0, 0101
// under 01 and 010101 under 0101, a call for "01" makes a submenu for 0101, and the inner call
// puts 010101 into it as a plain entry.
void Tfrm_main::addMenuRows(QMenu* parent, const QString& parentCode, const std::vector<ModuleNode>& rows)
{
    for (const ModuleNode& n : rows) {
        if (n.pamcode != parentCode)
            continue;
        // A row naming itself as parent does not count as its own child.
        const bool hasChildren = std::any_of(rows.begin(), rows.end(), [&](const ModuleNode& c) {
            return c.pamcode == n.amcode && c.amcode != n.amcode;
        });
        QAction* a = nullptr;
        // The second test keeps a row that is its own parent from recursing into itself; it
        // becomes a plain entry.
        if (hasChildren && n.amcode != parentCode) {
            QMenu* sub = parent->addMenu(n.amname);
            sub->setObjectName(QStringLiteral("mnu") + n.amcode);
            a = sub->menuAction();
            a->setObjectName(QStringLiteral("mnu") + n.amcode);
            if (!n.amfile.trimmed().isEmpty()) {
                // an entry with a key and children: its own item opens the key
                QAction* self = sub->addAction(n.amname);
                self->setObjectName(QStringLiteral("mnu") + n.amcode + QStringLiteral("_self"));
                self->setToolTip(n.amfile);
                connect(self, &QAction::triggered, this, [this, self] { ModuleMenuClick(self); });
            }
            addMenuRows(sub, n.amcode, rows);
        } else {
            // An entry without a key is shown but gets no handler, so choosing it opens nothing.
            a = parent->addAction(n.amname);
            a->setObjectName(QStringLiteral("mnu") + n.amcode);
            if (!n.amfile.trimmed().isEmpty()) {
                a->setToolTip(n.amfile);   // the key as read
                connect(a, &QAction::triggered, this, [this, a] { ModuleMenuClick(a); });
            }
        }
    }
}

// A null parent with code "0" rebuilds the whole bar; a null parent with another code does
// nothing. With a menu given, the rows are read afresh and appended to it.
void Tfrm_main::LoadModuleMenu(QMenu* parent, const QString& parentCode)
{
    if (!parent && parentCode == QLatin1String("0")) {
        buildMenu();
        return;
    }
    if (parent)
        addMenuRows(parent, parentCode, LoadModuleRows(OperatorInfo.GroupInfo.GrpCode, QLatin1Char('1')));
}

// Takes the key from the action's tooltip, so that text must remain the module key and cannot
// serve as a hint for the user. Senders other than a QAction are ignored.
void Tfrm_main::ModuleMenuClick(QObject* sender)
{
    if (auto* a = qobject_cast<QAction*>(sender))
        OpenModule(sender, modkeys::UpperAscii(a->toolTip()));
}

void Tfrm_main::buildTree()
{
    // Clearing and filling can change the current item; without the blocker that would open a
    // module during the rebuild.
    const QSignalBlocker block(tvTreeMenu);
    tvTreeMenu->clear();
    const auto rows = LoadModuleRows(OperatorInfo.GroupInfo.GrpCode, QLatin1Char('2'));
    addTreeRows(nullptr, QStringLiteral("0"), rows);
}

// Searches the whole flat list again for each level, so the rows need not arrive parent first.
// Siblings keep the order of the query.
void Tfrm_main::addTreeRows(QTreeWidgetItem* parent, const QString& parentCode, const std::vector<ModuleNode>& rows)
{
    for (const ModuleNode& n : rows) {
        // Below an item, a row that is its own parent is skipped, as it would otherwise appear
        // under itself.
        if (n.pamcode != parentCode || (parent && n.amcode == parentCode))
            continue;
        TModuleInfo info;
        info.AMCode = n.amcode;
        info.AMName = n.amname;
        info.AMFile = n.amfile;
        info.IconIndex = n.iconIndex;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvTreeMenu);
        item->setText(0, n.amname);
        item->setData(0, Qt::UserRole, QVariant::fromValue(info));
        // a registry cycle cannot recurse for ever
        int depth = 0;
        // Counts the item and its ancestors, so a top entry has depth 1. Children are added up to
        // depth 31, which limits the tree to 32 levels.
        for (QTreeWidgetItem* p = item; p; p = p->parent())
            ++depth;
        if (depth < 32 && n.amcode != n.pamcode)
            addTreeRows(item, n.amcode, rows);
        // Comes after the recursion because childCount is known only then. An entry with children
        // or without a key gets the folder icon.
        item->setIcon(0, item->childCount() > 0 || n.amfile.trimmed().isEmpty() ? TreeFolderIcon() : TreeEntryIcon());
    }
}

// Without a parent the whole tree is rebuilt. With one, the rows are added below it and children
// already there stay, so it suits an item that has not been filled yet.
void Tfrm_main::LoadModuleTree(QTreeWidgetItem* parent)
{
    if (!parent) {
        buildTree();
        return;
    }
    const auto rows = LoadModuleRows(OperatorInfo.GroupInfo.GrpCode, QLatin1Char('2'));
    addTreeRows(parent, parent->data(0, Qt::UserRole).value<TModuleInfo>().AMCode, rows);
}

void Tfrm_main::Image2Click()
{
    // The rebuild is refused while the MDI area still holds a child window.
    if (!m_mdi->subWindowList().isEmpty()) {
        MsgBox(QStringLiteral("请关闭所有子窗体后重试！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    // Both read the rows from the database again, so changed rights show without a new login.
    buildTree();
    buildMenu();
}

// ---- alerts ----

void Tfrm_main::tmAlertTimer()
{
    tmAlert->stop();
    // Without the right to the alert module the counters stay at "0", which also makes clicks on
    // them do nothing.
    if (!HasModuleRight(QStringLiteral("frmAlert"), OperatorInfo.OprCode))
        return;
    // The order must be that of AlertKinds(), because kind i is written to labels[i]; there must
    // not be more kinds than labels.
    QLabel* labels[] = {labLinkMan, LabUnitDate, LabPrsContract, LabUnitContract,
                        LabUnitSendWage, LabUnitPrsCount, LabPrsAge, LabPrsFlow};
    bool any = false;
    for (int i = 0; i < AlertKinds().size(); ++i) {
        const int n = GetAlertCount(AlertKinds().at(i));
        labels[i]->setText(QString::number(n));
        any = any || n != 0;
    }
    // The alert window opens by itself only if the parameter is "1" and at least one count is not
    // zero: counts 0, 3, 0 open it, all zeros do not.
    if (GetSysPara(QStringLiteral("AlertAutoPopup"), QString()) == QLatin1String("1") && any)
        ActFrmAlertExecute(this);
}

// Shared by the eight counters. It goes by the text shown, so a counter at "0", or one not filled
// yet, does not open the alert window.
void Tfrm_main::labLinkManClick(QLabel* label)
{
    if (label && label->text() != QLatin1String("0"))
        ActFrmAlertExecute(label);
}
