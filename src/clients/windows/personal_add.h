#pragma once
#include "forms/base/entry_form.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TDataGrid;
class TPhotoPicker;
class TQueryDataSet;

// Tells the open personal-client list that a client was saved.
class TPersonalNotifier : public QObject
{
    Q_OBJECT
public:
    static TPersonalNotifier& Instance();
Q_SIGNALS:
    void personalSaved();
};

// The entry form of a personal-agency client "人员信息录入": the person's own
// fields (no company, dispatch, contract, base, rate or sub-type fields), the
// archive materials handed in at entry and the services the client
// contracts. The list creates it, sets the caption and the mode, runs it
// modally and frees it.
class TfrmPersonalAdd : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmPersonalAdd(QWidget* parent = nullptr);

    QLineEdit *edtPrsID = nullptr, *edtImagePath = nullptr;
    QLabel* cxImage1 = nullptr;   // the photo: the chosen file, else the stored one
    QPushButton *btnPhoto = nullptr, *btnArchCode = nullptr, *btnServiceAdd = nullptr, *btnServiceDel = nullptr;
    QWidget *cxTabSheet1 = nullptr, *cxTabSheetInsure = nullptr, *cxTabSheetArch = nullptr, *cxTabSheetService = nullptr;
    QTreeWidget* tvArch = nullptr;
    TDataGrid* cxGridServiceList = nullptr;   // the services that can be chosen
    TQueryDataSet* ADOQueryServiceList = nullptr;
    QTableWidget* tblService = nullptr;       // the client's services, written with the client

    // Add mode: "添加后继续", the pages of a new client and the material tree.
    void SetAdding();
    // Change mode: loads the client whose ID is in edtID with its services.
    void LoadPersonalRecord();
    void ClearEntry() override;
    void bbSaveClick() override;

    // The client's service list: chosen rows and their typed standard and first month.
    int ServiceCount() const;
    void SetServiceCell(int row, int column, const QString& text);

public Q_SLOTS:
    void btnServiceAddClick();
    void btnServiceDelClick();
    void btnArchCodeClick();
    void edtPrsCodeExit();

private:
    void loadArchTypeTree();
    void loadServices(const QString& prsId);
    void showPages(bool archive);
    QList<qint64> m_removed;
    QString m_unitId;
    TPhotoPicker* m_photo = nullptr;
};
