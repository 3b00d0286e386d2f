#pragma once
#include "forms/base/list_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class TFrameSingleSearch;

// "人员档案维护": persons on the job found by company or by search, their
// archive numbers (edited in place, or proposed by 生成 and stored by 保存)
// and the deposit in the archive room (确认 / 未存档), with a read-only
// detail panel of the current person.
class TfrmPersonArchUpdate : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmPersonArchUpdate(QWidget* parent = nullptr);

    // 定位
    QLineEdit* edtselectunitname = nullptr;
    TQueryDataSet* qryUnits = nullptr;
    TDataGrid* grdUnits = nullptr;
    // 查询
    QLineEdit *edtPrsName = nullptr, *edtPrsCode = nullptr, *edtUnitName = nullptr, *edtUnitID = nullptr,
              *edtInsureCode = nullptr, *edtArchCode = nullptr;
    QComboBox *cmbPrsState = nullptr, *cmbArchNeed = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QPushButton *btnSearchPrs = nullptr, *btnClear = nullptr;
    // under the grid
    QTabBar* tbArchView = nullptr;   // 未存档 / 已存档
    QPushButton *btnYes = nullptr, *btnCreate = nullptr;
    QLineEdit* edtArch = nullptr;
    QAction *bbAllUnit = nullptr, *bbToNoArch = nullptr;
    // the detail panel
    QTabWidget* pcDetail = nullptr;
    QTreeWidget* tvArch1 = nullptr;

public Q_SLOTS:
    void btnSearchPrsClick();
    void btnClearClick();
    void btnYesClick();
    void bbToNoArchClick();
    void btnCreateClick();
    void bbSaveClick() override;
    void bbAllUnitClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void openUnits();
    // Lists the company's persons (unitId given) or the search's, in the view.
    // The persons of a client (or, empty, of the search): the archive
    // numbers typed since the last 保存 are asked about first. False when
    // their write was refused: the rows shown and the edits stay.
    bool openPersons(const QString& unitId);
    // The client whose persons are shown (the unit list's row goes back to
    // it after a refused settle).
    void backToShownClient();
    QString m_unitId;
    bool m_searched = false;
    int m_view = 0;   // the deposit view shown
    void applyView(int index);
    void showDetail(int row);
    void requeryAt(int row);
    QHash<QString, QLineEdit*> m_detail;   // lower-case column -> field
};
