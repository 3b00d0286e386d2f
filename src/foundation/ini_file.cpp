/*
 * Holds an INI file in memory as a list of lines, each marked as section header, key or neither.
 * Loading fills the list once, in the constructor; lookups find the header first and then search
 * the lines below it up to the next header. Changes are made in the list, which is then written
 * back whole from the raw text of each line, so raw must agree with the parsed key and value.
 * Changes made to the file by others after loading are not seen, and the next save overwrites
 * them.
 */
#include "foundation/ini_file.h"

#include "foundation/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

IniFile::IniFile(const QString& fileName) : m_fileName(fileName) { load(); }

void IniFile::load()
{
    // A file that cannot be opened leaves the list empty, so reads give their defaults.
    m_lines.clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Our own files are UTF-8; older installations wrote them in the
    // national code page (GB18030), which is read as such.
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid byte is enough to read the whole file again as GBK. The next save writes it as
    // UTF-8.
    if (utf8.hasError())
        text = FromGbk(bytes);
    QString current;
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        QString raw = rows[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // The line end of the last row leaves one empty piece after the split; kept, it would add
        // a blank line at every save.
        if (i == rows.size() - 1 && raw.isEmpty())
            break;
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            line.isSection = true;
            line.section = t.mid(1, t.size() - 2).trimmed();
            current = line.section;
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && t.contains(QLatin1Char('='))) {
            // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c".
            const int eq = t.indexOf(QLatin1Char('='));
            line.isKey = true;
            line.section = current;
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        m_lines.push_back(line);
    }
}

int IniFile::findSection(const QString& section) const
{
    // The first header of a name wins; keys under a repeated header further down are not found.
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (m_lines[i].isSection && m_lines[i].section.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < int(m_lines.size()); ++i) {
        if (m_lines[i].isSection)
            break;
        if (m_lines[i].isKey && m_lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    return k < 0 ? def : m_lines[k].value;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    int s = findSection(section);
    if (s < 0) {
        // A blank line sets the new section off from the text before it, unless one is there
        // already.
        if (!m_lines.empty() && !m_lines.back().raw.trimmed().isEmpty()) {
            Line blank;
            m_lines.push_back(blank);
        }
        Line head;
        head.isSection = true;
        head.section = section;
        head.raw = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.push_back(head);
        s = int(m_lines.size()) - 1;
    }
    Line line;
    line.isKey = true;
    line.section = m_lines[s].section;
    line.key = key;
    line.value = value.trimmed();
    line.raw = key + QLatin1Char('=') + line.value;
    const int k = findKey(s, key);
    if (k >= 0) {
        // An existing key keeps its spelling in the file, though it was matched without regard to
        // case.
        line.key = m_lines[k].key;
        line.raw = line.key + QLatin1Char('=') + line.value;
        m_lines[k] = line;
    } else {
        // after the last key of the section (before trailing blank lines)
        int pos = s + 1;
        // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, pos
        // ends at 3 and the new key goes before the blank line. Comments count as text here, so
        // the key follows them.
        for (int i = s + 1; i < int(m_lines.size()) && !m_lines[i].isSection; ++i)
            if (!m_lines[i].raw.trimmed().isEmpty())
                pos = i + 1;
        m_lines.insert(m_lines.begin() + pos, line);
    }
    return save();
}

bool IniFile::EraseSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return true;
    // Everything up to the next header goes, comments and blank lines included.
    int e = s + 1;
    while (e < int(m_lines.size()) && !m_lines[e].isSection)
        ++e;
    m_lines.erase(m_lines.begin() + s, m_lines.begin() + e);
    return save();
}

QStringList IniFile::Sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.isSection)
            out << l.section;
    return out;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (int i = s + 1; i < int(m_lines.size()) && !m_lines[i].isSection; ++i)
        if (m_lines[i].isKey)
            out << m_lines[i].key;
    return out;
}

bool IniFile::save() const
{
    // The old file is replaced only by a successful commit, which also reports a failed write.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const Line& l : m_lines) {
        out += l.raw.toUtf8();
        out += "\r\n";
    }
    f.write(out);
    // deploy.ini holds the database password: readable by its owner only
    if (QFileInfo(m_fileName).fileName().compare(QLatin1String("deploy.ini"), Qt::CaseInsensitive) == 0)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.commit();
}
