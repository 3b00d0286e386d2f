/*
 * Shows a person's photo in two places. The viewer reads the stored picture late: a new person,
 * Reload or a tab change ends in show(), which reads once, and only with the photo page in front.
 * The entry dialog's picker writes the chosen file's bytes, or the stored ones without a file,
 * into the bound field whenever the path text changes.
 */
#include "clients/windows/person_photo.h"

#include "clients/logic/person_details.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/picture_check.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

using namespace prsdetails;

TPersonPhoto::TPersonPhoto(QTabWidget* pages, QWidget* page, QObject* parent)
    : QObject(parent), m_pages(pages), m_page(page)
{
    m_label = NewNamed<QLabel>(QStringLiteral("cxImage1"), page);
    m_label->setMinimumSize(90, 110);
    m_label->setFrameShape(QFrame::Box);
    m_label->setAlignment(Qt::AlignCenter);
    connect(pages, &QTabWidget::currentChanged, this, [this] { show(); });
}

void TPersonPhoto::SetPerson(const QVariant& id)
{
    // The same person again keeps the picture already read, while a new one wipes it at once. For
    // a null ID m_read becomes true, which keeps show() from reading.
    if (id != m_id || id.isNull()) {
        m_id = id;
        m_label->clear();
        m_read = id.isNull();
    }
    show();
}

void TPersonPhoto::Reload()
{
    m_label->clear();
    m_read = m_id.isNull();
    show();
}

void TPersonPhoto::show()
{
    if (m_read || m_pages->currentWidget() != m_page)
        return;
    // Set before reading, so that a missing or undecodable photo is not read again at each tab
    // change.
    m_read = true;
    QPixmap pm;
    const QByteArray bytes = ReadPersonPhoto(m_id);
    if (!bytes.isEmpty() && pm.loadFromData(bytes))
        m_label->setPixmap(pm.scaled(m_label->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_label->clear();
}

TPhotoPicker::TPhotoPicker(QLineEdit* path, QPushButton* button, TFieldBinding* fields, const QString& column,
                           QWidget* dialog)
    : QObject(dialog), m_path(path), m_fields(fields), m_column(column)
{
    connect(button, &QPushButton::clicked, this, [this, dialog] {
        const QString file = PromptOpenFileName(dialog, QStringLiteral("IPEG Image File(*.JPG)|*.JPG|所有文件(*.*)|*.*"));
        // a file the program could not show is refused before it is taken
        if (!file.isEmpty() && AcceptPictureFile(file, nullptr))
            m_path->setText(file);
    });
    connect(path, &QLineEdit::textChanged, this, [this] { show(); });
}

void TPhotoPicker::SetStored(const QByteArray& bytes)
{
    m_stored = bytes;
    show();
}

bool TPhotoPicker::CheckChosen() const
{
    const QString file = m_path->text().trimmed();
    return file.isEmpty() || AcceptPictureFile(file, nullptr);
}

void TPhotoPicker::Forget()
{
    m_stored.clear();
    m_path->clear();
    // Needed when the path was already empty: clear() then sends no textChanged, and the field
    // would keep the old photo.
    show();
}

void TPhotoPicker::show()
{
    const QString file = m_path->text().trimmed();
    QByteArray bytes = m_stored;
    if (!file.isEmpty()) {
        QFile f(file);
        // An unreadable or oversized file gives an empty picture, not the stored one.
        bytes = f.open(QIODevice::ReadOnly) && f.size() <= kMaxPictureFileBytes ? f.readAll() : QByteArray();
    }
    m_fields->SetValue(m_column, bytes);
}
