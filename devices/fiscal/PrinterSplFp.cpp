/*
 * Drives a fiscal printer through its device server, with one server call for each receipt line. A
 * receipt runs from BeginReceipt through items and voids to EndReceipt; BeginReceipt opens the
 * port if it is still closed, while the reports and the drawer call do not open it. The results of
 * these printing calls go through Check, which shows the device's error and marks the receipt
 * failed, so a refused line does not stop the lines after it.
 */
#include "devices/fiscal/PrinterSplFp.h"
#include "data/services/Prompt.h"
#include "devices/fiscal/SplFpExchange.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"

// When CreateSplFpExchange raises, construction ends there and the destructor does not run, so
// DoneServer is not called without a server.
TPrinterSplFp::TPrinterSplFp() : m_server(CreateSplFpExchange())
{
    const TInstallation installation;
    AdminPassword = installation.Value(QStringLiteral("FiscalAdminPassword"));
    Password = installation.Value(QStringLiteral("FiscalOperatorPassword"));
}

TPrinterSplFp::~TPrinterSplFp()
{
    // The server goes away with the driver whatever it answers.
    m_server->DoneServer();
}

QString TPrinterSplFp::SplFpErrorText(int Code)
{
    switch (Code) {
    case 0:
        return QStringLiteral("Success");
    case 1:
        return QStringLiteral("Password is incorrect");
    case 2:
        return QStringLiteral("Shift is open");
    case 3:
        return QStringLiteral("Date of last operation is more then current");
    case 4:
        return QStringLiteral("Till is not fiscally");
    case 5:
        return QStringLiteral("Datum is not correct");
    case 6:
        return QStringLiteral("Document is not closed");
    case 7:
        return QStringLiteral("Fiscally number is more than admissible");
    case 8:
        return QStringLiteral("Name of organization is not correct");
    case 16:
        return QStringLiteral("Fiscal memory overloaded");
    case 17:
        return QStringLiteral("Unknown mistake (error)!");
    case 18:
        return QStringLiteral("License is finished");
    case 20:
        return QStringLiteral("From last unfastening of Z account lapsed more then 24 hours");
    case 21:
        return QStringLiteral("FM number is not correct");
    case 22:
        return QStringLiteral("Document is open");
    case 23:
        return QStringLiteral("There is no necessary amount in till");
    case 24:
        return QStringLiteral("Section is not correct");
    case 25:
        return QStringLiteral("Cashier has changed");
    case 26:
        return QStringLiteral("Document is closed");
    case 27:
        return QStringLiteral("Discount is more than 100%");
    case 28:
        return QStringLiteral("Section is closed");
    case 29:
        return QStringLiteral("Document is nullified");
    case 30:
        return QStringLiteral("Check paper in FR");
    case 31:
        return QStringLiteral("In FR is switched - ONLINE");
    default:
        // Codes without a text, such as 9 or 19, leave the English line of Check's message empty;
        // the server's own message still appears there.
        return QString();
    }
}

bool TPrinterSplFp::Check(int Result)
{
    if (Result == 0) return true;
    // The server holds the error of the call that failed, so read it before making any further
    // server call.
    const int code = m_server->ErrorCode();
    // The three-argument arg fills the places in one pass, so a "%1" inside the server's message
    // is not replaced.
    ShowError(AppError(
        TranslateText(14803, QStringLiteral("Error Code: %1\nError Message: %2\nEnglish Message: %3"))
            .arg(QString::number(code), m_server->ErrorMessage(), SplFpErrorText(code)),
        14803));
    Fail();
    return false;
}

bool TPrinterSplFp::OpenSplFpPort()
{
    // Both passwords and the port name must be set before OpenPort uses them. On failure
    // m_portOpen stays false, and the next BeginReceipt tries again.
    m_server->SetAdmPassword(AdminPassword);
    m_server->SetPassword(Password);
    m_server->SetPort(Port);
    if (m_server->OpenPort() != 0) return false;
    m_portOpen = true;
    return true;
}

void TPrinterSplFp::BeginReceipt()
{
    TPOSFiscPrinter::BeginReceipt();
    // A port that does not open is not reported here: the lines then fail with the device's own errors.
    if (!m_portOpen) OpenSplFpPort();
    m_firstItem = true;
}

bool TPrinterSplFp::EndReceipt()
{
    // The operator's password is sent again before each line and the close, so a change of
    // Password takes effect within a running receipt.
    m_server->SetPassword(Password);
    Check(m_server->CheckClose(0, 0, Discount));
    return TakeResult();
}

void TPrinterSplFp::PrintItem(const QString &Name, const TItemRec &, double Quantity, Money Price)
{
    const TWholeUnitsLine line = WholeUnitsLine(Name, Quantity, Price);
    m_server->SetPassword(Password);
    Check(m_server->CheckItem(line.Name, line.Quantity, line.Price, 0, 1, m_firstItem));
    m_firstItem = false;
}

void TPrinterSplFp::PrintVoidItem(const QString &Name, const TItemRec &, double Quantity, Money Price)
{
    const TWholeUnitsLine line = WholeUnitsLine(Name, Quantity, Price);
    m_server->SetPassword(Password);
    Check(m_server->RestoreStock(line.Name, line.Quantity, line.Price, 0, 1));
    // A void counts as a line too: when it comes first, the next PrintItem passes false for
    // FirstItem.
    m_firstItem = false;
}

bool TPrinterSplFp::PrintXReport()
{
    return Check(m_server->StocksXReport());
}

bool TPrinterSplFp::PrintZReport()
{
    return Check(m_server->StocksZReport());
}

bool TPrinterSplFp::OpenMoneyBox()
{
    return Check(m_server->OpenMoneyBox());
}
