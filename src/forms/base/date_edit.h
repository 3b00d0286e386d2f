#pragma once
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// The program's date editor: a typed date (2026-12-13, 2026-1-5, 2026/12/13
// or 20261213) or one picked from a calendar that opens on the editor's date,
// or on today while it is empty. It may be left empty: date() is then a null
// QDate, which the windows read as "no date condition".
class TDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // A null or invalid date empties the editor.
    void setDate(const QDate& date);
    void clear() { setDate(QDate()); }
    bool isEmpty() const { return m_date.isNull(); }
    // yyyy-MM-dd, or empty.
    QString text() const;

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }
    // Opens the calendar popup; the calendar widget lives while it is open.
    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

    // The date a typed text stands for; null when it is empty or no date.
    static QDate ParseDate(const QString& text);

Q_SIGNALS:
    void dateChanged(const QDate& date);

private:
    void textEdited();
    void editingFinished();
    void setDateSilently(const QDate& date, bool rewriteText);

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_date;
};
