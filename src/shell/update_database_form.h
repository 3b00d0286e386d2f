#pragma once
#include <QDialog>

class QLabel;
class QTimer;

// The schema upgrade window: shown modally by the login window when the
// database is older than this build. One timer tick after it is shown it
// walks the database up the ladder (RunSchemaUpgrade), then closes itself
// with the result OK; messages of a ladder that stops early are shown by
// the ladder itself.
class TUpdateDatabaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUpdateDatabaseForm(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Runs the ladder; returns when it has ended.
    virtual void RunUpgrade();
    // True when the last run left the database at the current version.
    bool Reached() const { return m_reached; }

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();
    virtual void Timer1Timer();

private:
    bool m_reached = false;
};
