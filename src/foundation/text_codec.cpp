#include "foundation/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToGbk(const QString& text)
{
    QStringEncoder enc("GB18030");
    if (!enc.isValid())
        return text.toUtf8();
    return enc.encode(text);
}

QString FromGbk(const QByteArray& bytes)
{
    QStringDecoder dec("GB18030");
    if (!dec.isValid())
        return QString::fromUtf8(bytes);
    return dec.decode(bytes);
}

namespace {
// Windows code page 936, the ANSI code page the agencies' programs write.
constexpr const char* kCodePage936 = "windows-936";
}  // namespace

bool DecodeGbk(const QByteArray& bytes, QString* text)
{
    // stateless: a character cut off at the end is an error, not held back
    QStringDecoder dec(kCodePage936, QStringDecoder::Flag::Stateless);
    if (!dec.isValid())
        return false;
    *text = dec.decode(bytes);
    return !dec.hasError();
}

bool GbkCodecAvailable()
{
    return QStringDecoder("GB18030").isValid() && QStringEncoder("GB18030").isValid() &&
           QStringDecoder(kCodePage936).isValid();
}

bool GbkReadsBack(const QString& text, const QByteArray& written)
{
    QStringEncoder enc("GBK");
    QStringDecoder dec("GBK");
    if (!enc.isValid() || !dec.isValid())
        return false;
    const QByteArray gbk = enc.encode(text);
    if (enc.hasError() || gbk != written)
        return false;
    const QString back = dec.decode(gbk);
    return !dec.hasError() && back == text;
}
