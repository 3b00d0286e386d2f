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

bool GbkCodecAvailable()
{
    return QStringDecoder("GB18030").isValid() && QStringEncoder("GB18030").isValid();
}
