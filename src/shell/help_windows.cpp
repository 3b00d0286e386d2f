/*
 * Builds three small windows: the About box, a navigation guide made of local HTML pages, and the
 * online update check. The About box takes its texts from the product and maker functions each
 * time it is shown. In the guide every page change passes through the form first, and an address
 * with "@" opens a module through the main window instead of loading a page. The update window
 * gets its address and version in FormCreate, which must precede the check; results come back as
 * signals that change the caption, the bar and the message boxes.
 */
#include "shell/help_windows.h"

#include "forms/base/window_size.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "shell/main_form.h"
#include "shell/shell_services.h"

#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// ---- About ----

TFrmAbout::TFrmAbout(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于..."));
    setWindowFlag(Qt::Tool, true);
    auto* form = new QFormLayout;
    // Makes one value label, adds it as a row under its caption and returns it for the member. The
    // captions are narrow literals, hence fromUtf8; the texts stay empty until FormShow.
    auto make = [this, form](const char* caption, const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        form->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    LabName = make("软件名称：", "LabName");
    labVersion = make("版本说明：", "labVersion");
    LabCorpName = make("版权所有：", "LabCorpName");
    LabPhone = make("电    话：", "LabPhone");
    LabEmail = make("电子邮件：", "LabEmail");
    LabHttp = make("网    址：", "LabHttp");
    LabHttp->setCursor(Qt::PointingHandCursor);
    // Without this flag the anchor could not be clicked. The label's own opening of external links
    // stays off, which is what lets linkActivated be emitted.
    LabHttp->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(LabHttp, &QLabel::linkActivated, this, [this] { LabHttpClick(); });
    FormLayout()->setContentsMargins(12, 12, 12, 12);
    FormLayout()->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    cxButton2 = new QPushButton(QStringLiteral("关闭"));
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(cxButton2);
    FormLayout()->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { Close(); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { Close(); });
    FitWindowToScreen(this, QSize(480, 300));
}

void TFrmAbout::FormShow()
{
    TfrmBaseForm::FormShow();
    LabName->setText(ProductName());
    labVersion->setText(ProgramVersion());
    LabCorpName->setText(MakerName());
    // Escaped because the address goes into markup, where a quote or "&" could break the anchor.
    // Both %1 places, target and visible text, get the same value.
    LabHttp->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(MakerWebSite().toHtmlEscaped()));
    LabEmail->setText(MakerEMail());
    const QStringList phones = MakerPhones();
    // Picks one of the first two numbers at random on each showing, as bounded(2) gives 0 or 1.
    // MakerPhones must therefore hold at least two entries.
    LabPhone->setText(phones.at(int(QRandomGenerator::global()->bounded(2))));
}

void TFrmAbout::LabHttpClick() { ShellOpenFile(MakerWebSite()); }

// ---- Guide ----

namespace {
// A browser that asks before following a link.
class GuideBrowser : public QTextBrowser
{
public:
    explicit GuideBrowser(TFrmSysGuide* owner) : m_owner(owner) {}
    // setSource ends up here for the first page as well as for clicked links, so the form judges
    // each of them. When it declines, the base is not called and the current page stays.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override
    {
        if (m_owner->WebBrowser1BeforeNavigate2(name))
            QTextBrowser::doSetSource(name, type);
    }

private:
    // Not owned. The form's layout makes the browser a child of the form, so the form outlives it.
    TFrmSysGuide* m_owner;
};

// Finds the main window among the top-level widgets, so the guide needs no pointer to it; null
// when there is none.
Tfrm_main* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<Tfrm_main*>(w))
            return m;
    return nullptr;
}
}  // namespace

TFrmSysGuide::TFrmSysGuide(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmSysGuide"));
    setWindowTitle(QStringLiteral("导航窗口"));
    WebBrowser1 = new GuideBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Clicked links are followed by the browser itself and so reach doSetSource. With external
    // links off they are not handed to the desktop around that check.
    WebBrowser1->setOpenLinks(true);
    WebBrowser1->setOpenExternalLinks(false);
    FormLayout()->addWidget(WebBrowser1, 1);
}

// A missing index page leaves the browser empty without a message. Override cursors form a stack,
// so each set needs its restore, also when no page is loaded.
void TFrmSysGuide::FormCreate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString index = GetAppPath() + QStringLiteral("WinWWW/Index.htm");
    if (QFile::exists(index))
        WebBrowser1->setSource(QUrl::fromLocalFile(index));
    QApplication::restoreOverrideCursor();
}

bool TFrmSysGuide::WebBrowser1BeforeNavigate2(const QUrl& url)
{
    const QString address = url.toString(QUrl::FullyDecoded);
    const int at = address.indexOf(QLatin1Char('@'));
    if (at < 0)
        return true;
    // The text is passed on from the "@", which OpenModuleFromText looks for: "page@frmAlert" goes
    // as "@frmAlert" and opens frmAlert. The false below keeps the guide on its page even if no
    // main window is found.
    if (Tfrm_main* m = mainWindow())
        m->OpenModuleFromText(address.mid(at));
    return false;
}

void TFrmSysGuide::FormClose(TCloseAction& action)
{
    // The base goes first because it receives the same action; set afterwards, caFree is the value
    // that stands, and closing frees the guide instead of keeping it hidden.
    TfrmBaseForm::FormClose(action);
    action = TCloseAction::caFree;
}

// ---- Online update ----

TfrmAutoUpdate::TfrmAutoUpdate(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmAutoUpdate"));
    setWindowTitle(QStringLiteral("在线升级"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("升级进度：")));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    row->addWidget(ProgressBar1, 1);
    FormLayout()->setContentsMargins(12, 12, 12, 12);
    FormLayout()->addLayout(row);
    auto* buttons = new QHBoxLayout;
    btnBegin = new QPushButton(QStringLiteral("开始检测升级"));
    btnBegin->setObjectName(QStringLiteral("btnBegin"));
    btnClose = new QPushButton(QStringLiteral("取消升级"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch(1);
    buttons->addWidget(btnBegin);
    buttons->addWidget(btnClose);
    FormLayout()->addLayout(buttons);
    connect(btnBegin, &QPushButton::clicked, this, [this] { btnBeginClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { Close(); });
    FitWindowToScreen(this, QSize(520, 160));

    // A child of the window, so it is deleted together with it. Its signals are connected before a
    // check can be started.
    AutoUpgraderPro1 = new UpdateCheck(this);
    connect(AutoUpgraderPro1, &UpdateCheck::progress, ProgressBar1, &QProgressBar::setValue);
    // The bar returns to 0, so an aborted check does not look half finished.
    connect(AutoUpgraderPro1, &UpdateCheck::aborted, this, [this](const QString& reason) {
        setWindowTitle(QStringLiteral("升级中止"));
        ProgressBar1->setValue(0);
        MsgBox(QStringLiteral("检测升级失败：") + reason, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
    });
    connect(AutoUpgraderPro1, &UpdateCheck::noUpdateAvailable, this,
            [this] { setWindowTitle(QStringLiteral("没有更新")); });
    // Only tells the operator of the version and refers to the administrator; nothing is installed
    // from here.
    connect(AutoUpgraderPro1, &UpdateCheck::updateAvailable, this, [this](const QString& version) {
        setWindowTitle(QStringLiteral("发现新版本"));
        MsgBox(QStringLiteral("发现新版本 %1（当前版本 %2），请联系系统管理员升级。").arg(version, ProgramVersion()),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    });
}

void TfrmAutoUpdate::FormCreate()
{
    AutoUpgraderPro1->InfoFileURL = GetUpdateInfoURL();
    // The same function supplies the current version in the message, so the number checked and the
    // number shown agree.
    AutoUpgraderPro1->VersionNumber = ProgramVersion();
}

void TfrmAutoUpdate::btnBeginClick() { AutoUpgraderPro1->CheckUpdate(); }
