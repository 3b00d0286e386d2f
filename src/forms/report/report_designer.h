#pragma once
#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>

#include "platform/report/report_data.h"
#include "platform/report/report_layout.h"

namespace report {
class Report;
}

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPrintPreviewWidget;
class QTableWidget;
class QTabWidget;

// The layout editor: bands stacked as on the page, objects placed and sized
// with the mouse, their properties on the right, the dataset's fields, the
// functions and the layout's variables on the left, a live preview page.
// "保存" writes the layout file.
class ReportDesignerDialog : public QDialog
{
    Q_OBJECT
public:
    ReportDesignerDialog(const report::ReportLayout& layout, const report::ReportDataSet& data, const QString& file,
                         const QString& reportName, QWidget* parent = nullptr);
    ~ReportDesignerDialog() override;

    const report::ReportLayout& layout() const { return m_layout; }
    QString fileName() const { return m_file; }
    bool isSaved() const { return m_saved; }
    bool isModified() const { return m_modified; }
    // Values the caller set, used by the preview.
    void setVariables(const QMap<QString, QString>& values) { m_values = values; }

    int currentBand() const { return m_band; }
    int currentObject() const { return m_object; }
    void selectBand(int band);
    void selectObject(int band, int object);

    void addBand(report::BandType type);
    void addObject(report::ObjectKind kind, const QString& text = QString());
    void deleteSelected();
    bool save();

    // Called by the scene items when the mouse has moved or sized an object
    // (mm, relative to the band at the drop point's band).
    void objectDropped(int band, int object, const QRectF& sceneRectPx);
    void bandResized(int band, double heightMm);
    // A field dropped on the page (scene coordinates): a text object with
    // [field] in the band under the point.
    void dropField(const QString& field, const QPointF& scenePos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public Q_SLOTS:
    void actSaveClick();   // saves and says so
    void actPreviewClick();
    void reject() override;

private:
    void buildUi();
    void rebuildScene();
    void loadProperties();
    void applyProperties();
    void applyPage();
    void applyBand();
    void loadVariables();
    void applyVariables();
    void refreshLivePreview();
    void changed();
    void insertField(const QString& expression);
    report::ReportObject* currentObjectPtr();
    int bandAtSceneY(double y) const;

    report::ReportLayout m_layout;
    report::ReportDataSet m_data;
    QString m_file, m_name;
    QMap<QString, QString> m_values;
    bool m_saved = false, m_modified = false, m_loading = false;
    int m_band = -1, m_object = -1;
    std::vector<double> m_bandTops;   // scene y of each band

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QListWidget *m_fields = nullptr, *m_functions = nullptr;
    QTableWidget* m_variables = nullptr;
    // page
    QDoubleSpinBox *m_pageW, *m_pageH, *m_mL, *m_mT, *m_mR, *m_mB;
    QComboBox* m_orientation;
    QCheckBox* m_printDialog;
    // band
    QComboBox* m_bandList;
    QDoubleSpinBox* m_bandHeight;
    QComboBox* m_groupField;
    // object
    QGroupBox* m_objectBox;
    QLineEdit* m_text;
    QFontComboBox* m_font;
    QDoubleSpinBox *m_fontSize, *m_x, *m_y, *m_w, *m_h, *m_frameWidth;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wrap, *m_frameL, *m_frameT, *m_frameR, *m_frameB;
    QComboBox *m_align, *m_valign, *m_format, *m_barcodeType;
    QLineEdit* m_pictureFile;
    QLabel* m_exprError = nullptr;   // the text's bad expression, when there is one
};

// Runs the designer on a report; true when the layout was saved to the file
// (the report then holds it).
bool RunReportDesigner(report::Report& report, const QString& file, const QString& reportName, QWidget* parent = nullptr);
// The seam of the modal designer: runs the dialog; by default its exec().
using ReportDesignerRunner = std::function<void(ReportDesignerDialog& dialog)>;
void SetReportDesignerRunner(ReportDesignerRunner runner);
