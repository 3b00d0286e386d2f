/*
 * Supplies product and maker details and checks online for a newer program version. Maker values
 * and update addresses come from the deploy ini, with built-in defaults behind them. CheckUpdate
 * downloads a text from InfoFileURL, extracts its version and reports the outcome through signals.
 * InfoFileURL is read when the call starts, but VersionNumber only once the reply has finished, so
 * it must still be right then.
 */
#include "shell/shell_services.h"

#include "foundation/data_module.h"
#include "foundation/ini_file.h"
#include "foundation/app_path.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>

namespace {
QString makerValue(const char* key, const QString& def)
{
    const QString ini = DeployIniPath();
    if (!QFile::exists(ini))
        return def;
    // The empty default makes a missing key and a blank one look alike, so both end in def.
    const QString v = IniFile(ini).ReadString(QStringLiteral("Maker"), QLatin1String(key), QString());
    return v.isEmpty() ? def : v;
}
}  // namespace

QString ProductName() { return QStringLiteral("Corvane"); }
QString ProgramVersion() { return QStringLiteral("2.00"); }
QString MakerName() { return QStringLiteral("Velkari"); }

QString MakerWebSite() { return makerValue("WebSite", QStringLiteral("http://www.velkari.com")); }
QString MakerEMail() { return makerValue("EMail", QStringLiteral("service@velkari.com")); }
QStringList MakerPhones()
{
    return {makerValue("Phone1", QStringLiteral("0571-88000001")), makerValue("Phone2", QStringLiteral("0571-88000002"))};
}

int EditionNumber() { return 1; }

QString GetUpdateInfoURL(int edition)
{
    static const char* const names[] = {"standard", "professional", "enterprise", "network"};
    // Must stay in step with names: an index outside 0..3 would overrun the array, so 7 or -1
    // becomes 1, "professional".
    if (edition < 0 || edition > 3)
        edition = 1;
    const QString key = QStringLiteral("UpdateURL%1").arg(edition);
    const QString def = QStringLiteral("http://update.velkari.com/corvane/%1/AutoUpgraderPro.inf")
                            .arg(QLatin1String(names[edition]));
    return makerValue(key.toLatin1().constData(), def);
}

// Compares part by part as numbers, so "1.10" sorts after "1.9". Missing or non-numeric parts
// count as 0, which makes "2" equal to "2.00".
int CompareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const int x = i < pa.size() ? pa[i].toInt() : 0;
        const int y = i < pb.size() ? pb[i].toInt() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString ParseUpdateInfoVersion(const QByteArray& content)
{
    // The number must fill the rest of its line: "version = 2.01" matches, "Version=2.01b" does
    // not.
    static const QRegularExpression re(QStringLiteral("^\\s*Version\\s*=\\s*([0-9]+(?:\\.[0-9]+)*)\\s*$"),
                                       QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(content));
    return m.hasMatch() ? m.captured(1) : QString();
}

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent) {}

void UpdateCheck::CheckUpdate()
{
    const QUrl url(InfoFileURL);
    if (!url.isValid() || url.host().isEmpty()) {
        emit aborted(QStringLiteral("升级地址“%1”无效").arg(InfoFileURL));
        return;
    }
    if (!m_net)
        m_net = new QNetworkAccessManager(this);
    QNetworkRequest req(url);
    req.setTransferTimeout(15000);
    QNetworkReply* reply = m_net->get(req);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
        // The total is -1 while the size is unknown; 50 of 200 bytes gives 25.
        if (total > 0)
            emit progress(int(got * 100 / total));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion is deferred because the reply is still emitting this signal and is read below.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit aborted(reply->errorString());
            return;
        }
        emit progress(100);
        const QString v = ParseUpdateInfoVersion(reply->readAll());
        // A reply without a readable version ends as no update, not as an abort.
        if (!v.isEmpty() && CompareVersions(v, VersionNumber) > 0)
            emit updateAvailable(v);
        else
            emit noUpdateAvailable();
    });
}
