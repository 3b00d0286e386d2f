#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

// The second-generation identity-card reader: the reader's operations as
// the windows call them, a device adapter over the reader maker's shared
// libraries, a simulated reader for tests and demonstration, the texts of
// the return codes, the card's text block and the card read pass.

namespace CardDll {

// The folder of the reader's files (ConnKind.ini, picture.wlt, Picture.bmp):
// where the program keeps its other writable files; with its separator.
QString GetExePath();
// A file of that folder.
QString ReaderFile(const QString& name);
// Makes a file of ours readable by its owner only.
void KeepPrivate(const QString& fileName);

// The texts of the reader's and the photo decoder's return codes; each
// begins with a blank and is appended to the caller's message.
QString ReaderResultText(int code);
QString PhotoResultText(int code);
// The nationality of a card's code (GB 3304, 1..56, without "族"); "" otherwise.
QString NationName(int code);

}  // namespace CardDll

// The age under which the recruitment windows warn.
inline constexpr int MinWorkAge = 16;

// The nine fields of a card's text block (CardBaseMsg), decoded.
struct TCardBaseMsg {
    QString name, sex, nation, birthday, address, code, authority, validFrom, validTo;
    QString Validity() const;   // "2018年05月02日 到 长期"
};
// Decodes the 256-byte block (UTF-16LE, fixed widths); a short or damaged
// block gives empty fields.
TCardBaseMsg DecodeCardBaseMsg(const QByteArray& block);
// "yyyy年MM月dd日 到 ..." from the two validity fields.
QString CardValidityText(const QString& from, const QString& to);
// A card whose birth date is no date: "身份证号为<n>的人员出生日期“<text>”不是
// 有效日期，请核对！" (caption "警告"); empty when the date is one.
QString CardBirthdayWarning(const TCardBaseMsg& card);

// The reader settings in force for this run (0 at start).
struct TReaderSettings {
    int ReaderPort = 0;
    int ReaderPollInterval = 0;   // ms waited after a search that found no card; 0 until the port dialog's OK
    int ReaderBaud = 0;
};
TReaderSettings& ReaderSettings();

// ConnKind.ini [Kind] CurReaderComPort: the stored port, or `def`.
int StoredReaderPort(int def);
bool StoreReaderPort(int port);
// The port numbers of the port list (COM1..COM6, USB1..USB3) and the baud list.
const std::vector<std::pair<QString, int>>& ReaderPortList();
QStringList ReaderBaudList();

// The reader's operations; each returns the reader's code (144 success,
// 159 card found, 145 no appended information, 5 serial port not usable;
// GetBmp 1 = Picture.bmp written beside the .wlt file).
class IdCardReader
{
public:
    virtual ~IdCardReader() = default;
    // The presence of the reader's and the decoder's libraries.
    virtual bool ReaderPresent() const = 0;
    virtual bool DecoderPresent() const = 0;

    virtual int OpenPort(int port) = 0;
    virtual int ClosePort(int port) = 0;
    virtual int GetCOMBaud(int port, unsigned* baud) = 0;
    virtual int SetCOMBaud(int port, unsigned current, unsigned baud) = 0;
    virtual int GetSAMStatus(int port) = 0;
    virtual int GetSAMIDToStr(int port, QByteArray* serial) = 0;
    virtual int StartFindIDCard(int port) = 0;
    virtual int SelectIDCard(int port) = 0;
    virtual int ReadBaseMsg(int port, QByteArray* text, QByteArray* photo) = 0;
    virtual int ReadNewAppMsg(int port, QByteArray* info) = 0;
    virtual int GetBmp(const QString& wltFile, int readerKind) = 0;
    // The wait after a search that found no card.
    virtual void Wait(int ms) = 0;
};

// The reader in use: chosen by ConnKind.ini [Kind] Reader ("simulated"
// selects the simulated reader, anything else the device adapter). Tests
// install their own.
IdCardReader& CurrentReader();
void SetCurrentReader(std::shared_ptr<IdCardReader> reader);
std::shared_ptr<IdCardReader> CurrentReaderShared();

// The device adapter: the reader maker's shared libraries, loaded at run time
// from ConnKind.ini [Kind] ReaderLibrary and PhotoLibrary.
std::shared_ptr<IdCardReader> NewDeviceReader(const QString& readerLibrary, const QString& photoLibrary);

// A reader without a device: the card's text block and photo come from
// files ([Kind] SimulatedCard, SimulatedPhoto, SimulatedBitmap), the
// return codes from a script per operation (empty: success). Every call is
// recorded.
class SimulatedReader : public IdCardReader
{
public:
    QByteArray cardBlock, photoBlock, bitmap;   // bitmap: what GetBmp writes as Picture.bmp
    bool readerPresent = true, decoderPresent = true;
    unsigned baud = 115200;
    // Scripted codes per operation name ("OpenPort", "ReadBaseMsg", ...), used in order;
    // when a script runs out the operation succeeds.
    void Script(const QString& operation, std::vector<int> codes);
    const QStringList& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    bool ReaderPresent() const override { return readerPresent; }
    bool DecoderPresent() const override { return decoderPresent; }
    int OpenPort(int port) override;
    int ClosePort(int port) override;
    int GetCOMBaud(int port, unsigned* baud) override;
    int SetCOMBaud(int port, unsigned current, unsigned baud) override;
    int GetSAMStatus(int port) override;
    int GetSAMIDToStr(int port, QByteArray* serial) override;
    int StartFindIDCard(int port) override;
    int SelectIDCard(int port) override;
    int ReadBaseMsg(int port, QByteArray* text, QByteArray* photo) override;
    int ReadNewAppMsg(int port, QByteArray* info) override;
    int GetBmp(const QString& wltFile, int readerKind) override;
    void Wait(int ms) override;

private:
    int next(const QString& operation, int success, const QString& detail = QString());
    std::vector<std::pair<QString, std::vector<int>>> m_scripts;
    QStringList m_calls;
};
// The simulated reader of ConnKind.ini's files.
std::shared_ptr<IdCardReader> NewSimulatedReaderFromFiles();

// What one card read pass gives the window.
struct TCardPass {
    int result = -1;              // 0 success, -1 failure
    bool fieldsRead = false;      // the text block was read: the fields are filled
    TCardBaseMsg card;
    int photoCode = 0;            // GetBmp's code when it ran
    bool photoDecoded = false;    // GetBmp ran
    QString bitmapFile;           // Picture.bmp of the reader's folder
    QStringList statuses;         // the status texts in order; the last is shown
};
// One pass: search (waiting the polling interval once when no card was
// found), select, read the text block and photo, write picture.wlt, decode,
// read the appended information, decode the photo. The stop flag is looked
// at between the steps.
TCardPass ReadCardPass(IdCardReader& reader, const TReaderSettings& settings, const std::atomic<bool>* stop = nullptr);

// The reader start check: "" when the security module works, else its message.
QString ReaderStartProblem(IdCardReader& reader, int port);
// The port test of a reading window shown: "" when the port opens.
QString ReaderPortProblem(IdCardReader& reader, int port);

// The port dialog's OK. `portIndex` is the chosen entry of ReaderPortList
// (-1: none, taken as port 1); the texts are as typed.
struct TPortInput {
    QString timeText, rateText, baudText;
    int portIndex = -1;
};
struct TPortOutcome {
    QString message;   // shown under "错误" (error) or "消息" (done)
    bool error = true;
    bool done = false;   // the port opened: the dialog closes
};
// Polling interval (200..10000 ms, empty 300) taken at once; module rate
// (100..256, empty 250) checked only; a serial port needs a baud rate; the
// port stored in ConnKind.ini before the reader is tried; for a serial port
// the baud rate set; then the port opened.
TPortOutcome ConfirmReaderPort(IdCardReader& reader, const TPortInput& input);
