#pragma once
#include "forms/base/base_form.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class UpdateCheck;

// "关于...": product, version, maker and the maker's contact data.
class TFrmAbout : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);
    QLabel *LabName, *labVersion, *LabCorpName, *LabPhone, *LabEmail, *LabHttp;
    QPushButton *btnOK, *cxButton2;
    void LabHttpClick();

protected:
    void FormShow() override;
};

// "导航窗口": the guide pages (WinWWW/Index.htm); a link holding "@key"
// opens that module through the main window instead of being followed.
class TFrmSysGuide : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSysGuide(QWidget* parent = nullptr);
    QTextBrowser* WebBrowser1 = nullptr;
    // True when the navigation may proceed (the link holds no "@").
    bool WebBrowser1BeforeNavigate2(const QUrl& url);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
};

// "在线升级": checks whether a newer version exists and says so; it never
// downloads or runs a program.
class TfrmAutoUpdate : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmAutoUpdate(QWidget* parent = nullptr);
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnBegin = nullptr;
    QPushButton* btnClose = nullptr;
    UpdateCheck* AutoUpgraderPro1 = nullptr;
    void btnBeginClick();

protected:
    void FormCreate() override;
};
