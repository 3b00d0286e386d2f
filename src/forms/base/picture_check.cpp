/*
 * Judges a picture by decoding it in full. The byte check does the decoding, the file check reads
 * the file and passes its bytes there, and AcceptPictureFile adds the message box. An empty string
 * means no problem at each level, and the caller's buffer is written only after the check has
 * passed.
 */
#include "forms/base/picture_check.h"

#include "foundation/message_box.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace picture_check {

QString tooLargeText() { return QStringLiteral("所选文件太大（最大20MB），不能保存！"); }
QString notPictureText() { return QStringLiteral("所选文件不是有效的图片，不能保存！"); }

}  // namespace picture_check

QString PictureBytesProblem(const QByteArray& bytes)
{
    if (bytes.size() > kMaxPictureFileBytes)
        return picture_check::tooLargeText();
    if (bytes.isEmpty())
        return picture_check::notPictureText();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The content alone decides the format, so a JPEG named .png is still accepted.
    reader.setDecideFormatFromContent(true);
    QImage image;
    // a file that stops part way or carries a wrong picture leaves the
    // reader with an error or an empty picture
    if (!reader.read(&image) || image.isNull())
        return picture_check::notPictureText();
    return QString();
}

QString PictureFileProblem(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > kMaxPictureFileBytes)
        return picture_check::tooLargeText();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return picture_check::notPictureText();
    // Reads at most one byte past the limit (20971521), so a file that grew after the size test is
    // refused as too large instead of being cut off at the limit.
    const QByteArray read = f.read(kMaxPictureFileBytes + 1);
    if (const QString problem = PictureBytesProblem(read); !problem.isEmpty())
        return problem;
    if (bytes)
        *bytes = read;
    return QString();
}

bool AcceptPictureFile(const QString& path, QByteArray* bytes)
{
    const QString problem = PictureFileProblem(path, bytes);
    if (problem.isEmpty())
        return true;
    MsgBox(problem, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return false;
}
