#pragma once
#include "forms/base/base_form.h"
#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

// "系统报表维护": the report layouts stored in a_sysreport. Stores a layout
// file under a name (a new row, or replacing the row taken with "修改"),
// writes a stored layout back to the Report folder, deletes rows.
class TfrmSysReport : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSysReport(QWidget* parent = nullptr);
    ~TfrmSysReport() override;

    QLineEdit *edtReportName, *edtcontent, *edtID;
    QPushButton* btnBrowse;
    QTableView* cxGrid;
    QLabel* lblCount;
    QAction *bbRefresh, *bbSave, *bbDel, *bbExit;
    QSqlQueryModel* ADOQuery;

    // The open-file prompt of "浏览..." (start folder and filter); tests replace it.
    using OpenPrompt = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
    static void SetOpenPrompt(OpenPrompt prompt);

    // Selects a grid row (the grid's current row).
    void SetCurrentRow(int row);
    int CurrentRow() const;

public Q_SLOTS:
    void FormShow() override;
    virtual void edtcontentPropertiesButtonClick();
    virtual void cxGridDBTableViewColumn2PropertiesButtonClick();
    virtual void bbRefreshClick();
    virtual void bbSaveClick();
    virtual void bbDelClick();
    virtual void bbExitClick() { close(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void requery();
    QVariant currentValue(const char* field) const;
    bool m_shown = false;
};
