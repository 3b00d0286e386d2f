#pragma once
#include "forms/base/base_form.h"
#include "tools/export/export_frame.h"

#include <memory>

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;
class TDataGrid;
class TQueryDataSet;

// The main window of an export tool: the handed-over persons in the upper
// grid, the current person's attributes (the tool's columns of his
// E_UnitPerson row) in the lower grid, the target path and the run.
class TfrmExportMain : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmExportMain(exporttools::Tool tool, exporttools::SelectionLoad selection, exporttools::Dictionary dict,
                   QWidget* parent = nullptr);
    ~TfrmExportMain() override;

    exporttools::Tool ToolKind() const { return m_tool; }
    const exporttools::Selection& Selected() const { return m_load.selection; }
    const exporttools::Dictionary& Dict() const { return m_dict; }

    QAction* tbSave = nullptr;
    QAction* tbPara = nullptr;
    QAction* tbSubmit = nullptr;
    QAction* tbClose = nullptr;
    QWidget* pnlPara = nullptr;
    QLineEdit* edtPath = nullptr;
    QPushButton* btnSave = nullptr;
    QLineEdit* edtParaCodeField = nullptr;
    TDataGrid* cxGrid = nullptr;
    TDataGrid* cxGridMid = nullptr;
    TQueryDataSet* ADOQueryMainInfo = nullptr;
    TQueryDataSet* ADOQueryMidInfo = nullptr;

public Q_SLOTS:
    void tbSaveClick();
    void tbParaClick(bool down);
    void btnSaveClick();
    void tbSubmitClick();
    void tbCloseClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void selectionRowChanged(int row);
    void openAttributes(int row);
    bool postAttributes();
    void writeText();

    exporttools::Tool m_tool;
    exporttools::SelectionLoad m_load;
    exporttools::Dictionary m_dict;
    int m_row = -1;
    bool m_moving = false;
};

// The start of an export tool after the program's set-up: the program's
// connection (the start message when it fails), the interface connection of
// the table-writing tools (the question and the connection dialog, then the
// failure message), the hand-off (a silent end without one; its message when
// it is unusable or another kind's; the column check), the dictionary. The
// window comes back created, not shown; nullptr ends the tool.
std::unique_ptr<TfrmExportMain> StartExportTool(exporttools::Tool tool);

// The whole program of an export tool.
int RunExportTool(exporttools::Tool tool);
