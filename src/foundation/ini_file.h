#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// A small INI file reader/writer with the behaviour of the Windows profile
// functions: section and key names match without regard to case, keys may
// hold spaces ("User ID"), values are trimmed, and every write goes to disk
// at once. Unknown lines and comments are kept as they are.
class IniFile
{
public:
    explicit IniFile(const QString& fileName);

    QString fileName() const { return m_fileName; }
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Writes the value and saves the file; false when the file cannot be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    bool EraseSection(const QString& section);

private:
    struct Line {
        QString raw;       // the line as read (for comments and blank lines)
        QString section;   // set for a section header line
        QString key;       // set for a key line
        QString value;
        bool isSection = false;
        bool isKey = false;
    };
    void load();
    bool save() const;
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;

    QString m_fileName;
    std::vector<Line> m_lines;
};
