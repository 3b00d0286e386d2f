#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/program_start.h"

class QNetworkAccessManager;
class QNetworkReply;

// Program identity, the maker's contact data and the outside programs the
// main window starts.

QString ProductName();     // "Corvane"
QString ProgramVersion();  // "2.00"
QString MakerName();       // "Velkari"

// The maker's contact data and update addresses are per installation:
// deploy.ini section "Maker" (WebSite, EMail, Phone1, Phone2, UpdateURL0..3),
// with the defaults of this build.
QString MakerWebSite();
QString MakerEMail();
QStringList MakerPhones();
// The build's edition number (0..3; this build: 1).
int EditionNumber();
// The address of the update information file of the edition; any other
// edition number gives that of edition 1.
QString GetUpdateInfoURL(int edition = EditionNumber());

// Version texts compared by number, part by part ("2.10" > "2.9" > "2.00").
int CompareVersions(const QString& a, const QString& b);
// The version an update information file announces (a line "Version=x.yy"
// in any section), or empty.
QString ParseUpdateInfoVersion(const QByteArray& content);

// The online update check: reads the information file and tells whether a
// newer version exists. It never downloads or runs a program.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    explicit UpdateCheck(QObject* parent = nullptr);
    QString InfoFileURL;
    QString VersionNumber;
    void CheckUpdate();

Q_SIGNALS:
    void updateAvailable(const QString& version);
    void noUpdateAvailable();
    void aborted(const QString& error);
    void progress(int percent);

private:
    QNetworkAccessManager* m_net = nullptr;
};
