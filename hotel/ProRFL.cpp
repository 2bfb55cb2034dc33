/*
 * Reads, writes and erases door-lock cards through a library loaded at run time. The commands
 * build on each other: showing, issuing and erasing start with LockReadCard, which calls
 * LockLoadEncoder, which loads the library and opens the encoder when that is not yet done. A read
 * leaves the card's data, number and hotel id in globals, and the library calls that follow take
 * their arguments from them, so commands must not overlap. Errors of the library are shown to the
 * user and come back as false. LockFreeLibrary returns everything to the starting state.
 */
#include "hotel/ProRFL.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "hotel/ProRFLApi.h"
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cctype>
#include <cstring>
#include <dlfcn.h>

// True only once every needed entry point is resolved, so a true value means the pointers in
// Library can be called.
bool LockLibraryLoaded = false;
// The preference as it was when the encoder was opened. Later calls use this copy, so a changed
// preference has no effect until the library is freed and loaded again.
quint8 LockConnectionType = 0;
// The extra byte holds the closing zero when the card data fills the whole size.
char LockCardData[LockCardDataSize + 1] = {};
QString LockCardNo;
QString LockHotelId;
QString LockCardTypeName;

namespace {

// The resolved entry points of the loaded library.
struct TLockLibrary
{
    void *Handle = nullptr;
    QString Name;             // the file name, for the trace
    // Kept apart from the loading, so a failed opening is tried again without loading the library
    // a second time.
    bool EncoderOpen = false; // initializeUSB succeeded
    // decltype takes only the type from the declaration in ProRFLApi.h, so the program does not
    // link against the function. The pointers below do the same.
    decltype(&::initializeUSB) initializeUSB = nullptr;
    decltype(&::ReadCard) ReadCard = nullptr;
    decltype(&::GuestCard) GuestCard = nullptr;
    decltype(&::CardErase) CardErase = nullptr;
    decltype(&::GetCardTypeByCardDataStr) GetCardTypeByCardDataStr = nullptr;
    decltype(&::GetGuestETimeByCardDataStr) GetGuestETimeByCardDataStr = nullptr;

    // Closes the library at program end. It also runs for the empty temporaries that reset
    // Library, where the null Handle makes it do nothing; a filled TLockLibrary must not be
    // copied, or its handle would be closed twice.
    ~TLockLibrary()
    {
        if (Handle) dlclose(Handle);
    }
};

TLockLibrary Library;

// Output buffers larger than anything read back from them.
constexpr int CardTypeBufferSize = 16;
constexpr int ExpiryBufferSize = 64;
// The most characters taken from the expiry buffer, well inside its 64.
constexpr int ExpiryChars = 17;
constexpr int GuestCardOutputSize = 256;

QString LibraryFileName()
{
    const QString name = TInstallation().OptionalValue(QStringLiteral("LockLibraryFile"));
    return name.isEmpty() ? QStringLiteral("libproRFL.so") : name;
}

void showError(int TextNo, const QString &Text)
{
    ShowError(AppError(Text, TextNo));
}

// The text of a zero-filled buffer, never beyond Size characters.
QByteArray bufferText(const char *Buffer, int Size)
{
    return QByteArray(Buffer, int(qstrnlen(Buffer, uint(Size))));
}

// F is deduced from the pointer passed in, so the cast gives the address its declared signature.
// Nothing checks that the library's function really has it.
template <typename F> bool resolve(void *Handle, const char *Name, F &Function)
{
    Function = reinterpret_cast<F>(dlsym(Handle, Name));
    return Function != nullptr;
}

// Loads the library and resolves its entry points; false after showing why not.
bool loadLibrary()
{
    const QString name = LibraryFileName();
    const QString path = AppFolder + name;
    DebugTrace(QStringLiteral("Trying to load ") + name);
    DebugTrace(QStringLiteral("Path: ") + path);
    // Tested before dlopen so that a missing file gets a message with the folder to put it in, not
    // a loader error.
    if (!QFileInfo(path).isFile()) {
        DebugTrace(name + QStringLiteral(" not found"));
        showError(13300, TranslateText(13300, QStringLiteral("%1 is not found in the following path:\n%2\n"
                                                             "Extract all proRFL DLLs as instructed in the "
                                                             "manual to:\n%3"))
                             .arg(name, path, AppFolder));
        return false;
    }
    const auto loadingError = [&name](const QString &Detail) {
        showError(13301, TranslateText(13301, QStringLiteral("Loading %1 returned the error code:\n%2"))
                             .arg(name, Detail));
    };
    // RTLD_NOW makes a library with unresolved symbols of its own fail here and not at a later
    // call; RTLD_LOCAL keeps its names out of the symbol search of other libraries.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loadingError(QString::fromLocal8Bit(dlerror()));
        return false;
    }
    DebugTrace(name + QStringLiteral(" loaded"));
    TLockLibrary &l = Library;
    // A library without one of the entry points called here would crash at its first use.
    const bool found = resolve(handle, "initializeUSB", l.initializeUSB) &&
                       resolve(handle, "ReadCard", l.ReadCard) && resolve(handle, "GuestCard", l.GuestCard) &&
                       resolve(handle, "CardErase", l.CardErase) &&
                       resolve(handle, "GetCardTypeByCardDataStr", l.GetCardTypeByCardDataStr) &&
                       resolve(handle, "GetGuestETimeByCardDataStr", l.GetGuestETimeByCardDataStr);
    // The chain of && stops at the first missing name, so dlerror still describes that one. It is
    // read before dlclose, which could replace the text.
    if (!found) {
        loadingError(QString::fromLocal8Bit(dlerror()));
        dlclose(handle);
        // Drops the pointers found before the missing one, since they lead into a library that is
        // now closed.
        l = TLockLibrary();
        return false;
    }
    // The version and the lock number of a card are exported too; nothing here needs them.
    const bool others = dlsym(handle, "GetDLLVersion") && dlsym(handle, "GetGuestLockNoByCardDataStr");
    DebugTrace(name +
               (others ? QStringLiteral(" functions found") : QStringLiteral(" functions found (not all)")));
    // The handle is stored only on success, so after a failure there is nothing left to close.
    l.Handle = handle;
    l.Name = name;
    LockLibraryLoaded = true;
    return true;
}

// The wait cursor while the encoder works, when there is a screen.
class TWaitCursor
{
public:
    // Whether there is a screen is settled once here, so the destructor restores exactly the
    // cursor that was set.
    TWaitCursor() : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (m_shown) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time, so copying is ruled out.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool m_shown;
};

bool isHex(const QByteArray &Text)
{
    for (char c : Text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // An empty text is not hexadecimal, so a field cut from card data that was too short is
    // refused too.
    return !Text.isEmpty();
}

// A text as the library's integer argument: 0 when it is not a number.
int integerArgument(const QString &Text)
{
    bool ok = false;
    // Reads decimal digits; an empty text or a number above 2147483647 also ends as 0.
    const int value = Text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Looks the code up as a character, so '6' gives "Guest Card". A code not in the table, such as
// the zero of an unfilled buffer or a lower-case letter, gives an empty text.
QString CardTypeName(char Code)
{
    static const struct
    {
        char Code;
        int TextNo;
        const char16_t *Name;
    } names[] = {{'0', 13320, u"Reset Card"},
                 {'1', 13321, u"Record Card"},
                 {'2', 13322, u"Lock No. Setting Card"},
                 {'3', 13323, u"Clock Setting Card"},
                 {'4', 13324, u"Lost Card"},
                 {'5', 13325, u"Group No. Setting Card"},
                 {'6', 13326, u"Guest Card"},
                 {'7', 13327, u"Terminate Card"},
                 {'8', 13328, u"Group Card"},
                 {'9', 13329, u"Unknown"},
                 {'A', 13330, u"Emergency Card"},
                 {'B', 13331, u"Master Card"},
                 {'C', 13332, u"Building Card"},
                 {'D', 13333, u"Floor Card"},
                 {'E', 13329, u"Unknown"},
                 {'F', 13334, u"Blank Card"}};
    for (const auto &n : names)
        if (n.Code == Code) return TranslateText(n.TextNo, QString::fromUtf16(n.Name));
    return QString();
}

QByteArray LockTimeText(const QDateTime &Time)
{
    // Ten digits, two each for year, month, day, hour and minute: 14:05 ends the text with 1405.
    // An invalid time gives an empty text.
    return Time.toString(QStringLiteral("yyMMddHHmm")).toLatin1();
}

bool LockLoadEncoder()
{
    // A failed load leaves the flag false, so the next command tries again, for instance after the
    // file was put in place.
    if (!LockLibraryLoaded && !loadLibrary()) return false;
    if (Library.EncoderOpen) return true;
    // Only the low byte fits the library's argument: 257 would become 1.
    LockConnectionType = quint8(Prefs->LockSystemConnectionType & 0xFF);
    const int result = Library.initializeUSB(LockConnectionType);
    DebugTrace(
        QStringLiteral("%1 initializeUSB: %2 %3").arg(Library.Name).arg(LockConnectionType).arg(result));
    if (result != 0) {
        // Shown, and tried again at the next command rather than leaving the encoder unusable for the run.
        showError(13302, TranslateText(13302, QStringLiteral("Open USB Failure\n%1")).arg(result));
        return false;
    }
    Library.EncoderOpen = true;
    return true;
}

bool LockReadCard()
{
    if (!LockLoadEncoder()) return false;
    DebugTrace(QStringLiteral("Inside ReadCard"));
    // Clears the closing byte as well, so a shorter read leaves nothing of the card before it.
    std::memset(LockCardData, 0, sizeof LockCardData);
    int result;
    {
        // The block ends the wait cursor before any error window opens.
        TWaitCursor wait;
        result = Library.ReadCard(LockConnectionType, LockCardData);
    }
    LockCardData[LockCardDataSize] = '\0';
    DebugTrace(QStringLiteral("done ReadCard"));
    DebugTrace(QStringLiteral("res: %1").arg(result));
    if (result != 0) {
        showError(13303, TranslateText(13303, QStringLiteral("Read Card Failure\n%1")).arg(result));
        return false;
    }
    const QByteArray data = bufferText(LockCardData, LockCardDataSize);
    // Card data opens doors: the trace gets its form, not its content.
    DebugTrace(QStringLiteral("data: %1 characters").arg(data.size()));
    // Characters 9 to 14 (hotel id) and 25 to 32 (card number), 1-based.
    const QByteArray idHigh = data.mid(8, 2), idLow = data.mid(10, 4), cardNo = data.mid(24, 8);
    // At least 32 characters make the card number complete. With shorter data, mid above just
    // returns less or nothing, so cutting the fields before this test does no harm.
    const bool valid = data.startsWith("551501") && data.size() >= 32;
    // Tested ahead of the general check so that a blank card gets its own message.
    if (valid && cardNo == "FFFFFFFF") {
        showError(13305, TranslateText(13305, QStringLiteral("This is a blank card, put on a card which can "
                                                             "unlock door lock")));
        return false;
    }
    if (!valid || !isHex(idHigh) || !isHex(idLow)) {
        showError(13304, TranslateText(13304, QStringLiteral("No Valid Card On Reader\n%1"))
                             .arg(QString::fromLatin1(data)));
        return false;
    }
    // The number and hotel id change only after a valid read, while LockCardData is overwritten by
    // every attempt. They belong together only when this function returned true.
    LockCardNo = QString::fromLatin1(cardNo);
    // The remainder by 16384 keeps the low 14 bits of the four digits. With "01" and "4002", 4002
    // hex is 16386, which leaves 2, and 1 * 65536 is added: the id is "65538".
    LockHotelId = QString::number(idLow.toInt(nullptr, 16) % 16384 + idHigh.toInt(nullptr, 16) * 65536);
    // The card's number opens its door: the trace tells only that one was read.
    DebugTrace(QStringLiteral("CardNo: read"));
    DebugTrace(QStringLiteral("HotelID: ") + LockHotelId);
    return true;
}

void LockShowGuestCard()
{
    DebugTrace(QStringLiteral("ReadGuestCard"));
    if (!LockReadCard()) return;
    QString text = TranslateText(13309, QStringLiteral("Card No: ")) + LockCardNo + QLatin1Char('\n') +
                   TranslateText(13310, QStringLiteral("Hotel ID: ")) + LockHotelId + QLatin1Char('\n');
    char cardType[CardTypeBufferSize] = {};
    // The library answers 0 for success. On another result the line is left out and the rest is
    // still shown, and the same holds for the expiry below.
    if (Library.GetCardTypeByCardDataStr(LockCardData, cardType) == 0) {
        LockCardTypeName = CardTypeName(cardType[0]);
        // On a line of its own, like the others.
        text += TranslateText(13311, QStringLiteral("Card Type: ")) + LockCardTypeName + QLatin1Char('\n');
    }
    char expiry[ExpiryBufferSize] = {};
    if (Library.GetGuestETimeByCardDataStr(integerArgument(LockHotelId), LockCardData, expiry) == 0)
        text += TranslateText(13312, QStringLiteral("Expiry[YYMMDDHHMM]: ")) +
                QString::fromLatin1(bufferText(expiry, ExpiryChars));
    ShowMessage(text);
}

bool LockIssueGuestCard(const QString &LockNo, const QDateTime &Expiry)
{
    // The hotel id and card number written below come from the card on the reader, so it must be
    // read first; a blank or unreadable card stops here.
    if (!LockReadCard()) return false;
    char output[GuestCardOutputSize] = {};
    // The card is valid from now until Expiry. The temporary byte arrays behind the constData
    // pointers live until the end of this statement, so the pointers are good for the call only.
    const int result =
        Library.GuestCard(LockConnectionType, integerArgument(LockHotelId), integerArgument(LockCardNo), 0, 0,
                          1, LockTimeText(QDateTime::currentDateTime()).constData(),
                          LockTimeText(Expiry).constData(), LockNo.toLatin1().constData(), output);
    if (result != 0) {
        showError(13306, TranslateText(13306, QStringLiteral("Issue Card Error\n%1")).arg(result));
        return false;
    }
    ShowMessage(TranslateText(13308, QStringLiteral("The card was successfully issued\nCard No: %1\n"
                                                    "Expiration date: %2"))
                    .arg(LockCardNo, FormatDateTime(QStringLiteral("dddd, mmmmm d, yyyy HH:mm"), Expiry)));
    return true;
}

bool LockEraseCard()
{
    if (!LockReadCard()) return false;
    // Hands back the data just read from this card. Success shows no message here, unlike issuing;
    // the caller learns it from the result.
    const int result = Library.CardErase(LockConnectionType, integerArgument(LockHotelId), LockCardData);
    if (result != 0) {
        showError(13307, TranslateText(13307, QStringLiteral("Erase Card Error\n%1")).arg(result));
        return false;
    }
    return true;
}

bool LockIssueStayRoomCard(const QVariant &RoomId, const QDateTime &RoomToDate)
{
    // Opens the encoder before the database is asked, so the query is spared when no card could be
    // written. The repeated call inside LockReadCard then returns at once.
    if (!LockLoadEncoder()) return false;
    const QString lockNo =
        frmDM->co.SelectValue(QStringLiteral("select lockno from room where roomid = ?"), {RoomId})
            .toString();
    // Only the day of RoomToDate counts: with a check-out time of 12:00, a stay planned until
    // 09:30 gets a card that runs out at 12:00 that day.
    return LockIssueGuestCard(lockNo, QDateTime(RoomToDate.date(), Prefs->CheckOutTime));
}

void LockFreeLibrary()
{
    // Closed by hand because the assignment below overwrites the old handle without running a
    // destructor on it.
    if (Library.Handle) dlclose(Library.Handle);
    Library.Handle = nullptr;
    Library = TLockLibrary();
    // With the flag and EncoderOpen both false again, the next command loads the library and opens
    // the encoder anew.
    LockLibraryLoaded = false;
    LockConnectionType = 0;
    // The last card's data, number and names go too, so nothing of it outlasts the library.
    std::memset(LockCardData, 0, sizeof LockCardData);
    LockCardNo.clear();
    LockHotelId.clear();
    LockCardTypeName.clear();
}
