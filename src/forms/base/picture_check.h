#pragma once
#include <QByteArray>
#include <QString>

class QWidget;

// The one check of every picture and photo file the program stores
// (licences, company pictures, card photos, person photos): run on a chosen
// file before its bytes reach a writer. The bytes are stored unchanged; the
// check only refuses what the program could not show.

// Files larger than this are refused (a guard of the database's size).
inline constexpr qint64 kMaxPictureFileBytes = qint64(20) * 1024 * 1024;

// Why the file is refused ("所选文件太大（最大20MB），不能保存！", "所选文件不是有效
// 的图片，不能保存！"), or empty when it is a picture the program can show;
// *bytes then holds the file's bytes.
QString PictureFileProblem(const QString& path, QByteArray* bytes = nullptr);
// The same check of bytes already read.
QString PictureBytesProblem(const QByteArray& bytes);

// Runs the check on a chosen file: a refusal is shown under "提示" and gives
// false; otherwise *bytes gets the file's bytes.
bool AcceptPictureFile(const QString& path, QByteArray* bytes);
