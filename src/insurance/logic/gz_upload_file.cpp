/*
 * Turns the send list into the GBK bytes of a text file and words the closing message and default
 * file name. WriteGZUploadFile builds the lines from the small formatting helpers, and
 * GZUploadMessage reads the counts it returns. Check ok() first: a refusal leaves bytes empty, but
 * written may already be above zero.
 */
#include "insurance/logic/gz_upload_file.h"

#include "foundation/text_codec.h"

namespace {

QString padded(const QString& text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char('0')) + text;
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The ASCII bounds matter: QChar::isDigit would also accept digits of other scripts, such as
    // full-width ones.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Field 1: the value as a number when it is at most 999999, else as stored.
QString clientCode(const QString& stored)
{
    QString digits = stored.trimmed();
    // "0012345" becomes "12345" and "000" becomes "0"; "01234567" still has seven digits
    // afterwards, so it is returned as stored.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() > 6 ? stored : digits;
}

// "000000.00": at least six integer digits, two decimals.
QString baseText(const Decimal& basic)
{
    const Decimal value = basic.isValid() ? basic : Decimal::fromInt(0);
    QString text = value.toString(2);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int point = int(text.indexOf(QLatin1Char('.')));
    // 1234.5 arrives as "1234.50" with the point at 4, so two zeros make "001234.50". The sign is
    // off by now and goes back in front of the zeros.
    if (point < 6)
        text.prepend(QString(6 - point, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace

GZUploadResult WriteGZUploadFile(const std::vector<GZUploadRow>& rows)
{
    GZUploadResult out;
    if (!GbkCodecAvailable()) {
        out.error = QStringLiteral("系统缺少GBK字符集，无法形成上报文件");
        return out;
    }
    QByteArray bytes;
    int row = 0;
    for (const GZUploadRow& r : rows) {
        // Counted before rows are passed over, so a refusal gives the position in the list as
        // passed in.
        ++row;
        // Tested before the personal number, so a "减少" row without one does not raise
        // withoutNumber.
        if (r.state == QStringLiteral("减少"))
            continue;
        if (r.prsCode.trimmed().isEmpty()) {
            ++out.withoutNumber;
            continue;
        }
        if (!allDigits(r.unitCode.trimmed())) {
            out.error = QStringLiteral("第%1行(%2)的单位编号“%3”不是整数，不能形成上报文件！")
                            .arg(row)
                            .arg(r.prsName, r.unitCode);
            return out;
        }
        const QString line = clientCode(r.unitCode) + r.sendMonth + padded(r.prsCode, 8) + padded(r.corpCode, 8) +
                             baseText(r.basic) + QStringLiteral("\r\n");
        bytes += ToGbk(line);
        ++out.written;
    }
    out.bytes = bytes;
    return out;
}

QString GZUploadMessage(const GZUploadResult& result)
{
    if (result.withoutNumber == 0)
        return QStringLiteral("成功形成上报文件共%1人").arg(result.written);
    return QStringLiteral("成功形成上报文件共%1人,另外%2个人不存在个人编号，没有体现在上报文件中！")
        .arg(result.written)
        .arg(result.withoutNumber);
}

QString GZUploadFileName(const QString& unitCode)
{
    QString name = unitCode.trimmed();
    // The dot is replaced too, which leaves ".txt" as the one extension: "12/3.4" gives
    // "GZ12_3_4.txt".
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|.").contains(c))
            c = QLatin1Char('_');
    return QStringLiteral("GZ") + name + QStringLiteral(".txt");
}
