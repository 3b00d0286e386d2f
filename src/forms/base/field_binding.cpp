#include "forms/base/field_binding.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/schema.h"

#include <QCheckBox>
#include <QComboBox>
#include "forms/base/date_edit.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>

namespace {
const char* const kBytesProperty = "pictureBytes";

TWriteRule ruleOf(const TFieldDesc& f)
{
    if (!f.stored)
        return TWriteRule::No;
    switch (f.kind) {
    case TEditorKind::Number:
    case TEditorKind::Money: return TWriteRule::GivenNumber;
    case TEditorKind::Date:
    case TEditorKind::DateTime: return TWriteRule::GivenDate;
    case TEditorKind::Check: return TWriteRule::Flag;
    case TEditorKind::Picture: return TWriteRule::Bytes;
    case TEditorKind::Key: return TWriteRule::No;
    case TEditorKind::Line:
    case TEditorKind::Combo:
    case TEditorKind::DictCombo:
    case TEditorKind::Memo:
    case TEditorKind::CheckList:
    case TEditorKind::EditCombo: break;
    }
    return TWriteRule::Always;
}

QString bare(const QString& caption)
{
    QString c = caption.trimmed();
    if (c.endsWith(QChar(0xFF1A)) || c.endsWith(QLatin1Char(':')))
        c.chop(1);
    return c.remove(QLatin1Char(' '));
}

QWidget* makeEditor(const TFieldDesc& f, QWidget* parent)
{
    switch (f.kind) {
    case TEditorKind::Line:
    case TEditorKind::Key: return NewNamed<QLineEdit>(f.control, parent);
    case TEditorKind::Number:
    case TEditorKind::Money: {
        auto* e = NewNamed<QLineEdit>(f.control, parent);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    case TEditorKind::Date: return NewDateEdit(f.control, parent);
    case TEditorKind::Combo:
    case TEditorKind::DictCombo: {
        auto* c = NewNamed<QComboBox>(f.control, parent);
        c->setEditable(false);   // only a listed item can be chosen
        c->addItems(f.kind == TEditorKind::Combo ? f.items
                                                  : GetDictValues(f.items.value(0)));
        c->setCurrentIndex(-1);
        return c;
    }
    case TEditorKind::DateTime: {
        auto* e = NewNamed<QLineEdit>(f.control, parent);
        e->setPlaceholderText(QStringLiteral("yyyy-MM-dd hh:mm"));
        return e;
    }
    case TEditorKind::EditCombo: {
        auto* c = NewNamed<QComboBox>(f.control, parent);
        c->setEditable(true);
        c->addItems(f.items);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        return c;
    }
    case TEditorKind::CheckList: {
        auto* l = NewNamed<QListWidget>(f.control, parent);
        for (const QString& item : f.items) {
            auto* it = new QListWidgetItem(item, l);
            it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            it->setCheckState(Qt::Unchecked);
        }
        l->setMaximumHeight(110);
        return l;
    }
    case TEditorKind::Check: return NewNamed<QCheckBox>(f.control, f.caption, parent);
    case TEditorKind::Memo: return NewNamed<QPlainTextEdit>(f.control, parent);
    case TEditorKind::Picture: {
        auto* l = NewNamed<QLabel>(f.control, parent);
        l->setMinimumSize(90, 110);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        return l;
    }
    }
    return nullptr;
}

void setReadOnly(QWidget* w, bool readOnly)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(readOnly);
    else if (auto* d = qobject_cast<TDateEdit*>(w)) {
        d->lineEdit()->setReadOnly(readOnly);
        d->calendarButton()->setEnabled(!readOnly);
    }
    else if (w)
        w->setEnabled(!readOnly);
}

QString numberText(const TFieldDesc& f, const QVariant& v)
{
    const Decimal d = v.typeId() == QMetaType::QString ? Decimal::fromString(v.toString()) : Decimal::fromVariant(v);
    if (!d.isValid())
        return VariantToText(v);
    if (f.kind == TEditorKind::Money)
        return d.toString(2);
    return f.decimals >= 0 ? d.toString(f.decimals) : d.toString();
}
}  // namespace

TFieldBinding::TFieldBinding(QString table, std::vector<TFieldDesc> fields, QObject* parent)
    : QObject(parent), m_table(std::move(table)), m_fields(std::move(fields))
{
}

void TFieldBinding::Build(QTabWidget* pages, QWidget* firstPage)
{
    QHash<QString, QFormLayout*> forms;
    auto formOf = [&](const QString& page) {
        if (QFormLayout* f = forms.value(page))
            return f;
        QWidget* host = firstPage;
        if (!page.isEmpty()) {
            host = nullptr;
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i) == page)
                    host = pages->widget(i);
            if (!host) {
                host = new QWidget;
                pages->addTab(host, page);
            }
        }
        auto* f = qobject_cast<QFormLayout*>(host->layout());
        if (!f)
            f = new QFormLayout(host);
        forms.insert(page, f);
        return f;
    };
    bool onePage = true;
    m_editors.clear();
    for (const TFieldDesc& f : m_fields) {
        onePage = onePage && f.page.isEmpty();
        QFormLayout* form = formOf(f.page);
        QWidget* editor = makeEditor(f, form->parentWidget());
        m_editors.push_back(editor);
        setReadOnly(editor, f.readOnly);
        if (f.kind == TEditorKind::Key || f.hidden) {
            editor->hide();
            continue;
        }
        if (f.kind == TEditorKind::Check || f.caption.isEmpty())
            form->addRow(editor);
        else
            form->addRow(f.caption, editor);
    }
    if (onePage && pages)
        pages->tabBar()->hide();
}

const TFieldDesc* TFieldBinding::find(const QString& name) const
{
    for (const TFieldDesc& f : m_fields)
        if (f.control == name || f.column.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QWidget* TFieldBinding::Editor(const QString& name) const
{
    const TFieldDesc* f = find(name);
    if (!f)
        return nullptr;
    const size_t i = size_t(f - m_fields.data());
    return i < m_editors.size() ? m_editors[i] : nullptr;
}

void TFieldBinding::Clear()
{
    for (const TFieldDesc& f : m_fields)
        SetValue(f.column, QVariant());
}

void TFieldBinding::SetValue(const QString& column, const QVariant& v)
{
    const TFieldDesc* f = find(column);
    QWidget* w = Editor(column);
    if (!f || !w)
        return;
    switch (f->kind) {
    case TEditorKind::Line:
    case TEditorKind::Key: static_cast<QLineEdit*>(w)->setText(VariantToText(v)); break;
    case TEditorKind::Number:
    case TEditorKind::Money: static_cast<QLineEdit*>(w)->setText(v.isNull() ? QString() : numberText(*f, v)); break;
    case TEditorKind::Date: {
        const QString t = VariantToText(v);
        SetDate(static_cast<TDateEdit*>(w), QDate::fromString(t.left(10), Qt::ISODate));
        break;
    }
    case TEditorKind::Combo:
    case TEditorKind::DictCombo: {
        auto* c = static_cast<QComboBox*>(w);
        c->setCurrentIndex(c->findText(VariantToText(v)));
        break;
    }
    case TEditorKind::Check: static_cast<QCheckBox*>(w)->setChecked(VariantToText(v).trimmed() == QLatin1String("1")); break;
    case TEditorKind::Memo: static_cast<QPlainTextEdit*>(w)->setPlainText(VariantToText(v)); break;
    case TEditorKind::EditCombo: static_cast<QComboBox*>(w)->setEditText(VariantToText(v)); break;
    case TEditorKind::DateTime: {
        QDateTime t = v.toDateTime();
        if (!t.isValid())
            t = QDateTime::fromString(VariantToText(v).trimmed().replace(QLatin1Char('T'), QLatin1Char(' ')).left(16),
                                      QStringLiteral("yyyy-MM-dd hh:mm"));
        if (!t.isValid())
            t = QDateTime(QDate::fromString(VariantToText(v).left(10), Qt::ISODate), QTime(0, 0));
        static_cast<QLineEdit*>(w)->setText(t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString());
        break;
    }
    case TEditorKind::CheckList: {
        auto* l = static_cast<QListWidget*>(w);
        const QString stored = VariantToText(v);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(!stored.isEmpty() && stored.contains(l->item(i)->text()) ? Qt::Checked
                                                                                                : Qt::Unchecked);
        break;
    }
    case TEditorKind::Picture: {
        auto* l = static_cast<QLabel*>(w);
        const QByteArray bytes = v.toByteArray();
        l->setProperty(kBytesProperty, bytes);
        QPixmap pm;
        if (!bytes.isEmpty() && pm.loadFromData(bytes))
            l->setPixmap(pm.scaled(l->minimumSize(), Qt::KeepAspectRatio));
        else
            l->clear();
        break;
    }
    }
}

QVariant TFieldBinding::Value(const QString& column) const
{
    const TFieldDesc* f = find(column);
    QWidget* w = Editor(column);
    if (!f || !w)
        return QVariant();
    switch (f->kind) {
    case TEditorKind::Line:
    case TEditorKind::Key: return static_cast<QLineEdit*>(w)->text();
    case TEditorKind::Number:
    case TEditorKind::Money: {
        const QString t = static_cast<QLineEdit*>(w)->text().trimmed();
        const Decimal d = Decimal::fromString(t);
        if (!d.isValid())
            return t;   // refused by Validate
        return f->kind == TEditorKind::Money ? RoundMoney(d).toString(2) : d.toString();
    }
    case TEditorKind::Date: {
        const QDate d = DateOf(static_cast<TDateEdit*>(w));
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case TEditorKind::Combo:
    case TEditorKind::DictCombo: return static_cast<QComboBox*>(w)->currentText();
    case TEditorKind::Check: return static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case TEditorKind::Memo: return static_cast<QPlainTextEdit*>(w)->toPlainText();
    case TEditorKind::Picture: return w->property(kBytesProperty).toByteArray();
    case TEditorKind::EditCombo: return static_cast<QComboBox*>(w)->currentText();
    case TEditorKind::DateTime: {
        const QString t = static_cast<QLineEdit*>(w)->text().trimmed();
        for (const char* form : {"yyyy-MM-dd H:mm", "yyyy-MM-dd H:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(form));
            if (dt.isValid())
                return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        return t;   // a date alone, empty, or refused by the writer
    }
    case TEditorKind::CheckList: {
        auto* l = static_cast<QListWidget*>(w);
        QStringList ticked;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                ticked << l->item(i)->text();
        return ticked.join(QLatin1Char(';'));
    }
    }
    return QVariant();
}

bool TFieldBinding::LoadRow(TQueryDataSet* ds, int row)
{
    if (!ds || row < 0 || !ds->EnsureRow(row))
        return false;
    for (const TFieldDesc& f : m_fields)
        if (ds->FieldIndex(f.column) >= 0)
            SetValue(f.column, ds->Value(row, f.column));
    return true;
}

bool TFieldBinding::LoadRecord(const QString& keyColumn, const QVariant& key)
{
    // fields the window computes (a name looked up by its code) are not columns
    const schema::Table* declared = schema::Declared().find(m_table);
    QStringList columns;
    for (const TFieldDesc& f : m_fields)
        if (!declared || declared->column(f.column))
            columns << f.column;
    QSqlQuery q;
    if (!OpenQuery(q, QStringLiteral("select %1 from %2 where %3=?").arg(columns.join(QLatin1Char(',')), m_table, keyColumn),
                   {key}) ||
        !q.next())
        return false;
    for (int i = 0; i < columns.size(); ++i)
        SetValue(columns.at(i), q.value(i));
    return true;
}

TRecordValues TFieldBinding::Gather() const
{
    TRecordValues values;
    for (const TFieldDesc& f : m_fields)
        if (ruleOf(f) != TWriteRule::No)
            values.insert(f.column, Value(f.column));
    return values;
}

QString TFieldBinding::KeyText() const
{
    for (const TFieldDesc& f : m_fields)
        if (f.kind == TEditorKind::Key)
            return Value(f.column).toString().trimmed();
    return QString();
}

const TFieldDesc* TFieldBinding::Validate() const
{
    for (const TFieldDesc& f : m_fields) {
        const QVariant v = Value(f.column);
        QString message;
        const bool empty = f.kind == TEditorKind::Picture ? v.toByteArray().isEmpty() : v.toString().trimmed().isEmpty();
        if (f.required && empty)
            message = f.message.isEmpty() ? bare(f.caption) + QStringLiteral("不可为空！") : f.message;
        else if ((f.kind == TEditorKind::Number || f.kind == TEditorKind::Money) && !empty &&
                 !Decimal::fromString(v.toString()).isValid())
            message = bare(f.caption) + QStringLiteral("必须是数值！");
        if (message.isEmpty())
            continue;
        MsgBox(message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        if (QWidget* w = Editor(f.column))
            w->setFocus();
        return &f;
    }
    return nullptr;
}

TRecordWriter TFieldBinding::Writer() const
{
    std::vector<TRecordField> fields;
    for (const TFieldDesc& f : m_fields) {
        const TWriteRule rule = ruleOf(f);
        if (rule != TWriteRule::No)
            fields.push_back({f.column, rule, rule, false, bare(f.caption)});
    }
    QString key = QStringLiteral("ID");
    for (const TFieldDesc& f : m_fields)
        if (f.kind == TEditorKind::Key)
            key = f.column;
    return TRecordWriter(m_table, std::move(fields), key);
}
