#pragma once
#include "forms/base/mainten_form.h"

#include <functional>

class QLineEdit;
class QPushButton;
class TDataGrid;

// "系统报表维护": the report layouts stored in a_sysreport. Stores a layout
// file under a name (a new row, or replacing the row taken with "修改"),
// writes a stored layout back to the Report folder, deletes rows.
class TfrmSysReport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmSysReport(QWidget* parent = nullptr);
    ~TfrmSysReport() override;

    QLineEdit *edtReportName, *edtcontent, *edtID;
    QPushButton* btnBrowse;
    TDataGrid* cxGrid;   // the row count in its footer

    // The open-file prompt of "浏览..." (start folder and filter); tests replace it.
    using OpenPrompt = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
    static void SetOpenPrompt(OpenPrompt prompt);

    virtual void edtcontentPropertiesButtonClick();
    virtual void cxGridDBTableViewColumn2PropertiesButtonClick();
    void bbRefreshClick() override;
    void bbSaveClick() override;
    void bbDelClick() override;

protected:
    void FormShow() override;

private:
    void requery();
    QVariant currentValue(const char* field) const;
};
