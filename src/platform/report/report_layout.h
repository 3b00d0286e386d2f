#pragma once
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// The report layout: a page of bands holding objects, measured in millimetres,
// kept in our own XML form (the bytes stored in a_sysreport.Content).
namespace report {

class ReportDataSet;

enum class ObjectKind { Text, Line, Picture, BarCode };

// Frame sides of an object (ORed).
enum FrameSide : int { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;                 // mm, relative to the band's top-left corner
    // Text: the text with [expressions]; Picture: the field whose bytes hold
    // the picture; BarCode: the expression of the data to encode.
    QString text;
    QString fontFamily = QStringLiteral("宋体");
    double fontSize = 10.5;      // points
    bool bold = false, italic = false, underline = false;
    int align = 0x81;            // Qt::Alignment: left | vertical centre
    bool wordWrap = false;
    int frame = FrameNone;
    double frameWidth = 0.2;     // mm; also the width of a line
    // Value format of the [expressions]: empty (as stored), "N2" (fixed
    // decimals), "M2" (money with thousands separators), "D:yyyy-MM-dd"
    // (dates), "CN" (Chinese upper-case money).
    QString format;
    QString pictureFile;         // Picture: a file (relative to the program folder) when no field is given
    QString barcodeType = QStringLiteral("Code128");   // Code128, Code39, EAN13, QRCode, PDF417, DataMatrix
};

enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, MasterData, GroupFooter, Summary, PageFooter };

struct ReportBand {
    BandType type = BandType::MasterData;
    double height = 8;           // mm
    QString groupField;          // GroupHeader / GroupFooter: the field whose change starts a group
    std::vector<ReportObject> objects;
};

struct ReportVariable {
    QString name;
    QString value;               // an expression: 'text', 123.45, a field name
};

struct ReportLayout {
    double pageWidth = 210, pageHeight = 297;   // mm, portrait measures
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    bool printDialog = false;    // printing offers the print dialog first
    std::vector<ReportVariable> variables;
    std::vector<ReportBand> bands;

    double paperWidth() const { return landscape ? pageHeight : pageWidth; }
    double paperHeight() const { return landscape ? pageWidth : pageHeight; }
    double contentWidth() const { return paperWidth() - marginLeft - marginRight; }
    bool declaresVariable(const QString& name) const;   // case-insensitive
    ReportVariable* variable(const QString& name);
    ReportBand* band(BandType type);                      // the first of the type
};

QString BandTypeName(BandType t);     // "title", "data", ...
QString BandTypeCaption(BandType t);  // "报表标题", "主数据", ...
bool BandTypeFromName(const QString& name, BandType* t);

QByteArray WriteLayout(const ReportLayout& layout);
// False with a reason when the bytes are no layout of ours.
bool ReadLayout(const QByteArray& bytes, ReportLayout* layout, QString* error = nullptr);
bool LoadLayoutFile(const QString& file, ReportLayout* layout, QString* error = nullptr);
bool SaveLayoutFile(const QString& file, const ReportLayout& layout, QString* error = nullptr);

// The plain tabular layout of a dataset's columns under a title: the title,
// framed column captions, one framed row per record, page numbers at the
// foot. Landscape when the columns do not fit a portrait page.
ReportLayout DefaultTabularLayout(const QString& title, const ReportDataSet& data);

}  // namespace report
