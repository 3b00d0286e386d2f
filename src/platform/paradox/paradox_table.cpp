/*
 * Opens, creates, reads and appends to Paradox tables through pxlib, carrying values as QVariant
 * and text values as GBK bytes. Open first has CheckFile go through the header, the field list and
 * the block chain, and hands pxlib only a file that passed; Create makes a new table without an
 * index. Both end by moving the handle into m_doc and filling m_fields, whose order is pxlib's
 * field order and which ReadRecord, Check and Append index by position. Failures return false with
 * a message in *error, taken from pxlib's callback where it gave one.
 */
#include "platform/paradox/paradox_table.h"

#include "foundation/text_codec.h"

#include <QDate>
#include <QDir>
#include <QFile>

// pxlib's header declares C functions without saying so
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>

namespace paradox {

namespace paradox_table {

// Paradox dates count days with the first of January of year 1 as day 1.
constexpr long kDayOffset = 1721425;

// Takes the serial day number down to Paradox's count: 1 January 2000 is serial day 2451545, so it
// is stored as 730120.
long toParadoxDate(const QDate& d) { return PX_GregorianToSdn(d.year(), d.month(), d.day()) - kDayOffset; }

QDate fromParadoxDate(long value)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(value + kDayOffset, &y, &m, &d);
    return QDate(y, m, d);
}

// A type outside this list becomes Other: ReadRecord returns its fields as empty, and Check
// refuses a value for them.
Field::Type typeOf(char t)
{
    switch (t) {
    case pxfAlpha: return Field::Alpha;
    case pxfDate: return Field::Date;
    case pxfShort: return Field::Short;
    case pxfLong: return Field::Long;
    case pxfNumber: return Field::Number;
    case pxfCurrency: return Field::Currency;
    case pxfLogical: return Field::Logical;
    default: return Field::Other;
    }
}

// Other has no counterpart and falls back to pxfAlpha. In Append this does no harm to the type,
// since a cell of such a field can only be null.
char rawType(Field::Type t)
{
    switch (t) {
    case Field::Alpha: return pxfAlpha;
    case Field::Date: return pxfDate;
    case Field::Short: return pxfShort;
    case Field::Long: return pxfLong;
    case Field::Number: return pxfNumber;
    case Field::Currency: return pxfCurrency;
    case Field::Logical: return pxfLogical;
    case Field::Other: break;
    }
    return pxfAlpha;
}

// Only Alpha takes the caller's width; the other types have a fixed stored size. The sizes must
// agree with fieldWidthFits, or Open would refuse a table made by Create.
int rawWidth(const Field& f)
{
    switch (f.type) {
    case Field::Alpha: return f.width;
    case Field::Short: return 2;
    case Field::Logical: return 1;
    case Field::Date:
    case Field::Long: return 4;
    default: return 8;
    }
}

// Text is trimmed first, so " 12.5 " gives 12.5, while blank text fails. *out is written on
// failure as well, so the result decides whether it counts.
bool numberOf(const QVariant& v, double* out)
{
    bool ok = false;
    if (v.typeId() == QMetaType::QString)
        *out = v.toString().trimmed().toDouble(&ok);
    else
        *out = v.toDouble(&ok);
    return ok;
}

// A bool is taken first because its text form is "true" or "false", which the text test refuses.
// Otherwise only 1 and 0 pass, as text or as a number that prints so; on failure *out is left
// alone.
bool logicalOf(const QVariant& v, bool* out)
{
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool();
        return true;
    }
    const QString t = v.toString().trimmed();
    if (t == QLatin1String("1") || t == QLatin1String("0")) {
        *out = t == QLatin1String("1");
        return true;
    }
    return false;
}

// The header's layout: numbers little-endian at fixed offsets.
struct HeaderView {
    // A reference, so the view sees bytes appended to the array later, which CheckFile relies on,
    // and the array must outlive the view. Offsets are not checked here; the caller makes sure
    // enough bytes were read.
    const QByteArray& b;
    int u8(int at) const { return static_cast<unsigned char>(b.at(at)); }
    // The low byte comes first: 34 12 reads as 0x1234. u32 widens to qint64 before shifting, so
    // 0xFF00FF00 stays positive and can be compared with the constant in CheckFile.
    int u16(int at) const { return u8(at) | (u8(at + 1) << 8); }
    qint64 u32(int at) const { return qint64(u16(at)) | (qint64(u16(at + 2)) << 16); }
};

constexpr int kMinHeader = 0x78;       // the fixed part of a header, the field list follows
constexpr int kBlockHeader = 6;        // next block, previous block, offset of the last record

// The width a field of the type must have: exact, or a range.
bool fieldWidthFits(int type, int width)
{
    switch (type) {
    case pxfAlpha:
    case pxfBytes: return width >= 1 && width <= 255;
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc: return width == 4;
    case pxfShort: return width == 2;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp: return width == 8;
    case pxfLogical: return width == 1;
    case pxfBCD: return width == 17;
    // a blob's record part: a leader of the text and ten bytes of reference
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic: return width >= 10 && width <= 250;
    default: return false;
    }
}

// Returns false so that a failed check can report and leave in one statement; error must not be
// null.
bool damaged(QString* error, const QString& file, const QString& why)
{
    *error = QStringLiteral("表文件%1已损坏（%2）").arg(QDir::toNativeSeparators(file), why);
    return false;
}

}  // namespace paradox_table

// The order of the checks matters, since each one vouches for numbers the later ones use as sizes,
// offsets or divisors. spareBlocks may be null and is written only on success, with the number of
// blocks outside the chain.
bool Table::CheckFile(const QString& file, QString* error, int* spareBlocks)
{
    using paradox_table::damaged;
    using paradox_table::kBlockHeader;
    using paradox_table::kMinHeader;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开表文件%1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    const qint64 size = f.size();
    QByteArray head = f.read(kMinHeader);
    if (head.size() < kMinHeader)
        return damaged(error, file, QStringLiteral("文件短于表头"));
    const paradox_table::HeaderView h{head};
    const int recordSize = h.u16(0x00);
    const int headerSize = h.u16(0x02);
    const int fileType = h.u8(0x04);
    const int blockKb = h.u8(0x05);
    const qint64 numRecords = h.u32(0x06);
    const int fileBlocks = h.u16(0x0C);
    const int firstBlock = h.u16(0x0E);
    const int lastBlock = h.u16(0x10);
    const int numFields = h.u16(0x21);
    const int keyFields = h.u16(0x23);
    const int version = h.u8(0x39);
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        return damaged(error, file, QStringLiteral("不是数据表"));
    if (version < 3 || version > 12)
        return damaged(error, file, QStringLiteral("版本号%1未知").arg(version));
    // an encrypted table's blocks cannot be checked (nor written without its password)
    // (the first key word reads 0xFF00FF00 in a table without one)
    const qint64 key1 = h.u32(0x25);
    if ((key1 != 0 && key1 != 0xFF00FF00LL) || (version >= 5 && h.u32(0x5C) != 0))
        return damaged(error, file, QStringLiteral("表已加密"));
    if (blockKb != 1 && blockKb != 2 && blockKb != 3 && blockKb != 4 && blockKb != 8 && blockKb != 16 && blockKb != 32)
        return damaged(error, file, QStringLiteral("块大小未知"));
    const int blockSize = blockKb * 1024;
    // The lower bound keeps the length of the second read from going negative.
    if (headerSize < kMinHeader || headerSize > size)
        return damaged(error, file, QStringLiteral("表头长度不符"));
    if (numFields < 1 || keyFields > numFields)
        return damaged(error, file, QStringLiteral("字段数不符"));
    // Extends the same array that h refers to, so h can now read the field list beyond the fixed
    // part.
    head += f.read(headerSize - kMinHeader);
    if (head.size() < headerSize)
        return damaged(error, file, QStringLiteral("文件短于表头"));
    // the field list: type and width of each field
    const int fieldList = version >= 5 ? 0x78 : 0x58;
    // then a pointer to the table's name and one per field, the table's
    // name and the fields' names, each ended by a zero byte
    const int tableName = fieldList + 2 * numFields + 4 + 4 * numFields;
    // The names start after a table name slot of 261 or 79 bytes. With version 7 and three fields,
    // the list is at 120, the table name at 120 + 6 + 4 + 12 = 142 and the first field name at
    // 221.
    int names = tableName + (version >= 12 ? 261 : 79);
    if (names > headerSize)
        return damaged(error, file, QStringLiteral("字段表超出表头"));
    int sum = 0;
    for (int i = 0; i < numFields; ++i) {
        const int type = h.u8(fieldList + 2 * i);
        const int width = h.u8(fieldList + 2 * i + 1);
        if (!paradox_table::fieldWidthFits(type, width))
            return damaged(error, file, QStringLiteral("第%1个字段的类型或长度不符").arg(i + 1));
        sum += width;
        const int end = head.indexOf('\0', names);
        // A name must end inside the header and must not be empty. A name of two letters at 221
        // ends at 223, so the next one starts at 224.
        if (end < 0 || end >= headerSize || end == names)
            return damaged(error, file, QStringLiteral("字段名超出表头"));
        names = end + 1;
    }
    // With at least one field and no width below 1, a match here also proves that recordSize is
    // not zero, which the division in the block walk needs.
    if (sum != recordSize)
        return damaged(error, file, QStringLiteral("记录长度与字段不符"));
    // The block's own header takes 6 bytes, so a 4 KB block leaves 4090 for records.
    if (recordSize > blockSize - kBlockHeader)
        return damaged(error, file, QStringLiteral("记录长于数据块"));
    if (size < qint64(headerSize) + qint64(fileBlocks) * blockSize)
        return damaged(error, file, QStringLiteral("文件短于其数据块"));
    // the chain of data blocks, from the first to the last
    if (firstBlock == 0) {
        // Without a first block the header must claim no last block and no records, and then every
        // block of the file is spare.
        if (lastBlock != 0 || numRecords != 0)
            return damaged(error, file, QStringLiteral("数据块链不符"));
        if (spareBlocks)
            *spareBlocks = fileBlocks;
        return true;
    }
    // Block numbers start at 1, so one extra entry lets them serve as the index directly.
    std::vector<bool> seen(size_t(fileBlocks) + 1, false);
    qint64 records = 0;
    int chained = 0;
    int block = firstBlock;
    int previous = 0;
    while (block != 0) {
        if (block > fileBlocks)
            return damaged(error, file, QStringLiteral("块号%1超出文件").arg(block));
        // This also ends the walk when the links form a circle: it takes at most fileBlocks
        // rounds.
        if (seen[size_t(block)])
            return damaged(error, file, QStringLiteral("数据块%1重复出现在块链中").arg(block));
        seen[size_t(block)] = true;
        // Block 1 lies directly behind the header. With a 2048-byte header and 4 KB blocks, block
        // 3 starts at 2048 + 2 * 4096 = 10240.
        if (!f.seek(qint64(headerSize) + qint64(block - 1) * blockSize))
            return damaged(error, file, QStringLiteral("块号%1超出文件").arg(block));
        const QByteArray raw = f.read(kBlockHeader);
        if (raw.size() < kBlockHeader)
            return damaged(error, file, QStringLiteral("块号%1超出文件").arg(block));
        const paradox_table::HeaderView b{raw};
        const int next = b.u16(0);
        // the chain is linked both ways: the library walks it back as well
        if (b.u16(2) != previous)
            return damaged(error, file, QStringLiteral("数据块%1的前一块不符").arg(block));
        // Read as signed because an empty block holds a negative offset. With records of 50 bytes,
        // -50 means none and 100 means three, while 120 is refused since 170 is not a multiple of
        // 50.
        const int lastOffset = qint16(b.u16(4));
        // the offset of the block's last record; one record less than none for an empty block
        if (lastOffset < -recordSize || (lastOffset + recordSize) % recordSize != 0 ||
            lastOffset + recordSize > blockSize - kBlockHeader)
            return damaged(error, file, QStringLiteral("数据块%1的记录数不符").arg(block));
        records += (lastOffset + recordSize) / recordSize;
        ++chained;
        previous = block;
        block = next;
    }
    // the library itself leaves the header's last block at the file's last
    // block when the file holds spare blocks past the chain
    if (lastBlock < 1 || lastBlock > fileBlocks)
        return damaged(error, file, QStringLiteral("数据块链不符"));
    // The header's count must equal the sum over the chain, because RecordCount and the range
    // check in ReadRecord go by the library's count.
    if (records != numRecords)
        return damaged(error, file, QStringLiteral("记录数与数据块不符"));
    if (spareBlocks)
        *spareBlocks = fileBlocks - chained;
    return true;
}

// Owns one pxlib handle and keeps the last message pxlib reported. The handle stores the address
// of this object for its callback, so a Doc must stay where it was made; it is therefore held by
// pointer and handed over by moving the pointer.
struct Table::Doc {
    pxdoc_t* px = nullptr;
    QString lastError;

    static void onError(pxdoc_t*, int, const char* msg, void* data)
    {
        static_cast<Doc*>(data)->lastError = QString::fromLocal8Bit(msg);
    }
    bool make()
    {
        px = PX_new3(&Doc::onError, nullptr, nullptr, nullptr, this);
        return px != nullptr;
    }
    ~Doc()
    {
        // make may have failed or never run, so px can be null. The file is closed before the
        // handle is deleted.
        if (px) {
            PX_close(px);
            PX_delete(px);
        }
    }
};

// Constructor and destructor are defined here because deleting m_doc needs the complete Doc, which
// only this file has.
Table::Table() = default;
Table::~Table() = default;

// Compares the names without regard to case, so kb01 with db also finds KB01.DB on a file system
// that tells them apart. Without a match or a folder the result is empty; of several matches the
// first listed wins.
QString Table::FindFile(const QString& folder, const QString& name, const QString& extension)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    const QString wanted = name + QLatin1Char('.') + extension;
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

bool Table::IsOpen() const { return m_doc != nullptr; }

void Table::Close()
{
    // Dropping the Doc closes the file through its destructor; with no table open this does
    // nothing.
    m_doc.reset();
    m_fields.clear();
}

// Keeps pxlib's order, so a position in m_fields is also pxlib's field number. Needs m_doc to be
// set already.
void Table::readFields()
{
    m_fields.clear();
    const int n = PX_get_num_fields(m_doc->px);
    for (int i = 0; i < n; ++i) {
        const pxfield_t* f = PX_get_field(m_doc->px, i);
        Field field;
        field.name = QString::fromLatin1(f->px_fname);
        field.type = paradox_table::typeOf(f->px_ftype);
        field.width = f->px_flen;
        m_fields.push_back(field);
    }
}

// The table open before is closed first, so after a failure none is open. The new Doc stays local
// until pxlib has opened the file, and an early return frees it.
bool Table::Open(const QString& file, QString* error)
{
    Close();
    auto doc = std::make_unique<Doc>();
    if (!QFile::exists(file)) {
        *error = QStringLiteral("表文件%1不存在").arg(file);
        return false;
    }
    if (!CheckFile(file, error))
        return false;
    if (!doc->make() || PX_open_file(doc->px, QFile::encodeName(file).constData()) < 0) {
        *error = doc->lastError.isEmpty() ? QStringLiteral("无法打开表文件%1").arg(file) : doc->lastError;
        return false;
    }
    m_doc = std::move(doc);
    readFields();
    return true;
}

// On success the new table stays open and is ready for Append. Like Open, it closes the former
// table even when it then fails.
bool Table::Create(const QString& file, const std::vector<Field>& fields, QString* error)
{
    Close();
    auto doc = std::make_unique<Doc>();
    if (!doc->make()) {
        *error = QStringLiteral("无法建立表文件%1").arg(file);
        return false;
    }
    // the table takes the field list over and frees it with the table
    auto* raw = static_cast<pxfield_t*>(doc->px->malloc(doc->px, sizeof(pxfield_t) * fields.size(), "fields"));
    for (size_t i = 0; i < fields.size(); ++i) {
        const QByteArray name = fields[i].name.toLatin1();
        raw[i].px_fname = PX_strdup(doc->px, name.constData());
        raw[i].px_ftype = paradox_table::rawType(fields[i].type);
        raw[i].px_flen = paradox_table::rawWidth(fields[i]);
        raw[i].px_fdc = 0;
    }
    if (PX_create_file(doc->px, raw, int(fields.size()), QFile::encodeName(file).constData(), pxfFileTypNonIndexDB) < 0) {
        *error = doc->lastError.isEmpty() ? QStringLiteral("无法建立表文件%1").arg(file) : doc->lastError;
        return false;
    }
    m_doc = std::move(doc);
    // Read back from the library rather than copied from the argument, so m_fields holds the
    // stored widths: a Long field has 4 whatever width the caller gave.
    readFields();
    return true;
}

int Table::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A closed table counts 0 records.
int Table::RecordCount() const { return m_doc ? PX_get_num_records(m_doc->px) : 0; }

int Table::KeyFieldCount() const { return m_doc ? m_doc->px->px_head->px_primarykeyfields : 0; }

// Records count from 0, while the message shows the number from 1. On success values holds one
// entry per field, in the order of m_fields, and an empty field is an invalid QVariant.
bool Table::ReadRecord(int record, std::vector<QVariant>* values, QString* error)
{
    values->clear();
    if (!m_doc || record < 0 || record >= RecordCount()) {
        *error = QStringLiteral("记录%1不存在").arg(record + 1);
        return false;
    }
    pxdoc_t* px = m_doc->px;
    pxval_t** rec = PX_retrieve_record(px, record);
    if (!rec) {
        *error = m_doc->lastError;
        return false;
    }
    // a field whose bytes are all zero is empty (pxlib reads an empty number as 0)
    QByteArray raw(PX_get_recordsize(px), '\0');
    // If the raw bytes can't be had, no field is judged empty by them and pxlib's own null flag
    // decides alone.
    const bool haveRaw = PX_get_record(px, record, raw.data()) != nullptr;
    int offset = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        pxval_t* v = rec[i];
        const int width = PX_get_field(px, int(i))->px_flen;
        bool empty = haveRaw && offset + width <= raw.size();
        for (int b = offset; empty && b < offset + width; ++b)
            empty = raw.at(b) == '\0';
        // Advanced for every field, empty or not, because the fields lie one behind the other in
        // the record.
        offset += width;
        QVariant out;
        if (v && !v->isnull && !empty) {
            switch (m_fields[i].type) {
            case Field::Alpha:
                out = FromGbk(QByteArray(v->value.str.val, v->value.str.len));
                break;
            case Field::Date:
                // an empty date reads as day 0
                if (v->value.lval > 0)
                    out = paradox_table::fromParadoxDate(v->value.lval);
                break;
            case Field::Short:
            // Short and Long both come out as qlonglong, so callers meet one integer type.
            case Field::Long: out = qlonglong(v->value.lval); break;
            case Field::Number:
            case Field::Currency: out = v->value.dval; break;
            case Field::Logical: out = v->value.lval != 0; break;
            case Field::Other: break;
            }
        }
        // The values were allocated by pxlib and are released here, empty ones included: first the
        // text, then the value, and the array after the loop. The text has been decoded into out
        // by now.
        if (v) {
            if (v->type == pxfAlpha && v->value.str.val)
                px->free(px, v->value.str.val);
            px->free(px, v);
        }
        values->push_back(out);
    }
    px->free(px, rec);
    return true;
}

// Tells whether a value can be stored in the field and, if not, why; a null value fits every type.
// The field number is not checked and must come from FieldIndex or the field list.
Misfit Table::Check(int field, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return Misfit::None;
    const Field& f = m_fields[size_t(field)];
    double number = 0;
    bool flag = false;
    switch (f.type) {
    case Field::Alpha: {
        if (value.typeId() != QMetaType::QString)
            return Misfit::Type;
        const QString text = value.toString();
        const QByteArray bytes = ToGbk(text);
        // The width counts GBK bytes, not characters: 中文 has two characters but needs a width of
        // 4. Text that does not survive the conversion is reported as Gbk before its length is
        // looked at.
        if (!GbkReadsBack(text, bytes))
            return Misfit::Gbk;
        return bytes.size() > f.width ? Misfit::Width : Misfit::None;
    }
    case Field::Date:
        // Only a QDate passes; a date given as text is refused.
        return value.typeId() == QMetaType::QDate && value.toDate().isValid() ? Misfit::None : Misfit::Type;
    case Field::Short:
    case Field::Long: {
        // Text such as "12" is accepted, but 12.5 is refused as a wrong type because it differs
        // from its whole part.
        if (!paradox_table::numberOf(value, &number) || number != double(qlonglong(number)))
            return Misfit::Type;
        // The range is the same on both sides, so a Short field takes -32767 and refuses -32768.
        const double limit = f.type == Field::Short ? 32767.0 : 2147483647.0;
        return number > limit || number < -limit ? Misfit::Width : Misfit::None;
    }
    case Field::Number:
    case Field::Currency: return paradox_table::numberOf(value, &number) ? Misfit::None : Misfit::Type;
    case Field::Logical: return paradox_table::logicalOf(value, &flag) ? Misfit::None : Misfit::Type;
    case Field::Other: break;
    }
    return Misfit::Type;
}

// Values go by field position: missing ones at the end are stored as null and surplus ones are
// ignored. Each value is checked before the insert, so a misfit writes nothing.
bool Table::Append(const std::vector<QVariant>& values, QString* error)
{
    if (!m_doc) {
        *error = QStringLiteral("表未打开");
        return false;
    }
    const size_t n = m_fields.size();
    std::vector<pxval_t> cells(n);
    std::vector<pxval_t*> ptrs(n);
    // Holds the GBK bytes until the insert, as the cells only point into them. The vectors get
    // their full size up front, so no pointer moves while the loop fills them.
    std::vector<QByteArray> texts(n);
    for (size_t i = 0; i < n; ++i) {
        pxval_t& c = cells[i];
        std::memset(&c, 0, sizeof(c));
        ptrs[i] = &c;
        const Field& f = m_fields[i];
        c.type = paradox_table::rawType(f.type);
        const QVariant v = i < values.size() ? values[i] : QVariant();
        if (!v.isValid() || v.isNull()) {
            c.isnull = 1;
            continue;
        }
        // Since Check has passed, the conversions below cannot fail and their results are not
        // looked at.
        if (Check(int(i), v) != Misfit::None) {
            *error = QStringLiteral("字段%1的值不符合表的定义").arg(f.name);
            return false;
        }
        double number = 0;
        bool flag = false;
        switch (f.type) {
        case Field::Alpha:
            texts[i] = ToGbk(v.toString());
            c.value.str.val = texts[i].data();
            c.value.str.len = int(texts[i].size());
            break;
        case Field::Date: c.value.lval = paradox_table::toParadoxDate(v.toDate()); break;
        case Field::Short:
        case Field::Long:
            paradox_table::numberOf(v, &number);
            c.value.lval = long(number);
            break;
        case Field::Number:
        case Field::Currency:
            paradox_table::numberOf(v, &number);
            c.value.dval = number;
            break;
        case Field::Logical:
            paradox_table::logicalOf(v, &flag);
            c.value.lval = flag ? 1 : 0;
            break;
        case Field::Other: c.isnull = 1; break;
        }
    }
    // Cleared so that a message from an earlier call is not reported as the reason for this one.
    m_doc->lastError.clear();
    if (PX_insert_record(m_doc->px, ptrs.data()) < 0) {
        *error = m_doc->lastError.isEmpty() ? QStringLiteral("追加记录失败") : m_doc->lastError;
        return false;
    }
    return true;
}

}  // namespace paradox
