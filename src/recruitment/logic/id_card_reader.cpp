/*
 * Drives an identity card reader through the IdCardReader interface, decodes the card's
 * fixed-width text block and confirms the port settings. CurrentReaderShared builds the reader on
 * first use from the settings file, as a DeviceReader over two libraries loaded at run time or a
 * SimulatedReader fed from files, and keeps it in a slot guarded by a mutex. ReadCardPass takes a
 * reader through find, select, read and photo decoding in that order and records how far it got.
 * Callers judge the answers by number: 144 for success, 159 for a card found, 1 for a decoded
 * photo.
 */
#include "recruitment/logic/id_card_reader.h"

#include "foundation/app_path.h"
#include "foundation/ini_file.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>
#include <mutex>

namespace CardDll {

QString GetExePath() { return GetAppPath(); }

// Joins without adding a separator, so GetAppPath has to end with one.
QString ReaderFile(const QString& name) { return GetExePath() + name; }

// Called after the file has been written, since the permissions can only be set on a file that
// exists.
void KeepPrivate(const QString& fileName)
{
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The texts start with a blank because they are appended to a sentence, as in ReaderPortProblem.
// An unlisted code is shown with its number.
QString ReaderResultText(int code)
{
    switch (code) {
    case 1: return QStringLiteral(" 端口号不合法!");
    case 2: return QStringLiteral(" PC接收超时!");
    case 3: return QStringLiteral(" 数据传输错误!");
    case 5: return QStringLiteral(" 该SAM_V串口不可用，只在SDT_GetComBaud时才有可能返回!");
    case 16: return QStringLiteral(" 接收业务终端数据的校验和错!");
    case 17: return QStringLiteral(" 接收业务终端数据的长度错!");
    case 33: return QStringLiteral(" 接收业务终端的命令错误，包括命令中的各种数值或逻辑搭配错误!");
    case 35: return QStringLiteral(" 越权操作!");
    case 36: return QStringLiteral(" 无法识别的错误!");
    case 49: return QStringLiteral(" 证/卡认证SAM_V失败!");
    case 50: return QStringLiteral(" SAM_V认证证/卡失败!");
    case 51: return QStringLiteral(" 信息验证错误!");
    case 64: return QStringLiteral(" 无法识别的卡类型!");
    case 65: return QStringLiteral(" 读证/卡操作失败!");
    case 71: return QStringLiteral(" 取随机数失败!");
    case 96: return QStringLiteral(" SAM_V自检失败，不能接收命令!");
    case 102: return QStringLiteral(" AM_V没经过授权，无法使用!");
    case 128: return QStringLiteral(" 寻找证/卡失败!");
    case 129: return QStringLiteral(" 选取证/卡失败!");
    case 144: return QStringLiteral(" 操作成功!");
    case 145: return QStringLiteral(" 证卡中此项无内容!");
    case 159: return QStringLiteral(" 寻找证/卡成功!");
    default: return QStringLiteral(" 未知错误，错误返回值%1").arg(code);
    }
}

// The photo decoder has its own codes, apart from those of ReaderResultText: 1 is its success,
// which ReadCardPass tests before anyone needs a text.
QString PhotoResultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral(" 调用sdtapi.dll错误!");
    case -1: return QStringLiteral(" 相片解码错误!");
    case -2: return QStringLiteral(" wlt文件后缀错误!");
    case -3: return QStringLiteral(" wlt文件打开错误!");
    case -4: return QStringLiteral(" wlt文件格式错误!");
    case -5: return QStringLiteral(" 软件未授权!");
    case -6: return QStringLiteral(" 设备连接错误!");
    default: return QStringLiteral(" 错误类型：未知错误!返回值%1").arg(code);
    }
}

QString NationName(int code)
{
    // The position in the table is the code less one, so the order must not change: code 1 gives
    // 汉, code 56 gives 基诺. Codes outside 1 to 56 give an empty name.
    static const char* const names[] = {
        "汉", "蒙古", "回", "藏", "维吾尔", "苗", "彝", "壮", "布依", "朝鲜", "满", "侗", "瑶", "白", "土家",
        "哈尼", "哈萨克", "傣", "黎", "傈僳", "佤", "畲", "高山", "拉祜", "水", "东乡", "纳西", "景颇", "柯尔克孜",
        "土", "达斡尔", "仫佬", "羌", "布朗", "撒拉", "毛南", "仡佬", "锡伯", "阿昌", "普米", "塔吉克", "怒",
        "乌孜别克", "俄罗斯", "鄂温克", "德昂", "保安", "裕固", "京", "塔塔尔", "独龙", "鄂伦春", "赫哲", "门巴",
        "珞巴", "基诺"};
    // Keeps the table in step with the range test below; a name added or lost stops the build
    // instead of shifting the codes or reading past the end.
    static_assert(sizeof(names) / sizeof(names[0]) == 56);
    return code >= 1 && code <= 56 ? QString::fromUtf8(names[code - 1]) : QString();
}

}  // namespace CardDll

namespace id_card_reader {

// The text of a fixed-width field of the block: `bytes` from `offset`, UTF-16LE.
QString blockField(const QByteArray& block, int offset, int bytes)
{
    // A block too short for the whole field gives an empty text, so the loop below never reads
    // beyond its end.
    if (block.size() < offset + bytes)
        return QString();
    QString s;
    for (int i = 0; i + 1 < bytes; i += 2) {
        // The low byte comes first: 0x31 0x00 gives 0x0031, the digit "1". The casts to uchar keep
        // a byte above 0x7F from being extended with its sign and spoiling the high half.
        const char16_t c = char16_t(uchar(block[offset + i]) | (uchar(block[offset + i + 1]) << 8));
        // A zero unit ends the text early; the rest of the field is padding.
        if (c == 0)
            break;
        s.append(QChar(c));
    }
    return s.trimmed();
}

// Cuts by position without checking: "20101216" becomes 2010年12月16日. The caller sees to it that
// the text is long enough where that matters.
QString dateText(const QString& yyyymmdd)
{
    return yyyymmdd.left(4) + QStringLiteral("年") + yyyymmdd.mid(4, 2) + QStringLiteral("月") + yyyymmdd.mid(6, 2)
           + QStringLiteral("日");
}

// Guards the slot below, not the calls made on the reader it holds.
std::mutex& readerMutex()
{
    static std::mutex m;
    return m;
}
// Function-local statics are created at first use, so the slot does not depend on the order in
// which other files' globals are set up. Access it only with readerMutex held.
std::shared_ptr<IdCardReader>& readerSlot()
{
    static std::shared_ptr<IdCardReader> r;
    return r;
}

QString connKind() { return CardDll::ReaderFile(QStringLiteral("ConnKind.ini")); }

}  // namespace id_card_reader

using namespace id_card_reader;

QString CardValidityText(const QString& from, const QString& to)
{
    const QString t = to.trimmed();
    // An end shorter than eight characters is not a date, for example 长期, and is shown as it
    // stands.
    return dateText(from.trimmed()) + QStringLiteral(" 到 ") + (t.size() >= 8 ? dateText(t) : t);
}

QString TCardBaseMsg::Validity() const { return CardValidityText(validFrom, validTo); }

QString CardBirthdayWarning(const TCardBaseMsg& card)
{
    const QString birth = card.birthday.trimmed();
    // The length test demands the full yyyy-MM-dd form, and the conversion rejects days that do
    // not exist, such as 2010-02-30. An empty birthday, as DecodeCardBaseMsg leaves it for a short
    // field, gets the warning too.
    if (birth.size() == 10 && QDate::fromString(birth, Qt::ISODate).isValid())
        return QString();
    return QStringLiteral("身份证号为%1的人员出生日期“%2”不是有效日期，请核对！").arg(card.code.trimmed(), birth);
}

TCardBaseMsg DecodeCardBaseMsg(const QByteArray& block)
{
    TCardBaseMsg m;
    // The fields below adjoin without gaps and the last one ends at 204 + 16 = 220. A shorter
    // block gives an empty record rather than a partly filled one.
    if (block.size() < 220)
        return m;
    m.name = blockField(block, 0, 30);
    m.sex = blockField(block, 30, 2) == QLatin1String("1") ? QStringLiteral("男") : QStringLiteral("女");
    bool ok = false;
    // The code is stored as digits: "01" becomes 1 and so 汉. Text that is no number gives an empty
    // nation, as an unknown code does.
    const int nation = blockField(block, 32, 4).toInt(&ok);
    m.nation = ok ? CardDll::NationName(nation) : QString();
    const QString birth = blockField(block, 36, 16);
    // Turns "19900307" into 1990-03-07, the form CardBirthdayWarning expects.
    m.birthday = birth.size() >= 8 ? birth.left(4) + QLatin1Char('-') + birth.mid(4, 2) + QLatin1Char('-') + birth.mid(6, 2)
                                   : QString();
    m.address = blockField(block, 52, 70);
    m.code = blockField(block, 122, 36);
    m.authority = blockField(block, 158, 30);
    m.validFrom = blockField(block, 188, 16);
    m.validTo = blockField(block, 204, 16);
    return m;
}

// One object for the whole process, handed out by reference, so ConfirmReaderPort's changes are
// seen by whoever reads it next. No lock protects it.
TReaderSettings& ReaderSettings()
{
    static TReaderSettings s;
    return s;
}

int StoredReaderPort(int def)
{
    bool ok = false;
    // A missing entry reads as an empty text, which fails the conversion and gives def. A number
    // found is returned without a check against ReaderPortList.
    const int port = IniFile(connKind()).ReadString(QStringLiteral("Kind"), QStringLiteral("CurReaderComPort"), QString()).toInt(&ok);
    return ok ? port : def;
}

bool StoreReaderPort(int port)
{
    IniFile ini(connKind());
    const bool ok = ini.WriteString(QStringLiteral("Kind"), QStringLiteral("CurReaderComPort"), QString::number(port));
    // Comes after the write, which may be what created the file. The result returned is that of
    // the write alone.
    CardDll::KeepPrivate(connKind());
    return ok;
}

// ConfirmReaderPort picks from this list by index, so its order has to match what the user chooses
// from: index 0 is port 1, index 6 is port 1001. The ranges 1 to 6 for serial and 1001 to 1003 for
// USB are also tested by number elsewhere, so a new port needs those tests changed as well.
const std::vector<std::pair<QString, int>>& ReaderPortList()
{
    static const std::vector<std::pair<QString, int>> ports{
        {QStringLiteral("COM1"), 1}, {QStringLiteral("COM2"), 2}, {QStringLiteral("COM3"), 3},
        {QStringLiteral("COM4"), 4}, {QStringLiteral("COM5"), 5}, {QStringLiteral("COM6"), 6},
        {QStringLiteral("USB1"), 1001}, {QStringLiteral("USB2"), 1002}, {QStringLiteral("USB3"), 1003}};
    return ports;
}

// Plain digits, because ConfirmReaderPort parses the chosen text as an unsigned number.
QStringList ReaderBaudList()
{
    return {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
            QStringLiteral("9600")};
}

// ---- the device adapter ----------------------------------------------------

namespace id_card_reader {

// Passes each operation on to a function looked up in the vendor's libraries. Any pointer may be
// null, so each method tests its own before the call and answers with an error code otherwise; a
// machine without the libraries can still create the object.
class DeviceReader : public IdCardReader
{
public:
    DeviceReader(const QString& readerLibrary, const QString& photoLibrary)
        : m_reader(readerLibrary), m_photo(photoLibrary)
    {
        // Functions are resolved by name, and one that is not found stays null. The casts are not
        // checked by anything, so the pointer types declared below must match the library's real
        // signatures.
        if (!readerLibrary.isEmpty() && m_reader.load()) {
            m_open = reinterpret_cast<PortFn>(m_reader.resolve("SDT_OpenPort"));
            m_close = reinterpret_cast<PortFn>(m_reader.resolve("SDT_ClosePort"));
            m_getBaud = reinterpret_cast<GetBaudFn>(m_reader.resolve("SDT_GetCOMBaud"));
            m_setBaud = reinterpret_cast<SetBaudFn>(m_reader.resolve("SDT_SetCOMBaud"));
            m_samStatus = reinterpret_cast<PortOpenFn>(m_reader.resolve("SDT_GetSAMStatus"));
            m_samId = reinterpret_cast<SamIdFn>(m_reader.resolve("SDT_GetSAMIDToStr"));
            m_find = reinterpret_cast<BufferFn>(m_reader.resolve("SDT_StartFindIDCard"));
            m_select = reinterpret_cast<BufferFn>(m_reader.resolve("SDT_SelectIDCard"));
            m_readBase = reinterpret_cast<ReadBaseFn>(m_reader.resolve("SDT_ReadBaseMsg"));
            m_readApp = reinterpret_cast<ReadAppFn>(m_reader.resolve("SDT_ReadNewAppMsg"));
        }
        // Loaded independently of the reader library: a card's text can be read without the
        // decoder, which is why the two presence tests are separate.
        if (!photoLibrary.isEmpty() && m_photo.load())
            m_getBmp = reinterpret_cast<GetBmpFn>(m_photo.resolve("GetBmp"));
    }

    bool ReaderPresent() const override
    {
        return m_open && m_close && m_getBaud && m_setBaud && m_samStatus && m_samId && m_find && m_select && m_readBase
               && m_readApp;
    }
    bool DecoderPresent() const override { return m_getBmp != nullptr; }

    // A missing operation answers as the reader does for a port it cannot use.
    int OpenPort(int port) override { return m_open ? m_open(port) : 1; }
    // The 1 returned for a missing function is the code that ReaderResultText shows as an invalid
    // port number.
    int ClosePort(int port) override { return m_close ? m_close(port) : 1; }
    int GetCOMBaud(int port, unsigned* baud) override { return m_getBaud ? m_getBaud(port, baud) : 1; }
    int SetCOMBaud(int port, unsigned current, unsigned baud) override
    {
        return m_setBaud ? m_setBaud(port, current, baud) : 1;
    }
    int GetSAMStatus(int port) override { return m_samStatus ? m_samStatus(port, 1) : 1; }
    int GetSAMIDToStr(int port, QByteArray* serial) override
    {
        // Sizes the array to 256 zero bytes before the library writes into it, so there is room
        // for the text and a terminator. The array keeps that length, with zeros after the serial
        // number.
        serial->fill('\0', 256);
        return m_samId ? m_samId(port, serial->data(), 1) : 1;
    }
    int StartFindIDCard(int port) override
    {
        // The call demands a buffer, but its content is not used; only the code counts.
        unsigned char buffer[256] = {};
        return m_find ? m_find(port, buffer, 1) : 1;
    }
    int SelectIDCard(int port) override
    {
        unsigned char buffer[256] = {};
        return m_select ? m_select(port, buffer, 1) : 1;
    }
    int ReadBaseMsg(int port, QByteArray* text, QByteArray* photo) override
    {
        if (!m_readBase)
            return 1;
        // Zeroed first, so that whatever the library does not write reads as the end of a text.
        // The whole 256 bytes are passed on, not just textLength, which keeps the block above the
        // 220 bytes that DecodeCardBaseMsg asks for. The photo is cut to its reported length but
        // to 1024 at most, so a reported 2000 cannot make the copy run past the buffer.
        unsigned char textBuffer[256] = {};
        unsigned char photoBuffer[1024] = {};
        unsigned textLength = 0, photoLength = 0;
        const int code = m_readBase(port, textBuffer, &textLength, photoBuffer, &photoLength, 1);
        *text = QByteArray(reinterpret_cast<const char*>(textBuffer), 256);
        *photo = QByteArray(reinterpret_cast<const char*>(photoBuffer), int(qMin(photoLength, 1024u)));
        return code;
    }
    int ReadNewAppMsg(int port, QByteArray* info) override
    {
        if (!m_readApp)
            return 1;
        // As with the photo, the length reported is limited to the buffer's size before the copy.
        unsigned char buffer[256] = {};
        unsigned length = 0;
        const int code = m_readApp(port, buffer, &length, 1);
        *info = QByteArray(reinterpret_cast<const char*>(buffer), int(qMin(length, 256u)));
        return code;
    }
    int GetBmp(const QString& wltFile, int readerKind) override
    {
        // 0 is the decoder's own code for a failed library call, so PhotoResultText has a fitting
        // message for it.
        if (!m_getBmp)
            return 0;
        // Kept in a variable because the function takes a writable char pointer, which must stay
        // valid throughout the call.
        QByteArray name = QFile::encodeName(QDir::toNativeSeparators(wltFile));
        return m_getBmp(name.data(), readerKind);
    }
    // A negative time is raised to 0 first; converted to unsigned it would become an enormous
    // wait.
    void Wait(int ms) override { QThread::msleep(ulong(qMax(0, ms))); }

private:
    using PortFn = int (*)(int);
    using PortOpenFn = int (*)(int, int);
    using GetBaudFn = int (*)(int, unsigned*);
    using SetBaudFn = int (*)(int, unsigned, unsigned);
    using SamIdFn = int (*)(int, char*, int);
    using BufferFn = int (*)(int, unsigned char*, int);
    using ReadBaseFn = int (*)(int, unsigned char*, unsigned*, unsigned char*, unsigned*, int);
    using ReadAppFn = int (*)(int, unsigned char*, unsigned*, int);
    using GetBmpFn = int (*)(char*, int);
    // QLibrary does not unload when it is destroyed, so the pointers below stay usable for as long
    // as this object lives.
    QLibrary m_reader, m_photo;
    PortFn m_open = nullptr, m_close = nullptr;
    GetBaudFn m_getBaud = nullptr;
    SetBaudFn m_setBaud = nullptr;
    PortOpenFn m_samStatus = nullptr;
    SamIdFn m_samId = nullptr;
    BufferFn m_find = nullptr, m_select = nullptr;
    ReadBaseFn m_readBase = nullptr;
    ReadAppFn m_readApp = nullptr;
    GetBmpFn m_getBmp = nullptr;
};

QByteArray readFileBytes(const QString& file)
{
    // Reads 65536 bytes at most. An empty name or a file that cannot be opened gives an empty
    // array, not an error.
    QFile f(file);
    return !file.isEmpty() && f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

}  // namespace id_card_reader

std::shared_ptr<IdCardReader> NewDeviceReader(const QString& readerLibrary, const QString& photoLibrary)
{
    return std::make_shared<DeviceReader>(readerLibrary, photoLibrary);
}

std::shared_ptr<IdCardReader> NewSimulatedReaderFromFiles()
{
    IniFile ini(connKind());
    // A setting left out gives an empty block: the reading still succeeds, but DecodeCardBaseMsg
    // then returns an empty record.
    auto r = std::make_shared<SimulatedReader>();
    r->cardBlock = readFileBytes(ini.ReadString(QStringLiteral("Kind"), QStringLiteral("SimulatedCard"), QString()));
    r->photoBlock = readFileBytes(ini.ReadString(QStringLiteral("Kind"), QStringLiteral("SimulatedPhoto"), QString()));
    r->bitmap = readFileBytes(ini.ReadString(QStringLiteral("Kind"), QStringLiteral("SimulatedBitmap"), QString()));
    return r;
}

std::shared_ptr<IdCardReader> CurrentReaderShared()
{
    // Held while the reader is built, so two threads asking first at the same time share one. The
    // mutex is not recursive, so nothing called from here may ask for the current reader.
    std::lock_guard<std::mutex> lock(readerMutex());
    std::shared_ptr<IdCardReader>& slot = readerSlot();
    // The settings file is read only while the slot is empty; a later change to it takes effect
    // after SetCurrentReader has emptied the slot.
    if (!slot) {
        IniFile ini(connKind());
        if (ini.ReadString(QStringLiteral("Kind"), QStringLiteral("Reader"), QString()).compare(QLatin1String("simulated"),
                                                                                                 Qt::CaseInsensitive)
            == 0)
            slot = NewSimulatedReaderFromFiles();
        else
            slot = NewDeviceReader(ini.ReadString(QStringLiteral("Kind"), QStringLiteral("ReaderLibrary"), QString()),
                                   ini.ReadString(QStringLiteral("Kind"), QStringLiteral("PhotoLibrary"), QString()));
    }
    return slot;
}

// The reference lasts only as long as the slot, or some other shared pointer, holds this reader.
// Code that may run across a SetCurrentReader should keep the pointer from CurrentReaderShared.
IdCardReader& CurrentReader() { return *CurrentReaderShared(); }

// A pass still running on the former reader keeps it alive through its own shared pointer. A null
// pointer makes the next CurrentReaderShared build the reader from the settings again.
void SetCurrentReader(std::shared_ptr<IdCardReader> reader)
{
    std::lock_guard<std::mutex> lock(readerMutex());
    readerSlot() = std::move(reader);
}

// ---- the simulated reader ---------------------------------------------------

void SimulatedReader::Script(const QString& operation, std::vector<int> codes)
{
    // Scripting an operation again replaces the codes it had left, rather than adding to them.
    for (auto& s : m_scripts)
        if (s.first == operation) {
            s.second = std::move(codes);
            return;
        }
    m_scripts.emplace_back(operation, std::move(codes));
}

// Logs the call, then takes the next scripted code for the operation, or success when none is
// left. After Script("OpenPort", {1}) the first OpenPort answers 1 and the following ones 144. The
// log holds entries such as "OpenPort 1001".
int SimulatedReader::next(const QString& operation, int success, const QString& detail)
{
    m_calls << (detail.isEmpty() ? operation : operation + QLatin1Char(' ') + detail);
    for (auto& s : m_scripts)
        if (s.first == operation && !s.second.empty()) {
            const int code = s.second.front();
            s.second.erase(s.second.begin());
            return code;
        }
    return success;
}

int SimulatedReader::OpenPort(int port) { return next(QStringLiteral("OpenPort"), 144, QString::number(port)); }
int SimulatedReader::ClosePort(int port) { return next(QStringLiteral("ClosePort"), 144, QString::number(port)); }
int SimulatedReader::GetCOMBaud(int port, unsigned* current)
{
    *current = baud;
    return next(QStringLiteral("GetCOMBaud"), 144, QString::number(port));
}
int SimulatedReader::SetCOMBaud(int port, unsigned current, unsigned newBaud)
{
    const int code = next(QStringLiteral("SetCOMBaud"), 144, QStringLiteral("%1 %2 %3").arg(port).arg(current).arg(newBaud));
    // Only a successful change is remembered, so a scripted failure leaves GetCOMBaud reporting
    // the former rate.
    if (code == 144)
        baud = newBaud;
    return code;
}
int SimulatedReader::GetSAMStatus(int port) { return next(QStringLiteral("GetSAMStatus"), 144, QString::number(port)); }
int SimulatedReader::GetSAMIDToStr(int port, QByteArray* serial)
{
    *serial = QByteArrayLiteral("05.01-20101216-0000000001");
    return next(QStringLiteral("GetSAMIDToStr"), 144, QString::number(port));
}
int SimulatedReader::StartFindIDCard(int port) { return next(QStringLiteral("StartFindIDCard"), 159, QString::number(port)); }
int SimulatedReader::SelectIDCard(int port) { return next(QStringLiteral("SelectIDCard"), 144, QString::number(port)); }
int SimulatedReader::ReadBaseMsg(int port, QByteArray* text, QByteArray* photo)
{
    // The code is fetched first because it decides the output: a failed read hands back empty
    // arrays. The photo is limited to 1024 bytes, as the device adapter does.
    const int code = next(QStringLiteral("ReadBaseMsg"), 144, QString::number(port));
    *text = code == 144 ? cardBlock : QByteArray();
    *photo = code == 144 ? photoBlock.left(1024) : QByteArray();
    return code;
}
int SimulatedReader::ReadNewAppMsg(int port, QByteArray* info)
{
    info->clear();
    return next(QStringLiteral("ReadNewAppMsg"), 144, QString::number(port));
}
int SimulatedReader::GetBmp(const QString& wltFile, int readerKind)
{
    // On success the bitmap is written as Picture.bmp next to the wlt file, which is where
    // ReadCardPass looks for it. A file that cannot be written in full answers -3, one of the
    // decoder's own failure codes.
    const int code = next(QStringLiteral("GetBmp"), 1, QString::number(readerKind));
    if (code == 1) {
        QFile out(QFileInfo(wltFile).absolutePath() + QStringLiteral("/Picture.bmp"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bitmap) != bitmap.size())
            return -3;
        out.close();
        CardDll::KeepPrivate(out.fileName());
    }
    return code;
}
// Only logged and not slept, so scripted runs take no time.
void SimulatedReader::Wait(int ms) { m_calls << QStringLiteral("Wait %1").arg(ms); }

// ---- the pass ---------------------------------------------------------------

TCardPass ReadCardPass(IdCardReader& reader, const TReaderSettings& settings, const std::atomic<bool>* stop)
{
    TCardPass pass;
    // A null pointer means that the pass cannot be stopped. The flag is looked at between steps
    // only, so a device call under way is finished first.
    auto stopped = [stop] { return stop && stop->load(); };
    const int port = settings.ReaderPort;
    // No card found makes the pass wait one interval but does not end it; the read below decides
    // whether a card is there. The port is not opened here, so the caller must have done that.
    if (reader.StartFindIDCard(port) != 159 && settings.ReaderPollInterval > 0)
        reader.Wait(settings.ReaderPollInterval);
    if (stopped())
        return pass;
    pass.statuses << QString();
    reader.SelectIDCard(port);
    pass.statuses << QStringLiteral("正在读卡......");
    QByteArray text, photo;
    // The first answer that can end the pass with a message; without the text block there is
    // nothing to decode.
    if (reader.ReadBaseMsg(port, &text, &photo) != 144) {
        pass.statuses << QStringLiteral("读卡失败，请再次放卡重试");
        return pass;
    }
    const QString wlt = CardDll::ReaderFile(QStringLiteral("picture.wlt"));
    QFile f(wlt);
    // The decoder takes a file name, so the photo data has to be on disk before GetBmp is called.
    // Truncating removes what a longer photo from an earlier card would leave behind.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(photo);
        f.close();
        CardDll::KeepPrivate(wlt);
    }
    pass.card = DecodeCardBaseMsg(text);
    // Set before the photo steps, so a caller still gets the card's text when one of them fails or
    // the pass is stopped.
    pass.fieldsRead = true;
    if (stopped())
        return pass;
    QByteArray info;
    const int app = reader.ReadNewAppMsg(port, &info);
    // 145 means that the card holds no additional information, which is no failure. The
    // information itself is not used further.
    if (app != 144 && app != 145) {
        pass.statuses << QStringLiteral("读取卡内追加信息失败，请重新放卡......");
        return pass;
    }
    // Removes the picture of the card before, or a failed decoding would leave it to be taken for
    // this card's.
    QFile::remove(CardDll::ReaderFile(QStringLiteral("Picture.bmp")));
    // The second argument tells the decoder the kind of connection: port 1002 gives 1 for USB,
    // port 3 gives 2 for serial.
    pass.photoCode = reader.GetBmp(wlt, port >= 1001 && port <= 1003 ? 1 : 2);
    // Says that decoding was tried, not that it worked; photoCode holds the answer, and only 1
    // brings result 0.
    pass.photoDecoded = true;
    pass.bitmapFile = CardDll::ReaderFile(QStringLiteral("Picture.bmp"));
    if (pass.photoCode == 1) {
        pass.statuses << QStringLiteral("读卡信息成功");
        pass.result = 0;
    }
    return pass;
}

// Asks for the module's status before its serial number and reports the first that fails. The
// serial number is not kept; being able to read it is the test. Like ReadCardPass, it does not
// open the port.
QString ReaderStartProblem(IdCardReader& reader, int port)
{
    if (reader.GetSAMStatus(port) != 144)
        return QStringLiteral("安全模块状态: 失败");
    QByteArray serial;
    if (reader.GetSAMIDToStr(port, &serial) != 144)
        return QStringLiteral("安全模块序列号: 无效");
    return QString();
}

QString ReaderPortProblem(IdCardReader& reader, int port)
{
    const int code = reader.OpenPort(port);
    if (code == 144) {
        // The port was opened only as a trial and is closed again so that the real opening finds
        // it free.
        reader.ClosePort(port);
        return QString();
    }
    return QStringLiteral("打开读卡器端口失败,进入系统后请首先配置端口!") + CardDll::ReaderResultText(code);
}

TPortOutcome ConfirmReaderPort(IdCardReader& reader, const TPortInput& in)
{
    TPortOutcome out;
    TReaderSettings& settings = ReaderSettings();
    // a number too long to be one is out of range
    auto number = [](const QString& text, int empty) {
        // An empty field takes its default, and text that is no number becomes -1, which fails
        // both range tests below. So "" gives 300 ms for the interval, and "abc" is refused.
        if (text.trimmed().isEmpty())
            return empty;
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        return ok ? v : -1;
    };
    const int interval = number(in.timeText, 300);
    if (interval < 200 || interval > 10000) {
        out.message = QStringLiteral("读卡轮循时间为200毫秒-10秒");
        return out;
    }
    // Takes effect at once, before the remaining entries are checked.
    settings.ReaderPollInterval = interval;
    const int rate = number(in.rateText, 250);
    if (rate < 100 || rate > 256) {
        out.message = QStringLiteral("速率在100-256之间");
        return out;
    }
    const auto& ports = ReaderPortList();
    // An index outside the list, such as -1 for no selection, falls back to port 1.
    const int port = in.portIndex >= 0 && in.portIndex < int(ports.size()) ? ports[size_t(in.portIndex)].second : 1;
    const bool serial = port >= 1 && port <= 6;
    bool baudOk = false;
    const unsigned baud = in.baudText.trimmed().toUInt(&baudOk);
    // Only serial ports need a rate; for USB the text is ignored, whatever it holds.
    if (serial && (!baudOk || baud == 0)) {
        out.message = QStringLiteral("请选择波特率！");
        return out;
    }
    settings.ReaderPort = port;
    // Stored before the device is tried, so the choice is kept for the next start even if the
    // reader does not answer now.
    StoreReaderPort(port);
    if (serial) {
        settings.ReaderBaud = int(baud);
        unsigned current = 0;
        const int got = reader.GetCOMBaud(port, &current);
        // 5 is the answer for a serial port that cannot be used, so it gets a hint to check the
        // port instead of the general text.
        if (got == 5) {
            out.message = QStringLiteral("请检查端口选择是否正确!");
            return out;
        }
        if (got != 144) {
            out.message = QStringLiteral("取串口波特率失败") + CardDll::ReaderResultText(got);
            return out;
        }
        // The library wants the present rate along with the new one, which is why it is queried
        // first.
        const int set = reader.SetCOMBaud(port, current, baud);
        if (set != 144) {
            out.message = QStringLiteral("设置串口波特率失败!") + CardDll::ReaderResultText(set);
            return out;
        }
        // Leaves a second between the change of rate and the opening of the port.
        reader.Wait(1000);
    }
    const int opened = reader.OpenPort(port);
    if (opened != 144) {
        out.message = QStringLiteral("打开读卡器端口失败!") + CardDll::ReaderResultText(opened);
        return out;
    }
    // As in ReaderPortProblem, the opening was only a trial.
    reader.ClosePort(port);
    out.message = QStringLiteral("打开读卡器端口成功!");
    // Only this path clears error and sets done; the refusals above return with the defaults of
    // TPortOutcome.
    out.error = false;
    out.done = true;
    return out;
}
