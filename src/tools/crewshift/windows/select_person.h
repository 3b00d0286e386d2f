#pragma once
#include "forms/pickers/pickers.h"

// The change register's person picker ("人员选择"): the program's person
// picker working on the register's operator. Its quick-locate list and its
// search keep to the clients the operator is in charge of (unless he is an
// administrator, read at each use); the caller's first list is shown as
// given. The clerk ticks persons in the 选择 column; the ticks belong to the
// window and start empty.
class TFrmSelectPerson : public TfrmSelectPerson
{
    Q_OBJECT
public:
    explicit TFrmSelectPerson(QWidget* parent = nullptr, const QString& oprCode = QString());

    // The first list, before the modal run.
    void SetFirstList(const QString& sql, const QVariantList& params);
    // The PrsIDs of the ticked rows, in list order.
    QStringList TickedPersons() const;

    QLineEdit* edtSelectUnitID = nullptr;   // the client clicked in the quick-locate list

    void btnSearchClick() override;
    void btnClearClick() override;
    void edtselectunitnameChange() override;
    void cxGridUnitCellClick() override;
    void dxBarLargeButton1Click() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    QString m_oprCode;
};
