/*
 * Runs the registered settlers in order of registration and classifies a statement by its first
 * six letters.
 */
#include "foundation/open_reads.h"

#include <vector>

namespace {
std::vector<OpenReadSettler>& settlers()
{
    static std::vector<OpenReadSettler> s;
    return s;
}
bool settling = false;
}  // namespace

void AddOpenReadSettler(OpenReadSettler settle)
{
    for (OpenReadSettler s : settlers())
        if (s == settle)
            return;
    settlers().push_back(settle);
}

void SettleOpenReads()
{
    // A settler that leads back here returns at once instead of recursing.
    if (settling)
        return;
    settling = true;
    for (OpenReadSettler s : settlers())
        s();
    settling = false;
}

bool StatementMayWrite(const QString& sql)
{
    // "(select 1)" counts as a read, "with ..." as a write.
    int at = 0;
    const int n = int(sql.size());
    while (at < n && (sql.at(at).isSpace() || sql.at(at) == QLatin1Char('(')))
        ++at;
    const QStringView head = QStringView(sql).mid(at, 6);
    return head.compare(QLatin1String("select"), Qt::CaseInsensitive) != 0;
}
