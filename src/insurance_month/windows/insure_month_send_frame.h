#pragma once
#include "forms/base/base_form.h"
#include "insurance_month/logic/month_send.h"

#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;

// The send and check windows of a month: the month, a client insurance code
// and a sub-type on the left, the five sets of the code's persons in tabs on
// the right, each with its print panel and its list of the agencies' tools.
// The send windows lock the code once handed over; the check windows offer
// the locked codes and unlock them. Each window is this frame configured by
// its SendWindow.
class TfrmInsureMonthSendFrame : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmInsureMonthSendFrame(monthsend::SendWindow window, const QString& designCaption, const QString& title,
                             QWidget* parent = nullptr);

    monthsend::SendWindow Window() const { return m_window; }
    QString InsureType() const;

    // One tab: its set, grid, the two statements of the last load and the
    // controls below the grid.
    struct TSendTab {
        monthsend::PersonSet set = monthsend::PersonSet::Normal;
        TDataGrid* grid = nullptr;
        TQueryDataSet* plain = nullptr;    // ADOQueryPrs …
        TQueryDataSet* joined = nullptr;   // ADOQueryPrsAndPrs … (as the grid lists them)
        bool gridShowsJoined = false;
        QComboBox* cmbOrder = nullptr;      // 打印格式
        QPushButton *btnPrint = nullptr, *btnDesign = nullptr, *btnExport = nullptr;
        QComboBox* cmbInteface = nullptr;   // 接口
        QComboBox* cmbChangeType = nullptr; // 变动类型 (send windows, add and remove)
        bool loaded = false;                // a load since the last set-up
        monthsend::SendFilter filter;       // that load's filter
    };
    TSendTab& Tab(monthsend::PersonSet set) { return m_tabs[int(set)]; }

    QLineEdit* edtInsureType = nullptr;
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QLineEdit* edtTheMonth = nullptr;
    QToolButton* Image1 = nullptr;
    QComboBox* edtUnitInsureCode = nullptr;
    QComboBox* cmbInsureSubType = nullptr;
    QPushButton *btnLoadData = nullptr, *btnLock = nullptr, *btnUnLock = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction* barClose = nullptr;

public Q_SLOTS:
    void rbType1Click();
    void InitInsureType();
    void ClearMonthData();
    void btnLoadDataClick();
    void btnLockClick();
    void btnUnLockClick();
    void Image1Click();
    // a choice in a tab's 接口 list
    void cmbAddIntefacePropertiesCloseUp(int set);
    void ChangeTypeCloseUp(int set);
    void PrintClick(int set);
    void DesignClick(int set);

protected:
    void FormClose(TCloseAction& action) override;

private:
    void applyKindColumns();
    void loadSet(TSendTab& tab, const monthsend::SendFilter& f);
    monthsend::SendFilter currentFilter() const;
    int reportIndex(const TSendTab& tab) const;
    bool printChecks(TSendTab& tab, bool design);
    void runReport(TSendTab& tab, bool design);
    void saveLayouts();

    monthsend::SendWindow m_window;
    QString m_title;
    QString m_layoutName;
    TSendTab m_tabs[5];
    QHash<QString, QString> m_toolPrograms;   // offered name -> executable
};
