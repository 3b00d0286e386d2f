#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// A Paradox table (.DB file) as the medical agencies' client software keeps
// its data: read its fields and records, append records. Texts are in the
// Chinese national code page (GBK) as that software writes them; dates are
// Paradox dates (days of the Gregorian calendar). A primary index (.PX) is
// not kept up to date by this layer: callers refuse such tables.
namespace paradox {

struct Field {
    enum Type { Alpha, Date, Short, Long, Number, Currency, Logical, Other };
    QString name;
    Type type = Alpha;
    int width = 0;   // bytes of an Alpha field
};

// Why a value does not fit a field.
enum class Misfit { None, Type, Width, Gbk };

class Table
{
public:
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // The file "<name>.DB" (any letter case) in the folder; empty when none.
    static QString FindFile(const QString& folder, const QString& name, const QString& extension = QStringLiteral("DB"));

    // Opens an existing table for reading and appending; false with the reason.
    // The file's header is checked against the file first (CheckFile): a
    // damaged table is refused before the library reads it.
    bool Open(const QString& file, QString* error);

    // Whether the file holds a sound data table: a header the library can
    // trust (block size, known field types with their sizes, a record size
    // that is the sum of the fields, field names inside the header) and a
    // block chain inside the file, visiting no block twice, whose records
    // add up to the header's count. False with the reason. Blocks outside the
    // chain (spare blocks) are allowed; `spareBlocks` gets their number.
    static bool CheckFile(const QString& file, QString* error, int* spareBlocks = nullptr);
    // Makes a new table without a primary index (fixtures, set-up).
    bool Create(const QString& file, const std::vector<Field>& fields, QString* error);
    void Close();
    bool IsOpen() const;

    const std::vector<Field>& Fields() const { return m_fields; }
    int FieldIndex(const QString& name) const;   // any letter case; -1 when none
    int RecordCount() const;
    // The fields of the table's primary key (0: an unkeyed table).
    int KeyFieldCount() const;

    // One record's values by field: a null field gives an invalid QVariant,
    // Alpha a QString, Date a QDate, Short/Long a qlonglong, Number and
    // Currency a double, Logical a bool.
    bool ReadRecord(int record, std::vector<QVariant>* values, QString* error);

    // Whether a value fits a field: Alpha takes text (GBK, at most the
    // field's width in bytes); Date a QDate; Short, Long, Number and Currency
    // a number or a text that reads as one (Short and Long whole, in range);
    // Logical a bool or "1"/"0". An invalid QVariant (null) fits every field.
    Misfit Check(int field, const QVariant& value) const;

    // Appends one record, values by field (an invalid QVariant leaves the
    // field empty). Every value must pass Check; false with the reason.
    bool Append(const std::vector<QVariant>& values, QString* error);

private:
    struct Doc;
    std::unique_ptr<Doc> m_doc;
    std::vector<Field> m_fields;
    void readFields();
};

}  // namespace paradox
