#pragma once
#include "forms/base/base_form.h"
#include <QDialog>

#include "shell/admin/oprlog_store.h"

class QAction;
class QDateEdit;
class QLabel;
class QSqlQueryModel;
class QTableView;

// "系统操作日志": the operation log by date range, newest first; deletes the
// entries of a range. Modal, made and freed by the opener.
class TfrmSysLog : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSysLog(QWidget* parent = nullptr);
    ~TfrmSysLog() override;

    QDateEdit *edtBeginDate, *edtEndDate;
    QTableView* cxGrid;
    QLabel* lblCount;   // the footer's row count
    QAction *bbSearch, *bbDel, *bbExit;
    QSqlQueryModel* ADOQuery;

    // The range of the date editors; not set while either is empty.
    OprLogRange Range() const;
    static void ClearDate(QDateEdit* edit);

public Q_SLOTS:
    void FormShow() override;
    virtual void bbSearchClick();
    virtual void bbDelClick();
    virtual void bbExitClick() { close(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openQuery(const OprLogRange& range);
    OprLogRange m_lastRange;   // the grid's current query
    bool m_shown = false;
};
