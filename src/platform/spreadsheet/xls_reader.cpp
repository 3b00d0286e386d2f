// .xls workbooks: the BIFF records of the workbook stream, read by us. The
// compound file around BIFF5/7 and BIFF8 streams is opened through libgsf
// (ole2_file.cpp); BIFF2-4 files are the bare record stream. What is read:
// every sheet's number, text, boolean and error cells, and the cached result
// of each formula; dates by the cell's number format in the 1900 or 1904
// system. Chart, macro and module sheets, embedded charts and drawing objects
// are skipped. Encrypted files are refused.
#include "platform/spreadsheet/read_meter.h"
#include "platform/spreadsheet/ole2_file.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <cstring>
#include <optional>

namespace sheets {

namespace {

// ---- records ----------------------------------------------------------------------

enum : quint16 {
    // The ids alone do not give the version: 0x0006 is the formula record of BIFF2 and again of
    // BIFF5 and BIFF8, with a different layout. cellRecord therefore looks at m_biff before it
    // reads the fields of a formula.
    rFormula2 = 0x0006, rFormula3 = 0x0206, rFormula4 = 0x0406,
    rEof = 0x000A, rFormat2 = 0x001E, rFormat = 0x041E, rDateMode = 0x0022, rFilePass = 0x002F,
    rContinue = 0x003C, rWindow1 = 0x003D, rCodePage = 0x0042, rXf2 = 0x0043, rXf3 = 0x0243, rXf4 = 0x0443,
    rXf = 0x00E0, rBoundSheet = 0x0085, rMulRk = 0x00BD, rRString = 0x00D6, rSst = 0x00FC, rLabelSst = 0x00FD,
    rInteger2 = 0x0002, rNumber2 = 0x0003, rLabel2 = 0x0004, rBoolErr2 = 0x0005, rString2 = 0x0007,
    rNumber = 0x0203, rLabel = 0x0204, rBoolErr = 0x0205, rString = 0x0207, rRk = 0x027E,
    // For BIFF2-4 the id of the BOF record settles the version; 0x0809 is shared by BIFF5/7 and
    // BIFF8, so read() has to look at the version field inside it.
    rBof2 = 0x0009, rBof3 = 0x0209, rBof4 = 0x0409, rBof = 0x0809,
};

bool isBof(quint16 t)
{
    return t == rBof2 || t == rBof3 || t == rBof4 || t == rBof;
}

// A view into the stream's bytes that owns nothing; it is valid only while the Bytes it points
// into lives and is not resized.
struct Span {
    const quint8* data;
    quint32 size;
};

struct Record {
    quint16 type = 0;
    std::vector<Span> parts;   // the record and the CONTINUE records after it
    // data() and size() cover the first part only and need parts to be non-empty. A caller that
    // wants the CONTINUE bytes as well goes through Fields.
    const quint8* data() const { return parts[0].data; }
    quint32 size() const { return parts[0].size; }
};

// Walks the records of a stream from an offset.
class RecordStream
{
public:
    // Keeps a reference to the stream, which must outlive the walker. The offset may lie past the
    // end: next() and nextPlain() then simply return false.
    RecordStream(const detail::Bytes& s, size_t from) : m_s(s), m_pos(from) {}
    bool next(Record& r)
    {
        // A record is a 16-bit type, a 16-bit length and then that many bytes. A header or body
        // that would run past the end of the stream ends the walk, so the parts handed out always
        // lie inside the stream.
        if (m_pos + 4 > m_s.size())
            return false;
        r.type = get16(m_pos);
        const quint32 len = get16(m_pos + 2);
        if (m_pos + 4 + len > m_s.size())
            return false;
        // assign() replaces the parts of the record read before, so one Record can be reused for a
        // whole walk without old CONTINUE parts staying in it.
        r.parts.assign(1, Span{m_s.data() + m_pos + 4, len});
        m_pos += 4 + len;
        while (m_pos + 4 <= m_s.size() && get16(m_pos) == rContinue) {
            const quint32 l = get16(m_pos + 2);
            // A CONTINUE record cut off by the end of the stream is left out, and the record is
            // still returned with the parts it has.
            if (m_pos + 4 + l > m_s.size())
                break;
            r.parts.push_back(Span{m_s.data() + m_pos + 4, l});
            m_pos += 4 + l;
        }
        return true;
    }

    // The next record when no CONTINUE record follows it (nearly every
    // record): its type and bytes, the stream moved past it. False, with the
    // stream where it was, for any other.
    bool nextPlain(quint16& type, const quint8*& data, quint32& size)
    {
        if (m_pos + 4 > m_s.size())
            return false;
        const quint32 len = get16(m_pos + 2);
        const size_t end = m_pos + 4 + len;
        // The check for a following CONTINUE comes before any output is set, so after false the
        // caller can call next() and get the same record with all its parts.
        if (end > m_s.size() || (end + 4 <= m_s.size() && get16(end) == rContinue))
            return false;
        type = get16(m_pos);
        data = m_s.data() + m_pos + 4;
        size = len;
        m_pos = end;
        return true;
    }

    size_t position() const { return m_pos; }

private:
    quint16 get16(size_t at) const { return quint16(m_s[at] | (m_s[at + 1] << 8)); }
    const detail::Bytes& m_s;
    size_t m_pos;
};

// Reads the fields of a record across its CONTINUE parts. Reading past the
// end marks the reader bad and gives zeros.
class Fields
{
public:
    explicit Fields(const Record& r) : m_parts(r.parts.data()), m_count(r.parts.size()) {}

    bool bad() const { return m_bad; }
    // Not const, because it first steps over parts that are used up; a position at the end of one
    // part is not the end of the record while another part with bytes follows.
    bool atEnd()
    {
        settle();
        return m_part >= m_count;
    }
    size_t remaining() const
    {
        size_t n = 0;
        // Only the current part has bytes already used. With parts of 10 and 8 bytes and the
        // position at 4 in the first, this gives 6 + 8 = 14.
        for (size_t i = m_part; i < m_count; ++i)
            n += m_parts[i].size - (i == m_part ? m_pos : 0);
        return n;
    }
    quint8 u8()
    {
        // Settling before each byte lets a number straddle two parts: its low byte may be the last
        // of one part and its high byte the first of the next.
        settle();
        if (m_part >= m_count) {
            m_bad = true;
            return 0;
        }
        return m_parts[m_part].data[m_pos++];
    }
    quint16 u16()
    {
        // The low byte is read in a statement of its own because C++ does not fix the order of two
        // u8() calls within one expression. u32() and f64() are split up for the same reason.
        const quint16 lo = u8();
        return quint16(lo | (u8() << 8));
    }
    quint32 u32()
    {
        const quint32 lo = u16();
        return lo | (quint32(u16()) << 16);
    }
    double f64()
    {
        quint64 bits = u32();
        bits |= quint64(u32()) << 32;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void skip(size_t n)
    {
        // Each pass takes what the current part still holds, so a skip can cross several parts.
        // Running out of parts marks the reader bad instead of moving past the end.
        while (n > 0 && !m_bad) {
            settle();
            if (m_part >= m_count) {
                m_bad = true;
                return;
            }
            const size_t here = std::min<size_t>(n, m_parts[m_part].size - m_pos);
            m_pos += here;
            n -= here;
        }
    }
    // Characters of a BIFF8 string: one or two bytes each; a string that
    // runs on into the next CONTINUE part starts it with a new flags byte.
    QString chars(quint32 count, bool high)
    {
        QString s;
        // No character takes less than one byte, so the bytes left bound the reservation even when
        // the count in the file is far too large.
        s.reserve(int(std::min<size_t>(count, remaining())));
        while (count > 0) {
            // The step to the next part is done here and not by settle(), which would leave the
            // flags byte to be read as text. For example, five one-byte characters with three left
            // in this part: the next part starts with a flags byte, and if its low bit is set the
            // last two characters take two bytes each.
            if (m_part < m_count && m_pos >= m_parts[m_part].size) {
                ++m_part;
                m_pos = 0;
                if (m_part >= m_count)
                    break;
                high = (u8() & 1) != 0;
                continue;
            }
            if (m_part >= m_count)
                break;
            const Span& p = m_parts[m_part];
            if (high) {
                if (m_pos + 2 > p.size) {
                    m_pos = p.size;   // half a character at the end of a part
                    continue;
                }
                s += QChar(ushort(p.data[m_pos] | (p.data[m_pos + 1] << 8)));
                m_pos += 2;
            } else {
                // A one-byte character is the low half of a UTF-16 unit whose high half is zero,
                // so it needs no code page.
                s += QChar(ushort(p.data[m_pos]));
                m_pos += 1;
            }
            --count;
        }
        // The characters read so far are still returned; the bad mark is what tells the caller
        // that the string was cut short.
        if (count > 0)
            m_bad = true;
        return s;
    }
    // The same characters appended to the open text of a pool.
    void appendChars(TextPool& pool, quint32 count, bool high)
    {
        while (count > 0) {
            if (m_part < m_count && m_pos >= m_parts[m_part].size) {
                ++m_part;
                m_pos = 0;
                if (m_part >= m_count)
                    break;
                high = (u8() & 1) != 0;
                continue;
            }
            if (m_part >= m_count)
                break;
            const Span& p = m_parts[m_part];
            // Works in runs, not single characters, but must cross parts exactly as chars() does.
            // With 10 two-byte characters wanted and 7 bytes left, it appends 3, then drops the
            // odd byte, reads the next part's flags byte and goes on with the other 7.
            const size_t room = p.size - m_pos;
            if (high) {
                const size_t n = std::min<size_t>(count, room / 2);
                if (n == 0) {
                    m_pos = p.size;   // half a character at the end of a part
                    continue;
                }
                pool.appendUtf16Le(p.data + m_pos, n);
                m_pos += 2 * n;
                count -= quint32(n);
            } else {
                const size_t n = std::min<size_t>(count, room);
                pool.appendLatin1(p.data + m_pos, n);
                m_pos += n;
                count -= quint32(n);
            }
        }
        if (count > 0)
            m_bad = true;
    }
    // For strings of BIFF2-7, whose continued parts carry no flags byte: u8() steps from part to
    // part by itself. When the data runs out, the result is shorter than asked and the reader is
    // bad.
    QByteArray bytes(quint32 count)
    {
        QByteArray b;
        b.reserve(int(std::min<size_t>(count, remaining())));
        while (count-- > 0 && !m_bad) {
            const quint8 c = u8();
            if (!m_bad)
                b += char(c);
        }
        return b;
    }

private:
    void settle()
    {
        // A loop and not a single step, because a CONTINUE record may have no bytes at all.
        while (m_part < m_count && m_pos >= m_parts[m_part].size) {
            ++m_part;
            m_pos = 0;
        }
    }
    const Span* m_parts;
    size_t m_count;
    size_t m_part = 0, m_pos = 0;
    bool m_bad = false;
};

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return QStringLiteral("#N/A");
    }
}

// Unpacks a number stored in 32 bits. Bit 1 set means a signed integer in the upper 30 bits,
// otherwise those bits are the top of a double whose other bits are zero; bit 0 set means the
// value was multiplied by 100.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        // The cast to a signed type before the shift keeps negative numbers negative: 0xFFFFFFFE
        // gives -1. As an example with both flags, 49383 is 12345 * 4 + 3, so the shift gives
        // 12345 and the division below 123.45.
        v = double(qint32(rk) >> 2);
    } else {
        // The two flag bits are masked off so that they do not end up in the double: 0x3FF00001
        // becomes the bits of 1.0, then 0.01 after the division.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100.0 : v;
}

quint16 le16(const quint8* p)
{
    return quint16(p[0] | (p[1] << 8));
}
quint32 le32(const quint8* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

const char* codePageName(int cp)
{
    switch (cp) {
    case 936: return "GB18030";
    case 950: return "Big5";
    case 932: return "Shift_JIS";
    case 949: return "windows-949";
    case 874: return "windows-874";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 10000:
    case 32768: return "macintosh";
    // A null result makes globalRecord drop the decoder, and decode() then reads the bytes as
    // Latin-1.
    default: return nullptr;
    }
}

// Thrown when the workbook goes over the cell limit. It passes through all of BiffReader and is
// caught in ReadXls, which empties the book and reports the file as too large.
class TooLarge
{};

// ---- the workbook ---------------------------------------------------------------------

class BiffReader
{
public:
    // The stream, book and meter are held by reference and must outlive the reader. One reader
    // reads one workbook: its cell count, formats and shared strings are not reset between calls.
    BiffReader(const detail::Bytes& stream, Workbook& book, detail::ReadMeter& meter)
        : m_s(stream), m_book(book), m_meter(meter), m_texts(std::make_shared<TextPool>()), m_maxCells(readLimits().maxCells)
    {}

    // Empty on success, else the reason.
    QString read();

private:
    struct SheetInfo {
        QString name;
        quint32 offset = 0;
        quint8 type = 0;
    };
    using Cells = std::vector<Worksheet::Slot>;

    void globalRecord(const Record& r);
    void readSheet(size_t offset, Worksheet& ws);
    bool plainCellRecord(quint16 type, const quint8* d, quint32 size, Cells& cells);
    bool cellRecord(const Record& r, Cells& cells);
    void add(Cells& cells, const Worksheet::Slot& slot)
    {
        // The count runs over all sheets together, so the limit applies to the workbook and not to
        // each sheet.
        if (++m_cellCount > m_maxCells) [[unlikely]]
            tooMany();
        cells.push_back(slot);
    }
    [[noreturn]] static void tooMany() { throw TooLarge(); }
    void addNumber(Cells& cells, int row, int col, double v, int xf, int fmt2 = -1);
    void addText(Cells& cells, int row, int col, quint32 text)
    {
        // An empty text makes no cell, so a label without characters leaves its place blank.
        if (!m_texts->isEmptyAt(text))
            add(cells, Worksheet::Slot::ofText(row, col, CellKind::Text, text));
    }
    void addError(Cells& cells, int row, int col, quint8 code);

    QString decode(const QByteArray& bytes) const;
    QString unicodeString(Fields& f, bool shortLength);   // BIFF8
    QString byteString(Fields& f, bool shortLength);      // BIFF2-7
    quint32 unicodeText(Fields& f, bool shortLength);     // BIFF8, into the pool
    quint32 cellText(Fields& f, bool shortLength)
    {
        return m_biff == 8 ? unicodeText(f, shortLength) : m_texts->add(byteString(f, shortLength));
    }
    FormatClass formatOf(int fmt) const;
    FormatClass xfClass(int xf);

    const detail::Bytes& m_s;
    Workbook& m_book;
    detail::ReadMeter& m_meter;   // the bytes of the stream walked
    int m_biff = 8;
    bool m_encrypted = false;
    bool m_date1904 = false;
    int m_codePage = 1252;
    // Mutable because decode() is const but has to reset the converter's state.
    mutable std::optional<QStringDecoder> m_decoder;
    size_t m_walkBudget = 0;   // bytes the sheets may walk (against offsets that overlap)
    int m_activeTab = 0;
    std::vector<SheetInfo> m_sheets;
    std::shared_ptr<TextPool> m_texts;   // every text of the workbook, the shared strings first
    // Cells refer to shared strings by position, so empty ones keep their entry here; leaving them
    // out would shift every later index.
    std::vector<quint32> m_sst;          // shared string -> text in the pool (kEmptyText: none)
    static constexpr quint32 kEmptyText = 0xFFFFFFFF;
    // Error code to its text in the pool, so that a code seen in many cells is stored once.
    QHash<quint8, quint32> m_errorTexts;
    std::vector<int> m_xfFormat;         // XF index -> format index
    std::vector<FormatClass> m_xfClass;  // XF index -> what its format shows (worked out once)
    bool m_xfClassReady = false;
    QHash<int, QString> m_formats;       // format index -> code
    int m_nextFormat = 0;                // BIFF2-4 formats are numbered in order
    qint64 m_cellCount = 0;
    const qint64 m_maxCells;
    // a formula whose text result follows in a STRING record
    int m_pendingRow = -1, m_pendingCol = -1;
};

QString BiffReader::decode(const QByteArray& bytes) const
{
    if (m_decoder && m_decoder->isValid()) {
        // One converter serves all strings; without the reset, a multi-byte character cut off at
        // the end of one string would spoil the start of the next.
        m_decoder->resetState();
        return m_decoder->decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

QString BiffReader::unicodeString(Fields& f, bool shortLength)
{
    // The length counts characters, not bytes; the low bit of the flags says whether each takes
    // one byte or two.
    const quint32 count = shortLength ? f.u8() : f.u16();
    const quint8 flags = f.u8();
    quint32 runs = 0, ext = 0;
    // The two optional sizes stand before the characters, in this order, while the data they
    // measure comes after them. With flags 0x0D and 3 runs, both sizes are read, then two-byte
    // characters, then 12 bytes of runs are skipped and after them the phonetic data.
    if (flags & 0x08)
        runs = f.u16();
    if (flags & 0x04)
        ext = f.u32();
    QString s = f.chars(count, flags & 0x01);
    f.skip(size_t(runs) * 4);   // rich text runs
    f.skip(ext);                // phonetic runs
    return s;
}

quint32 BiffReader::unicodeText(Fields& f, bool shortLength)
{
    const quint32 count = shortLength ? f.u8() : f.u16();
    const quint8 flags = f.u8();
    quint32 runs = 0, ext = 0;
    if (flags & 0x08)
        runs = f.u16();
    if (flags & 0x04)
        ext = f.u32();
    // The characters go straight into the pool's open text, and close() below ends it and gives
    // its number. The skips in between are needed although their data is unused: in the shared
    // string table the next string starts right after them.
    f.appendChars(*m_texts, count, flags & 0x01);
    f.skip(size_t(runs) * 4);   // rich text runs
    f.skip(ext);                // phonetic runs
    return m_texts->close();
}

QString BiffReader::byteString(Fields& f, bool shortLength)
{
    const quint32 count = shortLength ? f.u8() : f.u16();
    return decode(f.bytes(count));
}

FormatClass BiffReader::formatOf(int fmt) const
{
    // A format held in the file wins over a built-in one with the same index.
    const auto it = m_formats.constFind(fmt);
    if (it != m_formats.constEnd())
        return ClassifyFormatCode(*it);
    // BIFF2-4 files carry every format they use; only BIFF5 and later
    // refer to built-in formats they do not hold
    return m_biff >= 5 ? ClassifyBuiltinFormat(fmt) : FormatClass::Number;
}

FormatClass BiffReader::xfClass(int xf)
{
    if (!m_xfClassReady) {
        // formats are read once per XF, not once per cell
        QHash<int, FormatClass> byFormat;
        // The table is built at the first cell that needs it and again after a new FORMAT or XF
        // record. Many XFs share a format, so byFormat has each format index classified once per
        // build.
        m_xfClass.resize(m_xfFormat.size());
        for (size_t i = 0; i < m_xfFormat.size(); ++i) {
            auto it = byFormat.constFind(m_xfFormat[i]);
            if (it == byFormat.constEnd())
                it = byFormat.insert(m_xfFormat[i], formatOf(m_xfFormat[i]));
            m_xfClass[i] = *it;
        }
        m_xfClassReady = true;
    }
    // An XF index outside the table, such as the -1 passed for BIFF2 cells, counts as a plain
    // number format.
    return xf >= 0 && size_t(xf) < m_xfClass.size() ? m_xfClass[size_t(xf)] : FormatClass::Number;
}

void BiffReader::addNumber(Cells& cells, int row, int col, double v, int xf, int fmt2)
{
    // BIFF2 cells name their format themselves and pass it as fmt2; the other versions go through
    // the XF table and leave fmt2 at -1.
    const FormatClass format = fmt2 >= 0 ? formatOf(fmt2) : xfClass(xf);
    add(cells, NumberSlot(row, col, v, format, m_date1904));
}

void BiffReader::addError(Cells& cells, int row, int col, quint8 code)
{
    auto it = m_errorTexts.constFind(code);
    if (it == m_errorTexts.constEnd())
        it = m_errorTexts.insert(code, m_texts->add(errorText(code)));
    add(cells, Worksheet::Slot::ofText(row, col, CellKind::Error, *it));
}

// Handles records that set up state for the cells. For BIFF5 and later, read() calls it up to the
// EOF of the globals; for BIFF2-4, readSheet() passes it each record that cellRecord() does not
// know.
void BiffReader::globalRecord(const Record& r)
{
    Fields f(r);
    switch (r.type) {
    case rFilePass:
        m_encrypted = true;
        break;
    case rCodePage:
        m_codePage = f.u16();
        if (const char* name = codePageName(m_codePage))
            m_decoder.emplace(name);
        else
            m_decoder.reset();
        break;
    case rDateMode:
        m_date1904 = f.u16() != 0;
        break;
    case rWindow1:
        if (r.size() >= 12) {
            f.skip(10);
            m_activeTab = f.u16();
        }
        break;
    case rFormat:
    case rFormat2: {
        int index;
        QString code;
        if (m_biff >= 5) {
            index = f.u16();
            code = m_biff == 8 ? unicodeString(f, false) : byteString(f, true);
        } else {
            if (r.type == rFormat)
                f.skip(2);
            // The index is the record's place in the sequence, so each FORMAT record has to be
            // counted even if its code is of no use.
            index = m_nextFormat++;
            code = byteString(f, true);
        }
        m_formats.insert(index, code);
        // In BIFF2-4 a format may arrive after cells have been read, and classes worked out before
        // it would be stale. The XF cases clear the flag for the same reason.
        m_xfClassReady = false;
        break;
    }
    case rXf:
        f.skip(2);
        m_xfFormat.push_back(f.u16());
        m_xfClassReady = false;
        break;
    case rXf3:
    case rXf4:
        f.skip(1);
        m_xfFormat.push_back(f.u8());
        m_xfClassReady = false;
        break;
    case rBoundSheet: {
        SheetInfo info;
        // The offset counts from the start of the workbook stream, so readSheet() can start there
        // without knowing where the globals ended.
        info.offset = f.u32();
        f.skip(1);
        info.type = f.u8();
        info.name = m_biff == 8 ? unicodeString(f, true) : byteString(f, true);
        m_sheets.push_back(info);
        break;
    }
    case rSst: {
        f.skip(4);
        const quint32 unique = f.u32();
        if (unique > m_maxCells)
            throw TooLarge();
        const size_t bytes = f.remaining();
        // A shared string takes at least 3 bytes, two of length and one of flags. A table that
        // claims 1,000,000 strings in 300 bytes therefore reserves room for 100.
        m_sst.reserve(std::min<size_t>(unique, bytes / 3));
        m_texts->reserve(m_texts->size() + std::min<size_t>(unique, bytes / 3), bytes / 2);
        // atEnd() also steps to the next part, so a string that starts a CONTINUE part is read
        // from its length on; the extra flags byte exists only where a string is split.
        while (m_sst.size() < unique && !f.atEnd() && !f.bad()) {
            const quint32 text = unicodeText(f, false);
            m_sst.push_back(m_texts->isEmptyAt(text) ? kEmptyText : text);
        }
        break;
    }
    default:
        break;
    }
}

// The cell records of one part, read straight from their bytes: nearly
// every cell of a sheet is one of these. False for any other record.
bool BiffReader::plainCellRecord(quint16 type, const quint8* d, quint32 size, Cells& cells)
{
    switch (type) {
    case rNumber:
        // A record too short for its type is left to cellRecord(), whose Fields reader turns bad,
        // and no cell is made from it.
        if (size < 14)
            return false;
        {
            double v;
            std::memcpy(&v, d + 6, sizeof v);
            addNumber(cells, le16(d), le16(d + 2), v, le16(d + 4));
        }
        return true;
    case rRk:
        if (size < 10)
            return false;
        addNumber(cells, le16(d), le16(d + 2), rkValue(le32(d + 6)), le16(d + 4));
        return true;
    case rLabelSst:
        if (size < 10)
            return false;
        // An index outside the shared strings, or one of an empty string, makes no cell, but the
        // record still counts as handled.
        if (const quint32 index = le32(d + 6); index < m_sst.size() && m_sst[index] != kEmptyText)
            add(cells, Worksheet::Slot::ofText(le16(d), le16(d + 2), CellKind::Text, m_sst[index]));
        return true;
    case rMulRk: {
        if (size < 6)
            return false;
        // pairs of (XF, RK) to the last column number at the end
        const int row = le16(d), col = le16(d + 2);
        // The 6 bytes taken off are the row, the first column and the last column. A record of 18
        // bytes holds (18 - 6) / 6 = 2 pairs; the stored last column itself is not used.
        const size_t pairs = (size - 6) / 6;
        for (size_t i = 0; i < pairs && col + int(i) <= Worksheet::kMaxColumn; ++i) {
            const quint8* p = d + 4 + 6 * i;
            addNumber(cells, row, col + int(i), rkValue(le32(p + 2)), le16(p));
        }
        return true;
    }
    default:
        return false;
    }
}

// The careful way through the cell records, for those split over CONTINUE parts, those too short
// and the types plainCellRecord() does not know. False means that the type is no cell record, true
// that it was dealt with, even if no cell came of it.
bool BiffReader::cellRecord(const Record& r, Cells& cells)
{
    Fields f(r);
    const auto rowCol = [&](int* row, int* col) {
        *row = f.u16();
        *col = f.u16();
    };
    int row, col;
    switch (r.type) {
    case rNumber: {
        rowCol(&row, &col);
        const int xf = f.u16();
        const double v = f.f64();
        if (!f.bad())
            addNumber(cells, row, col, v, xf);
        return true;
    }
    case rNumber2:
    case rInteger2: {
        rowCol(&row, &col);
        f.skip(2);
        // BIFF2 cells carry three attribute bytes in place of an XF index; the format number is
        // the low six bits of the second.
        const int fmt = f.u8() & 0x3F;
        const double v = r.type == rNumber2 ? f.f64() : double(f.u16());
        if (!f.bad())
            addNumber(cells, row, col, v, -1, fmt);
        return true;
    }
    case rRk: {
        rowCol(&row, &col);
        const int xf = f.u16();
        const quint32 rk = f.u32();
        if (!f.bad())
            addNumber(cells, row, col, rkValue(rk), xf);
        return true;
    }
    case rMulRk: {
        rowCol(&row, &col);
        // pairs of (XF, RK) to the last column number at the end
        const size_t pairs = r.size() >= 6 ? (r.size() - 6) / 6 : 0;
        for (size_t i = 0; i < pairs && !f.bad() && col + int(i) <= Worksheet::kMaxColumn; ++i) {
            const int xf = f.u16();
            const quint32 rk = f.u32();
            if (!f.bad())
                addNumber(cells, row, col + int(i), rkValue(rk), xf);
        }
        return true;
    }
    case rLabel:
    case rRString: {
        rowCol(&row, &col);
        f.skip(2);
        addText(cells, row, col, cellText(f, false));
        return true;
    }
    case rLabel2: {
        rowCol(&row, &col);
        f.skip(3);
        addText(cells, row, col, m_texts->add(byteString(f, true)));
        return true;
    }
    case rLabelSst: {
        rowCol(&row, &col);
        f.skip(2);
        const quint32 index = f.u32();
        if (!f.bad() && index < m_sst.size() && m_sst[index] != kEmptyText)
            add(cells, Worksheet::Slot::ofText(row, col, CellKind::Text, m_sst[index]));
        return true;
    }
    case rBoolErr:
    case rBoolErr2: {
        rowCol(&row, &col);
        // Either the two-byte XF index or the three attribute bytes of BIFF2.
        f.skip(r.type == rBoolErr ? 2 : 3);
        const quint8 value = f.u8();
        const quint8 isError = f.u8();
        if (f.bad())
            return true;
        if (isError)
            addError(cells, row, col, value);
        else
            add(cells, Worksheet::Slot::ofNumber(row, col, CellKind::Bool, value ? 1 : 0, 0));
        return true;
    }
    case rFormula2:
    case rFormula3:
    case rFormula4: {
        rowCol(&row, &col);
        int xf = -1, fmt = -1;
        if (m_biff == 2) {
            f.skip(2);
            fmt = f.u8() & 0x3F;
        } else {
            xf = f.u16();
        }
        quint8 res[8];
        for (quint8& b : res)
            b = f.u8();
        if (f.bad())
            return true;
        // Cleared for each formula, so that a STRING record cannot fill in an earlier formula
        // whose text never came.
        m_pendingRow = -1;
        // A double with both top bytes 0xFF is not a number, so this pattern cannot clash with a
        // real numeric result. The first byte then gives the kind of result and the third the
        // value of a boolean or error.
        if (res[6] == 0xFF && res[7] == 0xFF) {
            switch (res[0]) {
            case 0:   // the text follows in a STRING record
                m_pendingRow = row;
                m_pendingCol = col;
                return true;
            case 1:
                add(cells, Worksheet::Slot::ofNumber(row, col, CellKind::Bool, res[2] ? 1 : 0, 0));
                return true;
            case 2:
                addError(cells, row, col, res[2]);
                return true;
            default:   // an empty text
                return true;
            }
        }
        double v;
        std::memcpy(&v, res, sizeof v);
        addNumber(cells, row, col, v, xf, fmt);
        return true;
    }
    case rString:
    case rString2: {
        // A STRING record with no formula waiting is passed over. Otherwise its text goes to the
        // cell remembered by the formula, and the wait ends.
        if (m_pendingRow < 0)
            return true;
        const quint32 text = r.type == rString2 ? m_texts->add(byteString(f, true)) : cellText(f, false);
        addText(cells, m_pendingRow, m_pendingCol, text);
        m_pendingRow = -1;
        return true;
    }
    default:
        return false;
    }
}

// The cells a sheet's records can hold, from their headers alone: room for
// them is made once, so the cell table never grows by copying.
size_t countCellRecords(const detail::Bytes& s, size_t pos)
{
    // An upper estimate for the reservation only: cells of nested sub-streams, empty texts and
    // formulas without a result are counted too, though they may add nothing.
    size_t cells = 0;
    int depth = 0;
    while (pos + 4 <= s.size()) {
        const quint16 type = quint16(s[pos] | (s[pos + 1] << 8));
        const size_t len = size_t(s[pos + 2] | (s[pos + 3] << 8));
        pos += 4 + len;
        if (isBof(type)) {
            ++depth;
        } else if (type == rEof) {
            // The sheet's own BOF makes the depth 1, so its EOF brings it to 0 and ends the count,
            // while the EOF of an embedded chart does not.
            if (--depth <= 0)
                break;
        } else if (type == rMulRk) {
            cells += len >= 6 ? (len - 6) / 6 : 0;
        } else {
            switch (type) {
            case rNumber: case rRk: case rLabelSst: case rLabel: case rRString: case rBoolErr:
            case rFormula2: case rFormula3: case rFormula4: case rNumber2: case rInteger2: case rLabel2: case rBoolErr2:
                ++cells;
                break;
            default:
                break;
            }
        }
    }
    return cells;
}

// Reads one sheet from its BOF to the matching EOF. Each record is tried first as a plain one,
// then by cellRecord(), and in BIFF2-4 by globalRecord() at last. If the stream breaks off, the
// cells read so far are kept.
void BiffReader::readSheet(size_t offset, Worksheet& ws)
{
    Cells cells;
    cells.reserve(std::min<size_t>(countCellRecords(m_s, offset), size_t(m_maxCells)));
    RecordStream rs(m_s, offset);
    Record r;
    // An offset that does not lead to a BOF record gives a sheet without cells and not a failure
    // of the whole file.
    if (!rs.next(r) || !isBof(r.type)) {
        ws.assignCells({}, m_texts);
        return;
    }
    // The sheet's own BOF is already read, so depth 0 means the sheet itself and the EOF met there
    // ends it.
    int depth = 0;   // embedded charts and other sub-streams
    // A formula left waiting at the end of the sheet before must not take a text from this one.
    m_pendingRow = -1;
    for (;;) {
        quint16 type = 0;
        const quint8* data = nullptr;
        quint32 size = 0;
        const bool plain = rs.nextPlain(type, data, size);
        size_t walked;
        if (plain) {
            walked = 8 + size;
        } else {
            if (!rs.next(r))
                break;
            type = r.type;
            walked = 4 + r.parts.size() * 4 + r.size();
        }
        // The budget is shared by all sheets. Once it does not cover a record, the sheet ends
        // there with the cells it has.
        if (walked > m_walkBudget)
            break;
        m_walkBudget -= walked;
        m_meter.add(qint64(walked));
        if (isBof(type)) {
            ++depth;
            continue;
        }
        if (type == rEof) {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (plain) {
            if (plainCellRecord(type, data, size, cells))
                continue;
            // The plain record was not taken, so its bytes are wrapped as a one-part Record for
            // cellRecord(); the stream has already moved past it.
            r.type = type;
            r.parts.assign(1, Span{data, size});
        }
        if (!cellRecord(r, cells) && m_biff < 5)
            globalRecord(r);   // BIFF2-4: formats and the date system sit among the cells
    }
    ws.assignCells(std::move(cells), m_texts);
}

// Finds the version from the first BOF record, then takes one of two ways: BIFF2-4 is a single
// sheet read from offset 0, while BIFF5 and later have globals that must be read first, as the
// sheets need their formats, shared strings and offsets.
QString BiffReader::read()
{
    RecordStream rs(m_s, 0);
    Record r;
    if (!rs.next(r) || !isBof(r.type) || r.size() < 4)
        return QStringLiteral("不是有效的Excel文件");
    Fields bof(r);
    const quint16 version = bof.u16();
    const quint16 kind = bof.u16();
    switch (r.type) {
    case rBof2: m_biff = 2; break;
    case rBof3: m_biff = 3; break;
    case rBof4: m_biff = 4; break;
    default: m_biff = version == 0x0600 ? 8 : 5; break;
    }
    m_book.sheets.clear();
    // The code page in force until a CODEPAGE record names another.
    m_decoder.emplace("windows-1252");
    // A stream of 1,000,000 bytes gives 4,000,000 + 1,048,576 bytes for all sheets together.
    m_walkBudget = 4 * m_s.size() + (1 << 20);

    if (m_biff < 5) {
        // a bare worksheet stream: one sheet
        if (kind != 0x0010)
            return QStringLiteral("不支持这种Excel格式（只能读取工作表）");
        Worksheet ws;
        ws.name = QStringLiteral("Sheet1");
        readSheet(0, ws);
        // In a bare stream the FILEPASS record is met among the cells, so the check can only come
        // after the sheet has been walked, and before it is added to the book.
        if (m_encrypted)
            return QStringLiteral("文件有密码保护");
        m_book.sheets.append(std::move(ws));
        m_book.activeIndex = 0;
        return QString();
    }
    if (kind != 0x0005)
        return QStringLiteral("不是有效的Excel文件");

    // workbook globals up to their EOF
    while (rs.next(r) && r.type != rEof) {
        m_meter.at(qint64(rs.position()));
        globalRecord(r);
        // Checked after each record, because what follows a FILEPASS record is encrypted and would
        // be misread.
        if (m_encrypted)
            return QStringLiteral("文件有密码保护");
    }
    int active = 0;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const SheetInfo& info = m_sheets[i];
        if (info.type == 6)   // a macro module is no sheet the clerk sees
            continue;
        // The active tab counts all entries of the file, modules included, so it is turned into a
        // position in the book. With a sheet, a module and a sheet, tab 2 becomes index 1; if the
        // active tab is a module, the first sheet is taken.
        if (int(i) == m_activeTab)
            active = int(m_book.sheets.size());
        Worksheet ws;
        ws.name = info.name;
        // Sheets of another type are still added with their name but without cells, so they keep
        // their place among the tabs.
        if (info.type == 0 || info.type == 1)
            readSheet(info.offset, ws);
        m_book.sheets.append(std::move(ws));
    }
    m_book.activeIndex = active;
    return QString();
}

}  // namespace

// Gets the workbook stream into memory, from a compound file or as the bare file, and hands it to
// BiffReader. Failures come back as false with a message in error, which may be null; the
// exceptions caught below also empty the book.
bool ReadXls(const QString& fileName, Workbook& book, QString* error, const ReadProgress& progress)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法读取文件 %1：%2").arg(fileName, why);
        return false;
    };
    auto tooLarge = [&] {
        if (error)
            *error = TooLargeMessage();
        return false;
    };
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("文件不存在"));
    if (f.size() > readLimits().maxFileBytes)
        return tooLarge();
    // the file mapped (its pages read as they are needed, not copied), else read
    const size_t size = size_t(f.size());
    const char* file = nullptr;
    std::vector<char> copy;
    // An empty file cannot be mapped; it goes on as an empty stream, and read() then reports that
    // it is not a valid workbook.
    if (size > 0) {
        file = reinterpret_cast<const char*>(f.map(0, qint64(size)));
        if (!file) {
            copy.resize(size);
            if (f.read(copy.data(), qint64(size)) != qint64(size))
                return fail(QStringLiteral("无法读取文件"));
            file = copy.data();
        }
    }
    auto release = [&] {
        // An empty copy together with a file pointer means that the file was mapped. The swap with
        // a new vector gives the memory back, which clear() would not do.
        if (copy.empty() && file)
            f.unmap(reinterpret_cast<uchar*>(const_cast<char*>(file)));
        f.close();
        std::vector<char>().swap(copy);
        file = nullptr;
    };

    detail::Bytes stream;
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // The length is given as 8 because the array also holds the zero that ends the literal; the
    // size test keeps memcmp inside a very short file.
    if (size >= 8 && std::memcmp(file, signature, 8) == 0) {
        const auto result = detail::ReadOle2Stream(file, size, {"Workbook", "Book"}, readLimits().maxPartBytes, stream);
        release();   // the stream is all the reader needs
        switch (result) {
        case detail::Ole2Result::Ok:
            break;
        case detail::Ole2Result::TooLarge:
            return tooLarge();
        case detail::Ole2Result::NoStream:
            return fail(QStringLiteral("文件中没有工作簿"));
        case detail::Ole2Result::NotCompound:
            return fail(QStringLiteral("不是有效的Excel文件"));
        }
    } else {
        // The bytes are copied before release(), which makes the file pointer invalid.
        stream.assign(file, file + size);
        release();
    }

    try {
        detail::ReadMeter meter(progress, qint64(stream.size()));
        BiffReader reader(stream, book, meter);
        const QString why = reader.read();
        if (!why.isEmpty())
            return fail(why);
        meter.finish();
    } catch (const detail::ReadCancelled&) {
        book.sheets.clear();
        if (error)
            *error = ReadCancelledMessage();
        return false;
    } catch (const TooLarge&) {
        book.sheets.clear();
        return tooLarge();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported in the same way as a file over the limits.
        book.sheets.clear();
        return tooLarge();
    }
    return true;
}

}  // namespace sheets
