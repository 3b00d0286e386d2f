#pragma once
// Internal helpers shared by the .xlsx reader and writer.
#include <QByteArray>
#include <QString>

class QuaZip;

namespace sheets::detail {

class ReadMeter;

// Reads one part of an open package. Part names are compared without case,
// and an entry written with backslashes ("xl\\workbook.xml") counts as the
// part of that name. A part unpacked beyond the read limit is not read; a
// part whose checksum does not match its content is Corrupt.
enum class PartResult { Ok, Missing, Corrupt, TooLarge };
// A meter counts the bytes unpacked.
PartResult ReadPart(QuaZip& zip, const QString& name, QByteArray& out, ReadMeter* meter = nullptr);
// The part a relationship target names, relative to the folder of the part
// that holds the relationship ("xl/workbook.xml" + "worksheets/sheet1.xml").
QString ResolveTarget(const QString& sourcePart, const QString& target);
// Texts in the sheet XML escape characters that XML cannot hold as "_xHHHH_".
QString DecodeXString(const QString& s);
QString EncodeXString(const QString& s);
// Column letters and row numbers of a reference such as "AB12" (0-based);
// false for anything else.
bool ParseCellRef(const QString& ref, int* row, int* col);
QString CellRef(int row, int col);

}  // namespace sheets::detail
