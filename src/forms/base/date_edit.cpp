/*
 * Joins a text editor and a drop-down calendar into one date field whose value is m_date, a null
 * date meaning empty. Typing is judged at each change by textEdited and once more on leaving by
 * editingFinished, while the calendar calls setDate. They all store through setDateSilently, and
 * dateChanged follows when the stored date really differs. In between, the editor may show
 * unfinished red text while m_date still holds the last accepted date.
 */
#include "forms/base/date_edit.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
}

TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("dateText"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 40);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("dateCalendar"));
    m_button->setText(QStringLiteral("▾"));
    m_button->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_button);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // textChanged also fires when code sets the text, which is why the rewrites below block the
    // editor's signals.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { textEdited(); });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { editingFinished(); });
    connect(m_button, &QToolButton::clicked, this, [this] { showCalendar(); });
}

QDate TDateEdit::ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    // The first format that fits wins: "2024/3/5" fails the first three and matches yyyy/M/d. An
    // impossible day such as "2024-02-30" fits none and gives a null date.
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

// Gives the stored date, not the characters in the editor.
QString TDateEdit::text() const { return m_date.isNull() ? QString() : m_date.toString(DateFormat); }

void TDateEdit::setDateSilently(const QDate& date, bool rewriteText)
{
    m_date = date.isValid() ? date : QDate();
    // Typing passes false, so "2024/03/05" is left as typed, with the caret undisturbed, until the
    // editor is left.
    if (rewriteText) {
        const QSignalBlocker block(m_edit);
        m_edit->setText(text());
    }
    m_edit->setStyleSheet(QString());
}

void TDateEdit::setDate(const QDate& date)
{
    const QDate old = m_date;
    setDateSilently(date, true);
    if (old != m_date)
        Q_EMIT dateChanged(m_date);
}

void TDateEdit::textEdited()
{
    // a whole date typed counts at once (a shorter form when the editor is
    // left); an emptied editor is empty at once
    const QString t = m_edit->text().trimmed();
    QDate d;
    // Just the full-width forms count here, because "2024-1-1" may still become "2024-1-15"; it
    // stays red until the editor is left.
    for (const char* f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyyMMdd"})
        if (!d.isValid())
            d = QDate::fromString(t, QLatin1String(f));
    // For an empty text d is still null, so the same branch stores the empty value.
    if (t.isEmpty() || d.isValid()) {
        const QDate old = m_date;
        setDateSilently(d, false);
        if (old != m_date)
            Q_EMIT dateChanged(m_date);
    } else {
        m_edit->setStyleSheet(QStringLiteral("color: red;"));
    }
}

// With 2024-03-05 stored, "2024-1-1" becomes 2024-01-01 and "2024-13" returns to 2024-03-05. An
// emptied editor stays empty, since textEdited has already made m_date null.
void TDateEdit::editingFinished()
{
    // a text that is no date falls back to the last date
    setDate(ParseDate(m_edit->text()).isValid() ? ParseDate(m_edit->text()) : m_date);
    const QSignalBlocker block(m_edit);
    m_edit->setText(text());
    m_edit->setStyleSheet(QString());
}

void TDateEdit::showCalendar()
{
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("datePopup"));
    popup->setFrameShape(QFrame::Box);
    auto* lay = new QVBoxLayout(popup);
    lay->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(popup);
    m_calendar->setObjectName(QStringLiteral("dateCalendarWidget"));
    // An empty field opens on today's month, but m_date stays null until a day is chosen.
    const QDate shown = m_date.isNull() ? QDate::currentDate() : m_date;
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    lay->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, popup, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    // If a click is followed by activated for the same day, the second setDate finds no change and
    // emits nothing.
    connect(m_calendar, &QCalendarWidget::activated, popup, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    // The calendar is deleted with its popup, so the pointer must not outlive it.
    connect(popup, &QObject::destroyed, this, [this] { m_calendar = nullptr; });
    popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        at.setX(std::min(at.x(), avail.right() - popup->width()));
        // With the screen's bottom at 1079, a popup 200 high starting at 950 would reach 1150, so
        // it goes above the field instead. The size is known because adjustSize ran first.
        if (at.y() + popup->height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
    popup->move(at);
    popup->show();
    m_calendar->setFocus();
}
