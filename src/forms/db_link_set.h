/*
 * Declares a settings form whose widgets are public and whose handlers are virtual, so other code
 * can reach the controls and a subclass can replace a handler.
 */
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The connection settings dialog: corrects the connection keys of deploy.ini.
class TFrmDBLinkSet : public QDialog
{
    Q_OBJECT
public:
    // With a null parent no Qt object deletes the dialog, so its creator must.
    explicit TFrmDBLinkSet(QWidget* parent = nullptr);

    QComboBox* cmbDBType;
    QSpinBox* edtTimeOut;
    QRadioButton* rad_1;
    QRadioButton* rad_2;
    QRadioButton* rad_3;
    QLineEdit* edtServerName;
    QLineEdit* edtUser;
    QLineEdit* edtPass;
    QLineEdit* edtDB;
    QLabel* labDb;
    QPushButton* btnLinkTest;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    virtual void FormShow();
    virtual void cmbDBTypeClick();
    virtual void rad_3Click();
    virtual void btnLinkTestClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();

protected:
    // Qt sends a show event on every showing, so one instance can pass here repeatedly.
    void showEvent(QShowEvent* e) override;

private:
    QString checkedMode() const;
    bool m_shown = false;
};
