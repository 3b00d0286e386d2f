/*
 * Turns the bytes of a received GBK file into rows of exactly 17 text fields. Records are cut by
 * the splitter shared with the fixed-width format, and each one after the header is decoded, split
 * at "|" and brought to full length. A problem is reported through the result, which then holds no
 * rows.
 */
#include "insurance/logic/pipe_recv_file.h"

#include "foundation/text_codec.h"
#include "insurance/logic/fixed_recv_file.h"

namespace piperecv {

const QStringList& Captions()
{
    static const QStringList captions{
        QStringLiteral("中心代码"), QStringLiteral("个人编码"), QStringLiteral("单位编码"),   QStringLiteral("身份证号"),
        QStringLiteral("IC卡号"),   QStringLiteral("工号"),     QStringLiteral("姓名"),       QStringLiteral("性别"),
        QStringLiteral("出生"),     QStringLiteral("人员类别"), QStringLiteral("财政拨款"),   QStringLiteral("职工属地"),
        QStringLiteral("地址"),     QStringLiteral("参加工作日期"), QStringLiteral("退休日期"), QStringLiteral("缴费基数"),
        QStringLiteral("公务员")};
    return captions;
}

Result ParsePipeRecvFile(const QByteArray& bytes)
{
    Result out;
    if (!GbkCodecAvailable()) {
        out.problem = Result::Problem::Codec;
        out.error = QStringLiteral("系统缺少GBK字符集，无法读取文件");
        return out;
    }
    const std::vector<QByteArrayView> records = SplitRecvRecords(bytes);
    out.rows.reserve(records.size());
    // The record is decoded before it is split: a GBK character's second
    // byte may be the code of "|".
    for (size_t i = 1; i < records.size(); ++i) {
        QString text;
        if (!DecodeGbk(records[i].toByteArray(), &text)) {
            // One undecodable record discards the rows already read, so a caller never gets part
            // of a file.
            out.rows.clear();
            out.problem = Result::Problem::Format;
            out.error = QStringLiteral("第%1条记录含有不是GBK编码的字节“%2”")
                            .arg(i)
                            .arg(FromGbk(records[i].toByteArray()));
            return out;
        }
        QStringList fields = text.split(QLatin1Char('|'));
        // Cut first, then padded, so that the fixed indexes used below exist in every row.
        if (fields.size() > kFieldCount)
            fields.erase(fields.begin() + kFieldCount, fields.end());
        while (fields.size() < kFieldCount)
            fields << QString();
        // Field numbers count from 1; field 9 given as 1980/05/01 becomes 1980-05-01.
        for (const int n : {9, 14, 15})
            fields[n - 1].replace(QLatin1Char('/'), QLatin1Char('-'));
        out.rows.push_back({std::move(fields)});
    }
    if (out.rows.empty()) {
        out.problem = Result::Problem::Empty;
        out.error = QStringLiteral("接收数据为空！");
    }
    return out;
}

}  // namespace piperecv
