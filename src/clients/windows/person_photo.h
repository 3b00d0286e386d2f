#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TFieldBinding;

// A person's stored photo on a page of a window's tabs. No list reads the
// photo: it is read for the shown person only, and only while its page is
// the current one.
class TPersonPhoto : public QObject
{
    Q_OBJECT
public:
    // Makes the picture ("cxImage1") on `page` of `pages`; the caller lays it out.
    TPersonPhoto(QTabWidget* pages, QWidget* page, QObject* parent = nullptr);

    QLabel* Label() const { return m_label; }
    // The person's row ID (null: nobody).
    void SetPerson(const QVariant& id);
    // Reads the shown person's photo again (it may have been changed).
    void Reload();

private:
    void show();
    QTabWidget* m_pages = nullptr;
    QWidget* m_page = nullptr;
    QLabel* m_label = nullptr;
    QVariant m_id;
    bool m_read = true;   // the photo of m_id is shown
};

// The photo of a person entry dialog: the path field with its "..." button
// and the dialog's picture field. A chosen file shows at once; while no file
// is chosen the stored photo shows. The record writer stores the file.
class TPhotoPicker : public QObject
{
    Q_OBJECT
public:
    TPhotoPicker(QLineEdit* path, QPushButton* button, TFieldBinding* fields, const QString& column, QWidget* dialog);

    // The photo the person has (shown while no file is chosen).
    void SetStored(const QByteArray& bytes);
    // The chosen file (typed or picked) passes the program's picture check;
    // a refusal was shown.
    bool CheckChosen() const;
    // Neither a stored photo nor a chosen file: the next entry brings its own.
    void Forget();

private:
    void show();
    QLineEdit* m_path;
    TFieldBinding* m_fields;
    QString m_column;
    QByteArray m_stored;
};
