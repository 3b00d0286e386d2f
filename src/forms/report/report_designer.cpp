/*
 * Lets a user edit a report layout as a page of bands, with a property panel and a preview tab.
 * m_layout is the one copy that counts: the apply functions, drops and toolbar actions change it,
 * and rebuildScene then discards the graphics items and makes new ones from it. loadProperties
 * copies the other way, from layout to widgets, while m_loading stops the widgets' signals from
 * writing back. m_band and m_object hold the selection as indexes, -1 for none, and have to fit
 * m_layout before a rebuild. The layout goes to disk only through save().
 */
#include "forms/report/report_designer.h"

#include "forms/base/window_size.h"
#include "forms/report/report_output.h"
#include "forms/report/report_preview.h"
#include "foundation/message_box.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_expr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace report;

namespace {

// The layout is kept in millimetres and the scene in pixels, so values are multiplied by S on the
// way to the scene and divided by S on the way back: a band of 15 mm is 60 pixels high.
constexpr double S = 4.0;          // scene pixels per millimetre
constexpr double BandGap = 6.0;    // pixels between bands
constexpr double Handle = 6.0;     // size of the sizing corner

// The numeric order of the BandType enumerators is taken as the printing order, so rearranging the
// enumerators would change where addBand inserts a band.
int bandOrder(BandType t) { return int(t); }

// One object on its band; moved with the mouse, sized at its lower-right corner.
class ObjectItem : public QGraphicsRectItem
{
public:
    // The parent is the BandItem, so the position is relative to the band's top left corner, just
    // as o.rect is. Dragging itself is left to Qt through ItemIsMovable; only sizing is handled
    // here.
    ObjectItem(ReportDesignerDialog* dlg, int band, int index, const ReportObject& o, QGraphicsItem* parent)
        : QGraphicsRectItem(0, 0, o.rect.width() * S, o.rect.height() * S, parent), m_dlg(dlg), m_band(band),
          m_index(index), m_obj(o)
    {
        setPos(o.rect.x() * S, o.rect.y() * S);
        setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
        setAcceptHoverEvents(true);
        setZValue(1);
    }
    int band() const { return m_band; }
    int index() const { return m_index; }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF r = rect();
        p->save();
        switch (m_obj.kind) {
        case ObjectKind::Text: {
            QFont f(m_obj.fontFamily);
            // Points become millimetres, then scene pixels, so text keeps its proportion to the
            // page: 9 pt is 3.175 mm, or 12.7 pixels, cut to 12. At least 1 is passed because Qt
            // does not accept a pixel size of zero.
            f.setPixelSize(qMax(1, int(m_obj.fontSize * 25.4 / 72.0 * S)));
            f.setBold(m_obj.bold);
            f.setItalic(m_obj.italic);
            f.setUnderline(m_obj.underline);
            p->setFont(f);
            p->setPen(Qt::black);
            p->drawText(r.adjusted(2, 0, -2, 0), m_obj.align | (m_obj.wordWrap ? Qt::TextWordWrap : 0), m_obj.text);
            break;
        }
        case ObjectKind::Line: {
            QPen pen(Qt::black);
            // A thin line still gets one full pixel on screen: 0.1 mm would be 0.4 pixels and is
            // raised to 1. The width in the layout is not touched.
            pen.setWidthF(qMax(1.0, m_obj.frameWidth * S));
            p->setPen(pen);
            // The line is the diagonal of its rectangle, so a height of 0 gives a horizontal line.
            // That is why a line may have no height while the other kinds keep a minimum when
            // sized.
            p->drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ObjectKind::Picture:
        case ObjectKind::BarCode:
            // The picture or bar code itself is not drawn in the designer; a grey box shows the
            // kind and the field or data it is bound to.
            p->fillRect(r, QColor(235, 235, 235));
            p->setPen(Qt::darkGray);
            p->drawText(r, Qt::AlignCenter,
                        (m_obj.kind == ObjectKind::Picture ? QStringLiteral("图片 ") : QStringLiteral("条码 ")) + m_obj.text);
            break;
        }
        // Each side has its own bit in frame and is drawn on its own. Lines are left out because
        // they already use frameWidth as their stroke.
        if (m_obj.frame && m_obj.kind != ObjectKind::Line) {
            p->setPen(QPen(Qt::black, qMax(1.0, m_obj.frameWidth * S)));
            if (m_obj.frame & FrameLeft) p->drawLine(r.topLeft(), r.bottomLeft());
            if (m_obj.frame & FrameTop) p->drawLine(r.topLeft(), r.topRight());
            if (m_obj.frame & FrameRight) p->drawLine(r.topRight(), r.bottomRight());
            if (m_obj.frame & FrameBottom) p->drawLine(r.bottomLeft(), r.bottomRight());
        }
        // Drawn after the content and the frame so the selection stays visible on top. The dotted
        // grey outline of an unselected object is a design aid that keeps an object without text
        // or frame findable.
        p->setPen(QPen(isSelected() ? QColor(0, 90, 200) : QColor(170, 170, 170), 1, isSelected() ? Qt::SolidLine : Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        if (isSelected())
            p->fillRect(QRectF(r.right() - Handle, r.bottom() - Handle, Handle, Handle), QColor(0, 90, 200));
        p->restore();
    }

protected:
    // The corner that answers to the mouse is 10 pixels square, the painted one 6, so it is easier
    // to hit. When it is hit the base class is not called, otherwise Qt would move the object as
    // well. selectObject only re-marks the existing items for a valid index and does not rebuild,
    // so this item still exists when the base class is called after it.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        const QRectF r = rect();
        m_sizing = QRectF(r.right() - Handle - 2, r.bottom() - Handle - 2, Handle + 4, Handle + 4).contains(e->pos());
        m_dlg->selectObject(m_band, m_index);
        if (!m_sizing)
            QGraphicsRectItem::mousePressEvent(e);
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (m_sizing) {
            prepareGeometryChange();
            // The rectangle starts at 0,0 in item coordinates, so the mouse position is the new
            // width and height. The smallest size is 2 mm by 1 mm, but a line may shrink to height
            // 0 to become horizontal. Only the item changes here; the layout follows on release.
            setRect(0, 0, qMax(2 * S, e->pos().x()), qMax(m_obj.kind == ObjectKind::Line ? 0.0 : S, e->pos().y()));
            return;
        }
        QGraphicsRectItem::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        QGraphicsRectItem::mouseReleaseEvent(e);
        // Built from the position and rect() rather than the scene bounding rectangle, which would
        // include the pen's width and make the object a little larger with each drop.
        const QRectF sceneRect(scenePos(), rect().size());
        // The values are copied to locals so that the queued call does not touch this item. The
        // dialog is the context object, so Qt drops the call if the dialog is destroyed first.
        ReportDesignerDialog* dlg = m_dlg;
        const int band = m_band, index = m_index;
        // the scene is rebuilt: this item is gone afterwards
        QMetaObject::invokeMethod(dlg, [dlg, band, index, sceneRect] { dlg->objectDropped(band, index, sceneRect); },
                                  Qt::QueuedConnection);
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override
    {
        const QRectF r = rect();
        setCursor(QRectF(r.right() - Handle - 2, r.bottom() - Handle - 2, Handle + 4, Handle + 4).contains(e->pos())
                      ? Qt::SizeFDiagCursor
                      : Qt::SizeAllCursor);
    }

private:
    ReportDesignerDialog* m_dlg;
    int m_band, m_index;
    // A copy taken when the scene was built. Changing it has no effect on the report; changes go
    // to the dialog's layout, and the next rebuild makes an item with a new copy.
    ReportObject m_obj;
    // Decided at each press and read by the move events that follow, so a drag stays a sizing or a
    // move even when the pointer leaves the corner.
    bool m_sizing = false;
};

// A band: a strip as wide as the page's printing area; its height is dragged
// at the lower edge.
class BandItem : public QGraphicsRectItem
{
public:
    BandItem(ReportDesignerDialog* dlg, int index, const ReportBand& b, double width)
        : QGraphicsRectItem(0, 0, width, b.height * S), m_dlg(dlg), m_index(index)
    {
        // Group bands show their field after the type, so that several headers or footers can be
        // told apart; without a field only the type is shown.
        m_caption = BandTypeCaption(b.type) + (b.groupField.isEmpty() ? QString() : QStringLiteral("：") + b.groupField);
        setBrush(QColor(252, 252, 246));
        setPen(QPen(QColor(190, 190, 170)));
        setAcceptHoverEvents(true);
    }
    // Only the border colour differs. rebuildScene marks a band as current only when none of its
    // objects is selected.
    void setCurrent(bool c)
    {
        setPen(QPen(c ? QColor(0, 90, 200) : QColor(190, 190, 170)));
        update();
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override
    {
        QGraphicsRectItem::paint(p, o, w);
        p->setPen(QColor(160, 160, 140));
        QFont f = p->font();
        f.setPixelSize(10);
        p->setFont(f);
        p->drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignTop, m_caption);
    }

protected:
    // Counts 4 pixels, or 1 mm, on either side of the lower edge: for a band of 15 mm, whose edge
    // lies at 60, positions from 56 to 64.
    bool nearEdge(const QPointF& pos) const { return qAbs(pos.y() - rect().bottom()) <= 4; }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override
    {
        setCursor(nearEdge(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        m_sizing = nearEdge(e->pos());
        m_dlg->selectBand(m_index);
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (m_sizing) {
            prepareGeometryChange();
            setRect(0, 0, rect().width(), qMax(S, e->pos().y()));
        }
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override
    {
        if (!m_sizing)
            return;
        m_sizing = false;
        ReportDesignerDialog* dlg = m_dlg;
        const int index = m_index;
        const double h = rect().height() / S;
        QMetaObject::invokeMethod(dlg, [dlg, index, h] { dlg->bandResized(index, h); }, Qt::QueuedConnection);
    }

private:
    ReportDesignerDialog* m_dlg;
    int m_index;
    QString m_caption;
    bool m_sizing = false;
};

// One decimal and a usual step of 0.5, which is also the grid that dropped objects snap to. The
// box has no parent yet; the form layout it is added to gives it one, and with it an owner.
QDoubleSpinBox* spin(const char* name, double min, double max, double step = 0.5)
{
    auto* s = new QDoubleSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(step);
    return s;
}

// The caption is read as UTF-8 because it holds Chinese text, while the object name is plain
// ASCII.
QCheckBox* check(const char* name, const char* caption)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption));
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QComboBox* combo(const char* name, const QStringList& items, bool editable = false)
{
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

}  // namespace

ReportDesignerDialog::ReportDesignerDialog(const ReportLayout& layout, const ReportDataSet& dataSet, const QString& file,
                                           const QString& reportName, QWidget* parent)
    : QDialog(parent), m_layout(layout), m_data(dataSet), m_file(file), m_name(reportName),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - ") + reportName);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // buildUi has to come first, as it creates the scene, the band list and the property widgets
    // that the next two calls fill. An empty layout starts with nothing selected, otherwise the
    // first band is.
    buildUi();
    rebuildScene();
    selectBand(m_layout.bands.empty() ? -1 : 0);
    FitWindowToScreen(this, QSize(1200, 800));
}

ReportDesignerDialog::~ReportDesignerDialog() = default;

void ReportDesignerDialog::buildUi()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    // Takes a member function or a lambda as the handler and returns the action, so that a caller
    // can add more to it, as is done for the delete shortcut.
    auto add = [&](const char* name, const char* caption, auto fn) {
        QAction* a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    add("actSave", "保存", &ReportDesignerDialog::actSaveClick);
    add("actPreview", "预览", &ReportDesignerDialog::actPreviewClick);
    bar->addSeparator();
    auto* bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("mnuBands"));
    for (BandType t : {BandType::Title, BandType::PageHeader, BandType::ColumnHeader, BandType::GroupHeader,
                       BandType::MasterData, BandType::GroupFooter, BandType::Summary, BandType::PageFooter}) {
        QAction* a = bandMenu->addAction(BandTypeCaption(t));
        a->setObjectName(QStringLiteral("actBand_") + BandTypeName(t));
        // t is captured by value: each action must keep its own band type after the loop has moved
        // on.
        connect(a, &QAction::triggered, this, [this, t] { addBand(t); });
    }
    QAction* addBandAct = bar->addAction(QStringLiteral("添加区域"));
    addBandAct->setObjectName(QStringLiteral("actAddBand"));
    addBandAct->setMenu(bandMenu);
    // The action has no handler of its own, so a click on the button has to open the menu at once.
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(addBandAct)))
        b->setPopupMode(QToolButton::InstantPopup);
    add("actAddText", "文本", [this] { addObject(ObjectKind::Text); });
    add("actAddLine", "线条", [this] { addObject(ObjectKind::Line); });
    add("actAddPicture", "图片", [this] { addObject(ObjectKind::Picture); });
    add("actAddBarCode", "条码", [this] { addObject(ObjectKind::BarCode); });
    QAction* del = add("actDelete", "删除", &ReportDesignerDialog::deleteSelected);
    del->setShortcut(QKeySequence::Delete);
    add("actClose", "退出", &ReportDesignerDialog::reject);

    // left: fields, functions, variables
    auto* left = new QWidget;
    auto* ll = new QVBoxLayout(left);
    ll->addWidget(new QLabel(QStringLiteral("数据字段")));
    m_fields = new QListWidget;
    m_fields->setObjectName(QStringLiteral("lstFields"));
    // Captions are matched to fields by position, and value() gives an empty text where the
    // caption list is shorter. A shown column of the same name, compared without case, takes
    // precedence, and the last match wins. A field Name captioned Customer is listed as "Name
    // Customer", while UserRole keeps the bare "Name" that expressions and drops need.
    for (int i = 0; i < m_data.fieldCount(); ++i) {
        // the field name, and beside it the caption the window shows
        const QString field = m_data.fields().at(i);
        QString caption = m_data.captions().value(i);
        for (const ReportDataSet::ShownColumn& c : m_data.shownColumns())
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                caption = c.caption;
        auto* item = new QListWidgetItem(caption.isEmpty() || caption == field ? field : field + QStringLiteral("  ") + caption);
        item->setData(Qt::UserRole, field);
        m_fields->addItem(item);
    }
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    ll->addWidget(m_fields, 2);
    ll->addWidget(new QLabel(QStringLiteral("函数")));
    m_functions = new QListWidget;
    m_functions->setObjectName(QStringLiteral("lstFunctions"));
    // These texts are inserted exactly as listed, so the word 字段 between the parentheses has to be
    // replaced by a real field name afterwards.
    m_functions->addItems({QStringLiteral("[SUM(字段)]"), QStringLiteral("[COUNT()]"), QStringLiteral("[AVG(字段)]"),
                           QStringLiteral("[CNMONEY(SUM(字段))]"), QStringLiteral("[PAGE]"), QStringLiteral("[PAGES]"),
                           QStringLiteral("[LINE]"), QStringLiteral("[DATE]"), QStringLiteral("[TIME]")});
    ll->addWidget(m_functions, 1);
    ll->addWidget(new QLabel(QStringLiteral("报表变量")));
    m_variables = new QTableWidget(0, 2);
    m_variables->setObjectName(QStringLiteral("tblVariables"));
    m_variables->setHorizontalHeaderLabels({QStringLiteral("变量名"), QStringLiteral("值")});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    m_variables->verticalHeader()->hide();
    ll->addWidget(m_variables, 1);
    auto* vb = new QHBoxLayout;
    auto* addVar = new QPushButton(QStringLiteral("增加变量"));
    addVar->setObjectName(QStringLiteral("btnAddVariable"));
    auto* delVar = new QPushButton(QStringLiteral("删除变量"));
    delVar->setObjectName(QStringLiteral("btnDelVariable"));
    for (QPushButton* b : {addVar, delVar})
        b->setAutoDefault(false);   // Enter in a property field presses neither
    vb->addWidget(addVar);
    vb->addWidget(delVar);
    ll->addLayout(vb);
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        insertField(QLatin1Char('[') + i->data(Qt::UserRole).toString() + QLatin1Char(']'));
    });
    connect(m_functions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { insertField(i->text()); });
    // Only the name column inserts; a double click on a value just edits it.
    connect(m_variables, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* i) {
        if (QTableWidgetItem* n = m_variables->item(i->row(), 0); n && i->column() == 0)
            insertField(QLatin1Char('[') + n->text() + QLatin1Char(']'));
    });
    connect(addVar, &QPushButton::clicked, this, [this] {
        // Takes the lowest free number: with Var1 and Var3 declared, the new variable is Var2.
        int n = 1;
        while (m_layout.declaresVariable(QStringLiteral("Var%1").arg(n)))
            ++n;
        m_layout.variables.push_back({QStringLiteral("Var%1").arg(n), QStringLiteral("''")});
        loadVariables();
        changed();
    });
    connect(delVar, &QPushButton::clicked, this, [this] {
        // Table row r stands for variables[r], so the row can be used as the index into the
        // layout. currentRow() is -1 when nothing is current. The table is refilled afterwards to
        // keep the two in step.
        const int row = m_variables->currentRow();
        if (row < 0 || row >= int(m_layout.variables.size()))
            return;
        m_layout.variables.erase(m_layout.variables.begin() + row);
        loadVariables();
        changed();
    });
    // Also fires while loadVariables fills the table; applyVariables returns early then because
    // m_loading is set.
    connect(m_variables, &QTableWidget::itemChanged, this, [this] { applyVariables(); });

    // centre: the page, and its live preview
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene);
    m_view->setObjectName(QStringLiteral("designView"));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(200, 200, 200));
    m_preview = new QPrintPreviewWidget(m_printer.get());
    m_preview->setObjectName(QStringLiteral("livePreview"));
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabPages"));
    m_tabs->addTab(m_view, QStringLiteral("设计"));
    m_tabs->addTab(m_preview, QStringLiteral("预览"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        // 1 is the index of the preview tab and depends on the order of the two addTab calls
        // above.
        if (i == 1)
            refreshLivePreview();
    });
    // Runs each time the preview widget needs its pages. A new Report is made from the current
    // layout, so unsaved edits are included. prepare() comes before pageCount() because it works
    // out the pages. newPage() is called between pages only, otherwise the preview would start
    // with a blank one. The last argument is dots per millimetre: at 300 dpi it is 300 / 25.4,
    // about 11.8.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        Report r;
        r.setLayout(m_layout);
        r.setData(m_data);
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            r.setVariable(it.key(), it.value());
        r.prepare();
        QPainter p(printer);
        for (int i = 0; i < r.pageCount(); ++i) {
            if (i > 0)
                printer->newPage();
            r.paintPage(p, i, printer->resolution() / 25.4);
        }
    });

    // right: properties
    auto* right = new QWidget;
    auto* rl = new QVBoxLayout(right);
    auto* pageBox = new QGroupBox(QStringLiteral("页面"));
    auto* pf = new QFormLayout(pageBox);
    m_pageW = spin("spnPageWidth", 20, 2000);
    m_pageH = spin("spnPageHeight", 20, 2000);
    m_orientation = combo("cbOrientation", {QStringLiteral("纵向"), QStringLiteral("横向")});
    m_mL = spin("spnMarginLeft", 0, 200);
    m_mT = spin("spnMarginTop", 0, 200);
    m_mR = spin("spnMarginRight", 0, 200);
    m_mB = spin("spnMarginBottom", 0, 200);
    m_printDialog = check("chkPrintDialog", "打印前显示打印对话框");
    pf->addRow(QStringLiteral("纸宽(毫米)"), m_pageW);
    pf->addRow(QStringLiteral("纸高(毫米)"), m_pageH);
    pf->addRow(QStringLiteral("方向"), m_orientation);
    pf->addRow(QStringLiteral("左边距"), m_mL);
    pf->addRow(QStringLiteral("上边距"), m_mT);
    pf->addRow(QStringLiteral("右边距"), m_mR);
    pf->addRow(QStringLiteral("下边距"), m_mB);
    pf->addRow(m_printDialog);
    rl->addWidget(pageBox);

    auto* bandBox = new QGroupBox(QStringLiteral("区域"));
    auto* bf = new QFormLayout(bandBox);
    m_bandList = combo("cbBand", {});
    m_bandHeight = spin("spnBandHeight", 1, 1000);
    QStringList fields = m_data.fields();
    // The empty entry lets a group band have no field, and as the box is editable a name can also
    // be typed.
    fields.prepend(QString());
    m_groupField = combo("cbGroupField", fields, true);
    bf->addRow(QStringLiteral("区域"), m_bandList);
    bf->addRow(QStringLiteral("高度(毫米)"), m_bandHeight);
    bf->addRow(QStringLiteral("分组字段"), m_groupField);
    rl->addWidget(bandBox);

    m_objectBox = new QGroupBox(QStringLiteral("对象"));
    auto* of = new QFormLayout(m_objectBox);
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("edtText"));
    m_font = new QFontComboBox;
    m_font->setObjectName(QStringLiteral("cbFont"));
    m_fontSize = spin("spnFontSize", 4, 96);
    m_bold = check("chkBold", "粗体");
    m_italic = check("chkItalic", "斜体");
    m_underline = check("chkUnderline", "下划线");
    m_align = combo("cbAlign", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_valign = combo("cbVAlign", {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    m_wrap = check("chkWordWrap", "自动换行");
    m_frameL = check("chkFrameLeft", "左");
    m_frameT = check("chkFrameTop", "上");
    m_frameR = check("chkFrameRight", "右");
    m_frameB = check("chkFrameBottom", "下");
    m_frameWidth = spin("spnFrameWidth", 0.1, 5, 0.1);
    m_format = combo("cbFormat", {QString(), QStringLiteral("N0"), QStringLiteral("N2"), QStringLiteral("M2"),
                                  QStringLiteral("CN"), QStringLiteral("D:yyyy-MM-dd"), QStringLiteral("D:yyyy年MM月dd日")},
                     true);
    m_barcodeType = combo("cbBarcodeType", {QStringLiteral("Code128"), QStringLiteral("Code39"), QStringLiteral("EAN13"),
                                            QStringLiteral("QRCode"), QStringLiteral("PDF417"), QStringLiteral("DataMatrix")});
    m_pictureFile = new QLineEdit;
    m_pictureFile->setObjectName(QStringLiteral("edtPictureFile"));
    m_x = spin("spnX", 0, 2000);
    m_y = spin("spnY", 0, 2000);
    m_w = spin("spnWidth", 0, 2000);
    m_h = spin("spnHeight", 0, 2000);
    auto* styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    auto* frames = new QHBoxLayout;
    for (QCheckBox* c : {m_frameL, m_frameT, m_frameR, m_frameB})
        frames->addWidget(c);
    of->addRow(QStringLiteral("内容"), m_text);
    m_exprError = new QLabel;
    m_exprError->setObjectName(QStringLiteral("lblExprError"));
    m_exprError->setStyleSheet(QStringLiteral("color: red;"));
    m_exprError->setWordWrap(true);
    m_exprError->hide();
    of->addRow(m_exprError);
    of->addRow(QStringLiteral("字体"), m_font);
    of->addRow(QStringLiteral("字号"), m_fontSize);
    of->addRow(styles);
    of->addRow(QStringLiteral("水平对齐"), m_align);
    of->addRow(QStringLiteral("垂直对齐"), m_valign);
    of->addRow(m_wrap);
    of->addRow(QStringLiteral("边框"), frames);
    of->addRow(QStringLiteral("线宽(毫米)"), m_frameWidth);
    of->addRow(QStringLiteral("格式"), m_format);
    of->addRow(QStringLiteral("条码类型"), m_barcodeType);
    of->addRow(QStringLiteral("图片文件"), m_pictureFile);
    of->addRow(QStringLiteral("左(毫米)"), m_x);
    of->addRow(QStringLiteral("上(毫米)"), m_y);
    of->addRow(QStringLiteral("宽(毫米)"), m_w);
    of->addRow(QStringLiteral("高(毫米)"), m_h);
    rl->addWidget(m_objectBox);
    rl->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidget(right);
    scroll->setWidgetResizable(true);

    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(m_tabs);
    split->addWidget(scroll);
    // Only the middle part, with the design and preview tabs, takes up extra width when the window
    // grows.
    split->setStretchFactor(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(split, 1);

    // page values
    m_loading = true;
    m_pageW->setValue(m_layout.pageWidth);
    m_pageH->setValue(m_layout.pageHeight);
    m_orientation->setCurrentIndex(m_layout.landscape ? 1 : 0);
    m_mL->setValue(m_layout.marginLeft);
    m_mT->setValue(m_layout.marginTop);
    m_mR->setValue(m_layout.marginRight);
    m_mB->setValue(m_layout.marginBottom);
    m_printDialog->setChecked(m_layout.printDialog);
    m_loading = false;
    loadVariables();
    // The page widgets are connected only now, after their values were set, so that opening the
    // dialog does not count as a change.
    for (QDoubleSpinBox* s : {m_pageW, m_pageH, m_mL, m_mT, m_mR, m_mB})
        connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesignerDialog::applyPage);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &ReportDesignerDialog::applyPage);
    connect(m_printDialog, &QCheckBox::toggled, this, &ReportDesignerDialog::applyPage);
    // rebuildScene empties and refills this list, which changes its index. Without the m_loading
    // check that would call selectBand, which rebuilds again and would lose the selection on the
    // way.
    connect(m_bandList, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_loading)
            selectBand(i);
    });
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &ReportDesignerDialog::applyBand);
    connect(m_groupField, &QComboBox::currentTextChanged, this, &ReportDesignerDialog::applyBand);
    connect(m_text, &QLineEdit::textChanged, this, &ReportDesignerDialog::applyProperties);
    // Unlike applyProperties this does not look at m_loading, so the message also follows when
    // another object's text is loaded. A faulty expression is only reported; the text is still
    // stored in the layout.
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& text) {
        QString bad;
        const bool good = CheckExpressions(text, &bad);
        m_exprError->setText(good ? QString() : QStringLiteral("表达式有误：") + bad);
        m_exprError->setVisible(!good);
    });
    // fields dragged from the list onto a band become text objects there
    m_view->setAcceptDrops(true);
    // Qt delivers drag and drop events of a scroll area to its viewport, so both the acceptance
    // and the event filter have to be set there. The filter is needed because the graphics view
    // would otherwise pass the drag on to the scene.
    m_view->viewport()->setAcceptDrops(true);
    m_view->viewport()->installEventFilter(this);
    connect(m_font, &QFontComboBox::currentFontChanged, this, &ReportDesignerDialog::applyProperties);
    for (QDoubleSpinBox* s : {m_fontSize, m_frameWidth, m_x, m_y, m_w, m_h})
        connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesignerDialog::applyProperties);
    for (QCheckBox* c : {m_bold, m_italic, m_underline, m_wrap, m_frameL, m_frameT, m_frameR, m_frameB})
        connect(c, &QCheckBox::toggled, this, &ReportDesignerDialog::applyProperties);
    for (QComboBox* c : {m_align, m_valign, m_barcodeType})
        connect(c, &QComboBox::currentIndexChanged, this, &ReportDesignerDialog::applyProperties);
    connect(m_format, &QComboBox::currentTextChanged, this, &ReportDesignerDialog::applyProperties);
    connect(m_pictureFile, &QLineEdit::textChanged, this, &ReportDesignerDialog::applyProperties);
}

// Has to be called after each change to m_layout, since reject() asks about saving only when this
// flag is set. save() clears it.
void ReportDesignerDialog::changed() { m_modified = true; }

// Makes the whole scene anew from m_layout and the selection. clear() deletes the items, so no
// pointer to one may be kept across this call, and an item's own mouse handler has to queue
// whatever leads here.
void ReportDesignerDialog::rebuildScene()
{
    m_scene->clear();
    m_bandTops.clear();
    const double width = m_layout.contentWidth() * S;
    double y = 0;
    for (size_t b = 0; b < m_layout.bands.size(); ++b) {
        const ReportBand& band = m_layout.bands[b];
        auto* item = new BandItem(this, int(b), band, width);
        // Bands are stacked with a gap: after a first band of 15 mm the second starts at 60 + 6 =
        // 66. m_bandTops keeps these positions, one for each band, for finding the band under a
        // drop.
        item->setPos(0, y);
        item->setCurrent(int(b) == m_band && m_object < 0);
        m_scene->addItem(item);
        m_bandTops.push_back(y);
        for (size_t o = 0; o < band.objects.size(); ++o) {
            // As a child of the band item the object enters the scene with it and is deleted with
            // it.
            auto* oi = new ObjectItem(this, int(b), int(o), band.objects[o], item);
            if (int(b) == m_band && int(o) == m_object)
                oi->setSelected(true);
        }
        y += band.height * S + BandGap;
    }
    // Leaves 10 pixels around the bands, and at least 100 pixels of height so that an empty layout
    // still has a page to show.
    m_scene->setSceneRect(QRectF(-10, -10, width + 20, qMax(y, 100.0) + 20));

    // The band list repeats the bands in the same order, so its index is the band index; -1 shows
    // no choice.
    m_loading = true;
    m_bandList->clear();
    for (const ReportBand& band : m_layout.bands)
        m_bandList->addItem(BandTypeCaption(band.type) +
                            (band.groupField.isEmpty() ? QString() : QStringLiteral("：") + band.groupField));
    m_bandList->setCurrentIndex(m_band);
    m_loading = false;
}

// Searches from the bottom for the first band starting at or above y. The gap below a band
// therefore counts as part of it: with tops at 0 and 66, y = 63 gives band 0. A y above the first
// band also gives 0, and a layout without bands gives -1.
int ReportDesignerDialog::bandAtSceneY(double y) const
{
    for (int b = int(m_bandTops.size()) - 1; b >= 0; --b)
        if (y >= m_bandTops[size_t(b)])
            return b;
    return m_bandTops.empty() ? -1 : 0;
}

// An index out of range becomes -1, so callers may pass one without checking. Selecting a band
// drops the object selection, as the object index only has meaning within its band.
void ReportDesignerDialog::selectBand(int band)
{
    m_band = band >= 0 && band < int(m_layout.bands.size()) ? band : -1;
    m_object = -1;
    rebuildScene();
    loadProperties();
}

void ReportDesignerDialog::selectObject(int band, int object)
{
    // An object index that does not fit falls back to selecting the band alone.
    if (band < 0 || band >= int(m_layout.bands.size()) || object < 0 ||
        object >= int(m_layout.bands[size_t(band)].objects.size()))
        return selectBand(band);
    const bool same = band == m_band && object == m_object;
    m_band = band;
    m_object = object;
    if (!same) {
        // items may be under the mouse: rebuild later, only the selection now
        for (QGraphicsItem* i : m_scene->items())
            if (auto* oi = dynamic_cast<ObjectItem*>(i))
                oi->setSelected(oi->band() == band && oi->index() == object);
        m_loading = true;
        m_bandList->setCurrentIndex(band);
        m_loading = false;
    }
    loadProperties();
}

// Returns a pointer into the band's object list, or null when no object is selected. It must be
// fetched again after objects or bands are added or removed, because the vectors may move their
// contents.
ReportObject* ReportDesignerDialog::currentObjectPtr()
{
    if (m_band < 0 || m_band >= int(m_layout.bands.size()))
        return nullptr;
    auto& objs = m_layout.bands[size_t(m_band)].objects;
    return m_object >= 0 && m_object < int(objs.size()) ? &objs[size_t(m_object)] : nullptr;
}

// Filling the widgets sets off their change signals. Without m_loading the first one would run
// applyProperties, which writes all fields at once and so would give this object the font, size
// and position still shown for the previous one.
void ReportDesignerDialog::loadProperties()
{
    m_loading = true;
    const bool haveBand = m_band >= 0;
    m_bandHeight->setEnabled(haveBand);
    m_groupField->setEnabled(haveBand);
    if (haveBand) {
        const ReportBand& b = m_layout.bands[size_t(m_band)];
        m_bandHeight->setValue(b.height);
        // Only group headers and footers have a group field to edit; for other bands it is shown
        // but disabled.
        m_groupField->setEnabled(b.type == BandType::GroupHeader || b.type == BandType::GroupFooter);
        m_groupField->setCurrentText(b.groupField);
    }
    const ReportObject* o = currentObjectPtr();
    m_objectBox->setEnabled(o != nullptr);
    if (o) {
        m_text->setText(o->text);
        m_font->setCurrentFont(QFont(o->fontFamily));
        m_fontSize->setValue(o->fontSize);
        m_bold->setChecked(o->bold);
        m_italic->setChecked(o->italic);
        m_underline->setChecked(o->underline);
        // Alignment is a set of bits, turned into list positions here and back in applyProperties.
        // Without a centre or right bit the object counts as left aligned; without a top or bottom
        // bit it counts as vertically centred.
        m_align->setCurrentIndex(o->align & Qt::AlignHCenter ? 1 : o->align & Qt::AlignRight ? 2 : 0);
        m_valign->setCurrentIndex(o->align & Qt::AlignTop ? 0 : o->align & Qt::AlignBottom ? 2 : 1);
        m_wrap->setChecked(o->wordWrap);
        m_frameL->setChecked(o->frame & FrameLeft);
        m_frameT->setChecked(o->frame & FrameTop);
        m_frameR->setChecked(o->frame & FrameRight);
        m_frameB->setChecked(o->frame & FrameBottom);
        m_frameWidth->setValue(o->frameWidth);
        m_format->setCurrentText(o->format);
        m_barcodeType->setCurrentText(o->barcodeType);
        m_pictureFile->setText(o->pictureFile);
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_w->setValue(o->rect.width());
        m_h->setValue(o->rect.height());
    }
    m_loading = false;
}

// Writes all property widgets to the selected object, whichever one changed. It rebuilds the scene
// but does not call loadProperties: that would put the trimmed format back into the box and remove
// a blank the user has just typed.
void ReportDesignerDialog::applyProperties()
{
    ReportObject* o = currentObjectPtr();
    if (m_loading || !o)
        return;
    o->text = m_text->text();
    o->fontFamily = m_font->currentFont().family();
    o->fontSize = m_fontSize->value();
    o->bold = m_bold->isChecked();
    o->italic = m_italic->isChecked();
    o->underline = m_underline->isChecked();
    // The arrays follow the order of the entries in the two alignment lists and must be changed
    // along with them. qBound turns an index of -1, for no choice, into the first entry.
    const int h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const int v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    o->align = h[qBound(0, m_align->currentIndex(), 2)] | v[qBound(0, m_valign->currentIndex(), 2)];
    o->wordWrap = m_wrap->isChecked();
    o->frame = (m_frameL->isChecked() ? FrameLeft : 0) | (m_frameT->isChecked() ? FrameTop : 0) |
               (m_frameR->isChecked() ? FrameRight : 0) | (m_frameB->isChecked() ? FrameBottom : 0);
    o->frameWidth = m_frameWidth->value();
    o->format = m_format->currentText().trimmed();
    o->barcodeType = m_barcodeType->currentText();
    o->pictureFile = m_pictureFile->text().trimmed();
    o->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    changed();
    rebuildScene();
}

void ReportDesignerDialog::applyPage()
{
    if (m_loading)
        return;
    m_layout.pageWidth = m_pageW->value();
    m_layout.pageHeight = m_pageH->value();
    m_layout.landscape = m_orientation->currentIndex() == 1;
    m_layout.marginLeft = m_mL->value();
    m_layout.marginTop = m_mT->value();
    m_layout.marginRight = m_mR->value();
    m_layout.marginBottom = m_mB->value();
    m_layout.printDialog = m_printDialog->isChecked();
    changed();
    // The width of the bands comes from the page size and margins, so the scene has to be drawn
    // again.
    rebuildScene();
}

void ReportDesignerDialog::applyBand()
{
    if (m_loading || m_band < 0)
        return;
    ReportBand& b = m_layout.bands[size_t(m_band)];
    b.height = m_bandHeight->value();
    // For other band types the box is disabled and its text is not stored, so they do not acquire
    // a group field.
    if (b.type == BandType::GroupHeader || b.type == BandType::GroupFooter)
        b.groupField = m_groupField->currentText().trimmed();
    changed();
    rebuildScene();
}

void ReportDesignerDialog::loadVariables()
{
    // Setting items fires itemChanged, which would copy a half-filled table back into the layout.
    m_loading = true;
    m_variables->setRowCount(int(m_layout.variables.size()));
    for (int r = 0; r < int(m_layout.variables.size()); ++r) {
        m_variables->setItem(r, 0, new QTableWidgetItem(m_layout.variables[size_t(r)].name));
        m_variables->setItem(r, 1, new QTableWidgetItem(m_layout.variables[size_t(r)].value));
    }
    m_loading = false;
}

void ReportDesignerDialog::applyVariables()
{
    if (m_loading)
        return;
    // Copies the whole table, not just the changed cell. The loop is bounded by both sizes and an
    // item may be null, as a cell can exist without one. Names are trimmed, but values are kept as
    // typed because blanks may belong to them.
    for (int r = 0; r < m_variables->rowCount() && r < int(m_layout.variables.size()); ++r) {
        if (QTableWidgetItem* n = m_variables->item(r, 0))
            m_layout.variables[size_t(r)].name = n->text().trimmed();
        if (QTableWidgetItem* v = m_variables->item(r, 1))
            m_layout.variables[size_t(r)].value = v->text();
    }
    changed();
}

// Works through the text box, not the object: the box's change signal runs applyProperties, which
// stores the text and redraws. In a text object the expression goes in at the cursor. A picture or
// bar code has its whole content replaced, a picture taking the bare name, so "[Photo]" becomes
// "Photo". With a line or no object selected a new text object is added.
void ReportDesignerDialog::insertField(const QString& expression)
{
    if (ReportObject* o = currentObjectPtr(); o && o->kind != ObjectKind::Line) {
        if (o->kind == ObjectKind::Text)
            m_text->insert(expression);
        else   // a picture's field or a bar code's data
            m_text->setText(o->kind == ObjectKind::Picture ? QString(expression).remove(QLatin1Char('[')).remove(QLatin1Char(']'))
                                                           : expression);
        return;
    }
    addObject(ObjectKind::Text, expression);
}

void ReportDesignerDialog::addBand(BandType type)
{
    // Only group bands may occur more than once. For the others an existing band is selected
    // instead of adding a second.
    const bool single = type != BandType::GroupHeader && type != BandType::GroupFooter;
    for (size_t i = 0; i < m_layout.bands.size(); ++i)
        if (single && m_layout.bands[i].type == type)
            return selectBand(int(i));
    ReportBand b;
    b.type = type;
    b.height = type == BandType::Title ? 15 : 8;
    // A new group starts with the first data field, or with none when the data has no fields.
    if (!single)
        b.groupField = m_data.fields().value(0);
    // bands are kept in their printing order; a new group header goes
    // inside the ones before it, a new group footer outside them
    size_t at = 0;
    while (at < m_layout.bands.size() && bandOrder(m_layout.bands[at].type) <= bandOrder(type))
        ++at;
    // The search is repeated with < in place of <=, so a new footer lands before the footers
    // already there, while a new header lands after the existing headers. Groups added as A and
    // then B give headers A, B and footers B, A. Both searches rely on the bands already being in
    // order.
    if (type == BandType::GroupFooter) {
        at = 0;
        while (at < m_layout.bands.size() && bandOrder(m_layout.bands[at].type) < bandOrder(type))
            ++at;
    }
    m_layout.bands.insert(m_layout.bands.begin() + long(at), b);
    changed();
    selectBand(int(at));
}

void ReportDesignerDialog::addObject(ObjectKind kind, const QString& text)
{
    // An object needs a band: the first one is used when none is selected, and a data band is made
    // when there are none. The reference below is taken only afterwards, because addBand inserts
    // into the vector it points into.
    if (m_band < 0) {
        if (m_layout.bands.empty())
            addBand(BandType::MasterData);
        else
            selectBand(0);
    }
    ReportBand& band = m_layout.bands[size_t(m_band)];
    ReportObject o;
    o.kind = kind;
    // Places the object to the right of the others in the band. If they end at 60 mm and the
    // content is 85 mm wide, a text of 30 mm would reach 90, so it goes back to the left edge,
    // where it may overlap.
    double x = 0;
    for (const ReportObject& other : band.objects)
        x = qMax(x, other.rect.right());
    const double w = kind == ObjectKind::Picture || kind == ObjectKind::BarCode ? 25 : 30;
    if (x + w > m_layout.contentWidth())
        x = 0;
    // The height is limited to the band's, so a text in a band of 5 mm gets 5 instead of 6. A line
    // starts with height 0, which makes it horizontal.
    const double h = kind == ObjectKind::Line ? 0 : qMin(kind == ObjectKind::Text ? 6.0 : 20.0, band.height);
    o.rect = QRectF(x, 0, w, h);
    if (kind == ObjectKind::Text)
        o.text = text.isEmpty() ? QStringLiteral("文本") : text;
    else if (kind == ObjectKind::BarCode)
        o.text = text;
    band.objects.push_back(o);
    changed();
    const int index = int(band.objects.size()) - 1;
    // Set directly instead of through selectObject, which only marks items already in the scene;
    // the item for this object is not made until the rebuild.
    m_object = index;
    rebuildScene();
    loadProperties();
}

void ReportDesignerDialog::deleteSelected()
{
    // A selected object is deleted before its band is considered. With only the band selected, the
    // band goes together with all objects in it.
    if (currentObjectPtr()) {
        auto& objs = m_layout.bands[size_t(m_band)].objects;
        objs.erase(objs.begin() + m_object);
        changed();
        selectBand(m_band);
    } else if (m_band >= 0) {
        m_layout.bands.erase(m_layout.bands.begin() + m_band);
        changed();
        // The band that moves up into the gap is selected, or the new last one: removing index 2
        // of three gives min(2, 1) = 1. Removing the only band gives -1, so nothing is selected.
        selectBand(qMin(m_band, int(m_layout.bands.size()) - 1));
    }
}

// Arrives through the event queue after a move or a sizing, so the indexes are checked again, as
// the layout may have changed in between. r is in scene pixels and is turned into millimetres
// relative to the target band.
void ReportDesignerDialog::objectDropped(int band, int object, const QRectF& r)
{
    if (band < 0 || band >= int(m_layout.bands.size()) || object < 0 ||
        object >= int(m_layout.bands[size_t(band)].objects.size()))
        return;
    // the object belongs to the band its top edge was dropped on
    const int target = qMax(0, bandAtSceneY(r.top()));
    ReportObject o = m_layout.bands[size_t(band)].objects[size_t(object)];
    // A drop at y = 78 on a band whose top is at 66 gives 12 pixels, or 3 mm, from the top of the
    // band.
    const double top = (r.top() - m_bandTops[size_t(target)]) / S;
    const double maxH = m_layout.bands[size_t(target)].height;
    // Size is limited before position, so that the upper bounds used below, content width less w
    // and band height less h, do not fall below zero.
    const double h = qMin(r.height() / S, maxH);
    const double w = qMin(r.width() / S, m_layout.contentWidth());
    // Rounds to half millimetres: 10.3 becomes 20.6, then 21, then 10.5.
    auto snap = [](double v) { return std::round(v * 2) / 2; };
    o.rect = QRectF(snap(qBound(0.0, r.left() / S, m_layout.contentWidth() - w)), snap(qBound(0.0, top, maxH - h)),
                    snap(w), snap(h));
    // Moving to another band takes the object out of one list and appends it to the other, so its
    // index changes and the selection has to follow. Within the same band it keeps its place in
    // the list.
    if (target != band) {
        auto& from = m_layout.bands[size_t(band)].objects;
        from.erase(from.begin() + object);
        m_layout.bands[size_t(target)].objects.push_back(o);
        object = int(m_layout.bands[size_t(target)].objects.size()) - 1;
    } else {
        m_layout.bands[size_t(band)].objects[size_t(object)] = o;
    }
    m_band = target;
    m_object = object;
    changed();
    rebuildScene();
    loadProperties();
}

void ReportDesignerDialog::bandResized(int band, double heightMm)
{
    if (band < 0 || band >= int(m_layout.bands.size()))
        return;
    // Rounded to half a millimetre, like the position and size of dropped objects.
    m_layout.bands[size_t(band)].height = std::round(heightMm * 2) / 2;
    changed();
    m_band = band;
    m_object = -1;
    rebuildScene();
    loadProperties();
}

void ReportDesignerDialog::refreshLivePreview()
{
    // The printer gets the page settings first, because updatePreview makes the widget ask for its
    // pages and they are laid out for the printer as it is then.
    ApplyLayoutToPrinter(m_layout, *m_printer);
    m_preview->updatePreview();
}

void ReportDesignerDialog::actPreviewClick()
{
    // Uses a separate Report filled from the layout in memory, so the preview shows the current
    // edits without reading the file.
    Report r;
    r.setLayout(m_layout);
    r.setData(m_data);
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        r.setVariable(it.key(), it.value());
    RunReportPreview(r, m_name, this);
}

bool ReportDesignerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::DragEnter || t == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types. Both
            // have to be accepted, or Qt does not deliver the drop.
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Only drags from the field list are taken; others go on to the base class. The field
            // is read from the list's current item, not from the drag's data.
            if (e->source() == m_fields && m_fields->currentItem()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (t == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->source() == m_fields && m_fields->currentItem()) {
                // The position is relative to the viewport, which is what mapToScene expects, so
                // scrolling is taken into account.
                dropField(m_fields->currentItem()->data(Qt::UserRole).toString(),
                          m_view->mapToScene(e->position().toPoint()));
                e->acceptProposedAction();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportDesignerDialog::dropField(const QString& field, const QPointF& scenePos)
{
    if (field.isEmpty() || m_layout.bands.empty())
        return;
    // qMax covers the result -1; a drop above the first band goes to the first.
    const int band = qMax(0, bandAtSceneY(scenePos.y()));
    m_band = band;
    m_object = -1;
    // addObject works on the selected band, which is why m_band is set just before. It picks a
    // place of its own and marks the layout as changed; the lines below then move the new object
    // to where it was dropped.
    addObject(ObjectKind::Text, QLatin1Char('[') + field + QLatin1Char(']'));
    ReportObject* o = currentObjectPtr();
    if (!o)
        return;
    const double bandHeight = m_layout.bands[size_t(band)].height;
    // The inner qMax keeps the upper bound from falling below the lower one when the object is
    // wider than the content; it then sits at the left edge. A drop at x = 123 is 30.75 mm and is
    // rounded to 31.
    const double x = qBound(0.0, scenePos.x() / S, qMax(0.0, m_layout.contentWidth() - o->rect.width()));
    const double y = qBound(0.0, (scenePos.y() - m_bandTops[size_t(band)]) / S, qMax(0.0, bandHeight - o->rect.height()));
    o->rect.moveTo(std::round(x * 2) / 2, std::round(y * 2) / 2);
    rebuildScene();
    loadProperties();
}

void ReportDesignerDialog::actSaveClick()
{
    if (save())
        MsgBox(QStringLiteral("报表已保存！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Creates the target folder if needed. When the file cannot be written the user is told, and both
// flags stay as they were, so the edits still count as unsaved. m_saved is what RunReportDesigner
// reports to its caller.
bool ReportDesignerDialog::save()
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QString error;
    if (!SaveLayoutFile(m_file, m_layout, &error)) {
        MsgBox(QStringLiteral("不能保存报表文件：") + QDir::toNativeSeparators(m_file) + QLatin1Char('\n') + error,
               QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    m_saved = true;
    m_modified = false;
    return true;
}

// Reached from the exit action, and through QDialog also from Escape and the window's close
// button, so the question is asked in one place. Cancel keeps the dialog open, and so does Yes
// when saving fails, so the edits are not lost. No closes without saving. save() runs only after
// Yes.
void ReportDesignerDialog::reject()
{
    if (m_modified) {
        const int a = MsgBox(QStringLiteral("报表格式已修改，是否保存？"), QStringLiteral("提示"),
                             MB_YESNOCANCEL | MB_ICONQUESTION);
        if (a == IDCANCEL || (a == IDYES && !save()))
            return;
    }
    QDialog::reject();
}

namespace {
ReportDesignerRunner& designerRunner()
{
    // A local static is created on first use, so a runner can be set even while other static
    // objects are still being initialised.
    static ReportDesignerRunner r;
    return r;
}
}  // namespace

void SetReportDesignerRunner(ReportDesignerRunner runner) { designerRunner() = std::move(runner); }

bool RunReportDesigner(report::Report& r, const QString& file, const QString& reportName, QWidget* parent)
{
    ReportDesignerDialog d(r.layout(), r.data(), file, reportName, parent);
    d.setVariables(r.variables());
    // A runner, when set, is given the finished dialog in place of exec() and has to drive it
    // itself. Without one the dialog runs modally. The result depends on whether a save succeeded,
    // not on how the dialog was closed.
    if (designerRunner())
        designerRunner()(d);
    else
        d.exec();
    if (d.isSaved())
        r.setLayout(d.layout());
    return d.isSaved();
}
