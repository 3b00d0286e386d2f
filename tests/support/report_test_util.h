#pragma once
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtTest/QtTest>

// The text of a PDF through pdftotext (poppler-utils), in NFKC form: the
// embedded CJK fonts map some ideographs to their look-alike Kangxi radicals
// (人 as U+2F08) in the text layer.
inline QString PdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        qWarning("pdftotext not found: install poppler-utils");
        return QStringLiteral("<pdftotext missing>");
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

#define REQUIRE_PDFTOTEXT()                                                                                            \
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())                                        \
        QFAIL("pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");

#include <QRegularExpression>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// Every text cell of a workbook (shared and inline strings).
inline QStringList XlsxStrings(const QString& file)
{
    QStringList out;
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    static const QRegularExpression t(QStringLiteral("<t(?: [^>]*)?>([^<]*)</t>"));
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (!name.startsWith(QLatin1String("xl/sharedStrings")) && !name.startsWith(QLatin1String("xl/worksheets/")))
            continue;
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString xml = QString::fromUtf8(f.readAll());
        for (auto it = t.globalMatch(xml); it.hasNext();)
            out << it.next().captured(1);
    }
    return out;
}
