#pragma once
#include "forms/base/list_form.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;

// The fee panel of the application stage windows: the current application
// (当前人员), 收费登记 of a fee for it, 退费登记 of the fee row chosen in the
// panel's grid of its fees. The owning window hands it the application it
// shows with SetApplication whenever its current application changes.
class TAppJobFeePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TAppJobFeePanel(QWidget* parent = nullptr);

    QLineEdit* edtPrsName = nullptr;   // 当前人员 (read-only)
    QLineEdit *edtPrsID = nullptr, *edtPrsCode = nullptr, *edtJobID = nullptr, *edtAppID = nullptr;   // hidden
    QComboBox* cmbFeeType = nullptr;
    QLineEdit* edtFeeNum = nullptr;
    QPushButton *btnRecvFeeReg = nullptr, *btnFeeBackReg = nullptr;
    TDataGrid* cxGridFee = nullptr;

    // The application shown (its ID, vacancy, applicant number, name and
    // identity number) and its fees; empty values: no application.
    void SetApplication(const QString& id, const QString& jobId, const QString& prsId, const QString& prsName,
                        const QString& prsCode);
    void btnRecvFeeRegClick();   // 收费登记
    void btnFeeBackRegClick();   // 退费登记

private:
    void loadFees();
};

// "招聘收费与退费": the fees awaiting their collection (tab 收费) or their
// refund (tab 退费); the ticks are held in the window until bbEffect
// (缴费确认 / 退费确认) confirms them at once.
class TfrmZPFeeInOut : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmZPFeeInOut(QWidget* parent = nullptr);

    QTabBar* cxTabControl1 = nullptr;
    QAction* bbEffect = nullptr;

    // 0: 收费, 1: 退费.
    void SelectTab(int tab);
    void bbEffectClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void tickChanged(int row, int column);
    int m_tab = 0;
    bool m_confirming = false;   // 缴费确认 / 退费确认 writes the ticks
};
