#pragma once
// Whole files and the entries of a zip package, for the tests that damage
// spreadsheets on purpose. Header only: the tests that use it link QuaZip.
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace zipparts {

inline QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Parts = QList<QPair<QString, QByteArray>>;

inline Parts unzip(const QString& file)
{
    Parts parts;
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip))
        return parts;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        f.open(QIODevice::ReadOnly);
        parts.append({zip.getCurrentFileName(), f.readAll()});
    }
    return parts;
}

inline bool zipTo(const QString& file, const Parts& parts)
{
    QFile::remove(file);
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        f.write(data);
        f.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

}   // namespace zipparts
