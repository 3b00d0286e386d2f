#include "insurance/logic/fixed_recv_file.h"

#include "foundation/dialect.h"
#include "foundation/text_codec.h"

namespace {

const QString kAreaCode = QStringLiteral("130101");

// A field of a layout: 1-based first column and length.
struct Field {
    int from;
    int length;
    const char* name;
};

class RecordReader
{
public:
    RecordReader(QByteArrayView record, int number, const WholeNumberRule& rule)
        : m_record(record), m_number(number), m_rule(rule)
    {
    }
    // The first number field that is no number: it stops the reading.
    const QString& error() const { return m_error; }
    // The first text field that cannot be taken, among the fields the
    // batch takes from the file's first record (its account code and
    // month) and among all: whether it counts depends on the record's place.
    const QString& batchFieldError() const { return m_batchTextError; }
    const QString& textError() const { return m_textError; }

    // A text field, decoded leniently whatever it holds; bytes that are no
    // GBK text are noted for the record. `batch`: the first record gives
    // the batch this field.
    QString text(const Field& f, bool batch = false)
    {
        QString out;
        if (!DecodeGbk(bytes(f).toByteArray(), &out))
            noteText(f, QStringLiteral("含有不是GBK编码的字节"), batch);
        return out;
    }

    // The pay month (a field of the batch): yyyyMM with a real month.
    QString month(const Field& f)
    {
        QString out;
        if (!DecodeGbk(bytes(f).toByteArray(), &out))
            noteText(f, QStringLiteral("含有不是GBK编码的字节"), true);
        else if (!IsMonthStr(out))
            noteText(f, QStringLiteral("不是有效的年月(yyyyMM)"), true);
        return out;
    }

    Decimal amount(const Field& f)
    {
        const QByteArrayView b = bytes(f);
        // Blanks before and after the number; a sign, digits and one point.
        qsizetype i = 0, end = b.size();
        while (i < end && b[i] == ' ')
            ++i;
        while (end > i && b[end - 1] == ' ')
            --end;
        const QByteArrayView core = b.sliced(i, end - i);
        bool digit = false, point = false, good = !core.isEmpty();
        for (qsizetype k = 0; good && k < core.size(); ++k) {
            const char c = core[k];
            if (c >= '0' && c <= '9')
                digit = true;
            else if (c == '.' && !point)
                point = true;
            else if (!(k == 0 && (c == '-' || c == '+')))
                good = false;
        }
        const Decimal d = good && digit ? Decimal::fromString(QString::fromLatin1(core)) : Decimal();
        if (!d.isValid()) {
            fail(f);
            return Decimal();
        }
        return d.rounded(4);
    }

    int whole(const Field& f)
    {
        const QByteArrayView b = bytes(f);
        if (!m_rule(b)) {
            fail(f);
            return 0;
        }
        bool ok = false;
        const int v = QString::fromLatin1(b).trimmed().toInt(&ok);
        if (!ok)
            fail(f);
        return v;
    }

private:
    QByteArrayView bytes(const Field& f) const { return m_record.sliced(f.from - 1, f.length); }

    QString message(const Field& f, const QString& what) const
    {
        // The bytes as read, decoded leniently for the message only.
        const QString shown = FromGbk(bytes(f).toByteArray());
        return QStringLiteral("第%1条记录的%2(第%3-%4列)“%5”%6")
            .arg(m_number)
            .arg(QString::fromUtf8(f.name))
            .arg(f.from)
            .arg(f.from + f.length - 1)
            .arg(shown, what);
    }

    void fail(const Field& f)
    {
        if (m_error.isEmpty())
            m_error = message(f, QStringLiteral("不是数字"));
    }

    void noteText(const Field& f, const QString& what, bool batch)
    {
        if (m_textError.isEmpty())
            m_textError = message(f, what);
        if (batch && m_batchTextError.isEmpty())
            m_batchTextError = message(f, what);
    }

    QByteArrayView m_record;
    int m_number;
    const WholeNumberRule& m_rule;
    QString m_error, m_textError, m_batchTextError;
};

bool parse83(RecordReader& r, TRecvData& d)
{
    d.unitInsureCode = r.text({1, 8, "单位编号"}, true);
    d.payMonth = r.month({9, 6, "缴费年月"});
    d.prsInsureCode = r.text({15, 8, "个人编号"});
    d.empCode = r.text({23, 8, "职工编号"});
    d.prsName = r.text({31, 8, "姓名"}).trimmed();
    d.wageTotal = r.amount({39, 9, "工资总额"});
    d.basePay = r.amount({48, 9, "核定缴费"});
    d.unitPay = r.amount({57, 9, "单位缴费"});
    d.prsPay = r.amount({66, 9, "个人缴费"});
    d.unitJoin = r.amount({75, 9, "单位划入"});
    d.flag = 1;
    d.monthCount = 1;
    return r.error().isEmpty();
}

bool parse94(RecordReader& r, TRecvData& d)
{
    d.unitInsureCode = QStringLiteral("00") + r.text({1, 6, "单位编号"}, true);
    d.payMonth = r.month({7, 6, "缴费年月"});
    d.prsInsureCode = r.text({13, 8, "个人编号"});
    d.empCode = r.text({21, 8, "职工编号"});
    d.prsName = r.text({29, 8, "姓名"}).trimmed();
    d.wageTotal = r.amount({37, 9, "工资总额"});
    d.basePay = r.amount({46, 9, "核定缴费"});
    d.monthCount = r.whole({55, 2, "月数"});
    d.unitPay = r.amount({66, 9, "单位缴费"});
    d.prsPay = r.amount({75, 9, "个人缴费"});
    d.unitJoin = r.amount({84, 9, "单位划入"});
    d.flag = r.whole({93, 1, "标志"});
    return r.error().isEmpty();
}

bool parse93(RecordReader& r, TRecvData& d)
{
    r.whole({1, 6, "序号"});
    d.unitInsureCode = QStringLiteral("00") + r.text({7, 8, "单位编号"}, true);
    d.prsInsureCode = r.text({15, 8, "个人编号"});
    d.empCode = r.text({23, 8, "职工编号"});
    d.prsName = r.text({31, 8, "姓名"}).trimmed();
    d.payMonth = r.month({39, 6, "缴费年月"});
    d.monthCount = r.whole({45, 2, "月数"});
    d.flag = r.whole({48, 1, "标志"});
    d.wageTotal = r.amount({49, 9, "工资总额"});
    d.basePay = r.amount({58, 9, "核定缴费"});
    d.unitPay = r.amount({67, 9, "单位缴费"});
    d.prsPay = r.amount({76, 9, "个人缴费"});
    d.unitJoin = r.amount({85, 9, "单位划入"});
    return r.error().isEmpty();
}

}  // namespace

std::vector<QByteArrayView> SplitRecvRecords(QByteArrayView all)
{
    std::vector<QByteArrayView> out;
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = all.indexOf('\r', pos);
        const bool hasCr = end >= 0;
        if (!hasCr)
            end = all.size();
        out.push_back(all.sliced(pos, end - pos));
        // After a CR the next byte is skipped, whatever it is.
        pos = hasCr ? std::min(all.size(), end + 2) : end;
    }
    return out;
}

bool DigitsOnly(QByteArrayView field)
{
    if (field.isEmpty())
        return false;
    for (const char c : field)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool DigitsAfterBlanks(QByteArrayView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    return DigitsOnly(field.sliced(i));
}

FixedRecvResult ParseFixedRecvFile(const QByteArray& bytes, const WholeNumberRule& wholeRule)
{
    FixedRecvResult out;
    if (!GbkCodecAvailable()) {
        out.problem = FixedRecvResult::Problem::Codec;
        out.error = QStringLiteral("系统缺少GBK字符集，无法读取文件");
        return out;
    }
    bool anyKnown = false;
    // The text fields are judged where the receipt uses them: of the first
    // record its account code and month (the batch's), of the records
    // between the first and the last every text field (they are stored), of
    // the last none. A record's place is known once a later one is read.
    struct TextErrors {
        QString batch, any;
    };
    std::vector<TextErrors> textErrors;
    const auto textRefusal = [&](bool lastRead) {
        const size_t n = textErrors.size();
        for (size_t i = 0; i < n; ++i) {
            const QString& e = i == 0 ? textErrors[i].batch : (lastRead && i + 1 == n) ? QString() : textErrors[i].any;
            if (!e.isEmpty())
                return e;
        }
        return QString();
    };
    const auto refuse = [&](const QString& error) {
        out.records.clear();
        out.problem = FixedRecvResult::Problem::Format;
        out.error = error;
        return out;
    };
    for (const QByteArrayView record : SplitRecvRecords(bytes)) {
        ++out.recordCount;
        const qsizetype len = record.size();
        if (len != 83 && len != 94 && len != 93)
            continue;
        anyKnown = true;
        RecordReader reader(record, out.recordCount, wholeRule);
        TRecvData d;
        const bool good = len == 83 ? parse83(reader, d) : len == 94 ? parse94(reader, d) : parse93(reader, d);
        if (!good) {
            // the records read before this one are no last record
            const QString earlier = textRefusal(false);
            return refuse(earlier.isEmpty() ? reader.error() : earlier);
        }
        textErrors.push_back({reader.batchFieldError(), reader.textError()});
        d.areaCode = kAreaCode;
        out.records.push_back(std::move(d));
    }
    if (const QString error = textRefusal(true); !error.isEmpty())
        return refuse(error);
    if (out.recordCount == 0) {
        out.problem = FixedRecvResult::Problem::Empty;
        out.error = QStringLiteral("接收数据为空！");
    } else if (!anyKnown) {
        out.problem = FixedRecvResult::Problem::NoKnownLength;
        out.error = QStringLiteral("文件中没有长度为83、94或93字节的记录，无法识别！");
    }
    return out;
}
