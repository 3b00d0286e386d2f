#pragma once
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_list_form.h"

class QLineEdit;
class QPushButton;

// 生育备案: looks a person up by medical number, files her case, keeps the
// filing data of the registered filings and confirms them.
class TfrmMediBA : public TfrmMediListForm
{
    Q_OBJECT
public:
    explicit TfrmMediBA(QWidget* parent = nullptr);

    QLineEdit* edtCardCode = nullptr;
    QPushButton* btnSearch1 = nullptr;
    QPushButton* btnReg = nullptr;
    QLineEdit *edtPrsName = nullptr, *edtCardUnitName = nullptr, *edtSex = nullptr, *edtMediBasic = nullptr,
              *edtPrsCode = nullptr, *edtPrsID = nullptr;

public Q_SLOTS:
    virtual void btnSearch1Click();
    virtual void btnRegClick();
    virtual void btnWriteClick();
    virtual void tbSaveClick();
    virtual void tbCancelClick();

protected:
    void FormCreate() override;
    void FillPrintData() override;

private:
    void showPerson();
    medical::Person m_person;
};

// The cancellation shared by the filing and approval windows.
void CancelMediFiling(TfrmMediListForm* window);
