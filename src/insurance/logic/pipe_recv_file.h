#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The city medical agency's person file: GBK text whose records are split
// as in the fixed-width file (a CR ends a record and the byte after it is
// skipped). The first record is a header; every further record, an empty
// one included, is one person row of 17 fields separated by "|".
namespace piperecv {

inline constexpr int kFieldCount = 17;

// The 1-based field numbers the receipt uses.
enum Field : int {
    CentreCode = 1,
    PrsInsureCode = 2,
    UnitInsureCode = 3,
    PrsCode = 4,
    EmpCode = 6,
    PrsName = 7,
    Birthday = 9,
    BasePay = 16,
};

// The list's captions of the 17 fields, in order.
const QStringList& Captions();

struct Row {
    QStringList fields;   // always kFieldCount items
    QString field(int number) const { return fields.value(number - 1); }
};

struct Result {
    enum class Problem { None, Empty, Codec, Format };
    std::vector<Row> rows;   // in file order; empty when `error` is set
    Problem problem = Problem::None;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads the whole file: a missing field is empty, anything after the 17th
// field is ignored, and "/" becomes "-" in fields 9, 14 and 15. A file of
// no person row (empty, or the header alone) gives "接收数据为空！"; without
// the GBK codec nothing is read.
Result ParsePipeRecvFile(const QByteArray& bytes);

}  // namespace piperecv
