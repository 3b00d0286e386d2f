/*
 * Builds the whole file in memory as byte strings and writes it in one go. WriteTextXls turns the
 * texts into a sheet and a shared string table, puts the workbook globals in front, and hands the
 * result to compoundFile, which adds the header, the allocation table and the directory. The small
 * helpers append little-endian numbers and framed records, so the order of calls is the byte order
 * in the file.
 */
#pragma once
// .xls files for the benchmarks: BIFF8 records and a version 4 compound file
// around them, written directly (the program itself writes only .xlsx).
#include <QHash>
#include <QString>
#include <QStringList>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench::biff {

inline void put16(std::string& s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, quint32 v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
// The length field has 16 bits, so data must stay below 65,536 bytes; BIFF8 itself allows 8,224.
inline void record(std::string& s, unsigned type, const std::string& data)
{
    put16(s, type);
    put16(s, unsigned(data.size()));
    s += data;
}
// The length counts UTF-16 units, not bytes, in one byte or two; flag 1 marks 16-bit characters.
// "Sheet1" with a short length takes 1 + 1 + 12 = 14 bytes.
inline std::string unicode(const QString& t, bool shortLength)
{
    std::string s;
    if (shortLength)
        s += char(t.size());
    else
        put16(s, unsigned(t.size()));
    s += char(1);
    for (QChar c : t)
        put16(s, c.unicode());
    return s;
}
inline std::string cellHead(int r, int c, int xf)
{
    std::string s;
    put16(s, unsigned(r));
    put16(s, unsigned(c));
    put16(s, unsigned(xf));
    return s;
}
// A version 4 compound file (4,096-byte sectors) with one stream "Workbook".
inline std::string compoundFile(std::string stream)
{
    constexpr quint32 S = 4096, Free = 0xFFFFFFFF, End = 0xFFFFFFFE, FatSect = 0xFFFFFFFD;
    // A stream under the 4,096-byte cutoff given in the header would be looked for in a mini
    // stream, which is not written, so a short one is padded.
    if (stream.size() < S)
        stream.resize(S, '\0');
    const quint32 n = quint32((stream.size() + S - 1) / S);
    // The table must cover its own sectors, the stream and one directory sector, at 1,024 entries
    // a sector. With n = 1023, one sector falls short of 1 + 1023 + 1 = 1025, so fat becomes 2.
    quint32 fat = 1;
    while (fat * 1024 < fat + n + 1)
        ++fat;
    std::string out;
    out += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    put16(out, 0x003E);
    put16(out, 0x0004);
    put16(out, 0xFFFE);
    put16(out, 12);
    put16(out, 6);
    out.append(6, '\0');
    put32(out, 1);          // directory sectors
    put32(out, fat);        // FAT sectors
    put32(out, fat + n);    // first directory sector
    put32(out, 0);
    put32(out, 4096);
    put32(out, End);
    put32(out, 0);
    put32(out, End);
    put32(out, 0);
    for (quint32 i = 0; i < 109; ++i)
        put32(out, i < fat ? i : Free);
    out.resize(S, '\0');
    // Sectors run FAT, stream, directory. A 5,000-byte stream has n = 2 and fat = 1, giving the
    // entries FatSect, 2, End, End: sector 1 leads to 2, and the directory is sector 3.
    std::string table;
    for (quint32 i = 0; i < fat; ++i)
        put32(table, FatSect);
    for (quint32 i = 0; i < n; ++i)
        put32(table, i + 1 < n ? fat + i + 1 : End);
    put32(table, End);
    while (table.size() < size_t(fat) * S)
        put32(table, Free);
    out += table;
    out += stream;
    out.resize(size_t(S) * (1 + fat + n), '\0');
    // An entry is 128 bytes, so 32 fill the directory sector. The name length is in bytes with the
    // closing zero: 18 for "Workbook", 0 for an unused entry.
    auto entry = [](const QString& name, int type, quint32 child, quint32 start, quint64 size) {
        std::string e;
        for (QChar c : name)
            put16(e, c.unicode());
        if (!name.isEmpty())
            put16(e, 0);
        const unsigned len = unsigned(e.size());
        e.resize(64, '\0');
        put16(e, len);
        e += char(type);
        e += char(1);
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(36, '\0');
        put32(e, start);
        put32(e, quint32(size));
        put32(e, quint32(size >> 32));
        return e;
    };
    std::string dir = entry(QStringLiteral("Root Entry"), 5, 1, End, 0)
                      + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, fat, stream.size());
    while (dir.size() < S)
        dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    return out + dir;
}
// A workbook of one sheet of texts: `text(row, col)` for rows 0..rows-1 and
// columns 0..cols-1 (an empty text leaves the cell out), the texts as shared
// strings. A BIFF8 sheet holds at most 65,536 rows.
inline bool WriteTextXls(const QString& fileName, int rows, int cols, const std::function<QString(int, int)>& text)
{
    auto bof = [](unsigned dt) {
        std::string d;
        put16(d, 0x0600);
        put16(d, dt);
        put16(d, 0x0DBB);
        put16(d, 0x07CC);
        put32(d, 0x000100C1);
        put32(d, 0x00000406);
        return d;
    };
    QHash<QString, quint32> index;
    std::vector<QString> sst;
    std::string sheet;
    record(sheet, 0x0809, bof(0x0010));
    quint32 total = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QString t = text(r, c);
            if (t.isEmpty())
                continue;
            // A repeated text reuses its index: a, b, a stores 0, 1, 0, with total 3 and two
            // strings.
            auto it = index.find(t);
            if (it == index.end()) {
                it = index.insert(t, quint32(sst.size()));
                sst.push_back(t);
            }
            ++total;
            std::string d = cellHead(r, c, 15);
            put32(d, *it);
            record(sheet, 0x00FD, d);
        }
    record(sheet, 0x000A, {});

    std::string glob;
    record(glob, 0x0809, bof(0x0005));
    // The cells refer to format 15, so records 0 to 15 must exist.
    for (int i = 0; i < 16; ++i) {
        std::string d;
        put16(d, 0);
        put16(d, 0);
        d.append(16, '\0');
        record(glob, 0x00E0, d);
    }
    // SST with CONTINUE records every 8,000 bytes (strings are not split here)
    std::string sstRec, part;
    put32(part, total);
    put32(part, quint32(sst.size()));
    bool first = true;
    for (const QString& t : sst) {
        const std::string u = unicode(t, false);
        if (part.size() + u.size() > 8000) {
            record(sstRec, first ? 0x00FC : 0x003C, part);
            first = false;
            part.clear();
        }
        part += u;
    }
    record(sstRec, first ? 0x00FC : 0x003C, part);
    std::string bound, d;
    put32(d, 0);
    d += char(0);
    d += char(0);
    d += unicode(QStringLiteral("Sheet1"), true);
    record(bound, 0x0085, d);
    std::string eof;
    record(eof, 0x000A, {});
    // The sheet's position in the stream is known only now. It overwrites the four zero bytes
    // after the 4-byte record header, which leaves all sizes unchanged.
    const quint32 offset = quint32(glob.size() + bound.size() + sstRec.size() + eof.size());
    for (int b = 0; b < 4; ++b)
        bound[4 + size_t(b)] = char((offset >> (8 * b)) & 0xFF);
    const std::string file = compoundFile(glob + bound + sstRec + eof + sheet);
    std::ofstream out(fileName.toStdString(), std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    return bool(out);
}

}  // namespace bench::biff
