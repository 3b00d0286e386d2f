#pragma once
#include "forms/base/mainten_form.h"

#include "system/logic/oprlog_store.h"

class TDateEdit;
class TDataGrid;

// "系统操作日志": the operation log by date range, newest first; deletes the
// entries of a range. Modal, made and freed by the opener.
class TfrmSysLog : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmSysLog(QWidget* parent = nullptr);
    ~TfrmSysLog() override;

    TDateEdit *edtBeginDate, *edtEndDate;
    TDataGrid* cxGrid;   // read-only, the row count in its footer

    // The range of the date editors; not set while either is empty.
    OprLogRange Range() const;
    static void ClearDate(TDateEdit* edit);

    void bbSearchClick() override;
    void bbDelClick() override;

protected:
    void FormShow() override;

private:
    void openQuery(const OprLogRange& range);
    OprLogRange m_lastRange;   // the grid's current query
};
