#pragma once
#include "foundation/text/Money.h"
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TKeltroMemIniFile;

// What the shell, the settings and the shared logic need of payments, printing and the POS devices.

// The bill printer (BillPrinter), its fiscal driver, the cash drawer (CashDrawer) on it and the bill texts
// are four services, each registered by the library that builds it.

// The bill printer object, made with its defaults by the main window's creation (before the cash drawer that
// prints through it) and freed at shut-down (after the drawer).
class TBillPrinterService
{
public:
    static constexpr const char *ServiceName = "bill printer";
    virtual ~TBillPrinterService() = default;
    virtual void CreateBillPrinter() = 0;
    virtual void FreeBillPrinter() = 0;
    virtual void SetPrinterName(const QString &Name) = 0;
    // The settings code of "PrinterType".
    virtual void SetPrinterType(int type) = 0;
};

// The order a receipt or invoice of the invoice-signing service's driver is for.
struct TFiscalServiceOrderData
{
    bool IsOriginal = true; // a receipt; an invoice is sent as a copy
    bool IsRefund = false;
    bool IsTaxFree = false;
    QString ReferentDocumentNumber;
    int OrderId = 0;
    QString BuyerId; // the client's VAT id
    QString Cashier; // the logged-in worker's last name
    QString InvoiceNumber;
};

// The bill printer's fiscal driver.
class TFiscalPrinterService
{
public:
    static constexpr const char *ServiceName = "fiscal printer driver";
    virtual ~TFiscalPrinterService() = default;

    // "OPOS", "SlpFp", "KubeFP", "QPrintFP", "FPrint", "SUP-80FP" or "FijiSDC"; a new driver only when the
    // name differs from the current one.
    virtual void SelectFiscalDriver(const QString &Interface) = 0;
    virtual void SetTrainingMode(bool on) = 0;
    // The interface name of the fiscal driver in use, as SelectFiscalDriver takes it; empty without one.
    virtual QString FiscalDriverName() const = 0;
    // The driver values of the bill configuration; each driver takes its own (LoadBillPrinterSettings).
    virtual void SetFiscalLDN(const QString &Name) = 0;     // OPOS: reconnects under that device name
    virtual void SetFiscalComPort(const QString &Port) = 0; // SlpFp, KubeFP, QPrintFP, SUP-80FP
    virtual void SetFiscalPasswords(const QString &AdminPassword,
                                    const QString &OperatorPassword) = 0; // SlpFp
    virtual void SetFiscalService(const QString &CertPassword, const QString &ServerURL,
                                  const QString &AccessCode) = 0; // FijiSDC
    // The order of the next receipt; only the invoice-signing service's driver ("FijiSDC") takes it.
    virtual void SetFiscalServiceOrderData(const TFiscalServiceOrderData &Data) = 0;
    // A payment of the receipt under its fiscal name; the invoice-signing service's driver also takes its
    // media type. Nothing without a driver.
    virtual void PrintPayment(const QString &FiscalName, Money Amount, int MediaType) = 0;
};

// The cash drawer (CashDrawer) on the bill printer.
class TCashDrawerService
{
public:
    static constexpr const char *ServiceName = "cash drawer";
    virtual ~TCashDrawerService() = default;
    // After the bill printer is made; freed before it.
    virtual void CreateCashDrawer() = 0;
    virtual void FreeCashDrawer() = 0;
    // Section "CashDrawer": ConMethod, CommandText, CommandFormat, LDN, ComPort.
    virtual void LoadDrawerSettings(TKeltroMemIniFile &Ini) = 0;
    virtual void SaveDrawerSettings(TKeltroMemIniFile &Ini) = 0;
    // The device name of an OPOS drawer.
    virtual void SetDrawerLDN(const QString &Name) = 0;
    virtual bool CheckDrawerCommand() = 0;
    // Whether the drawer was reached; a failure has been shown.
    virtual bool OpenDrawer() = 0;
};

// The bill renderer's texts on the bill printer.
class TBillTextService
{
public:
    static constexpr const char *ServiceName = "bill renderer";
    virtual ~TBillTextService() = default;
    virtual void PrintOnBillPrinter(const QString &Text) = 0;
    // CashDrawerMode and CharsCount as the bill renderer last read them (0 and 38 before any bill).
    virtual int CashDrawerMode() const = 0;
    virtual int CharsCount() const = 0;
};

// One card swipe, field by field in the reader's order; the login's card digest is made of the three tracks.
struct TMSRData
{
    QString Track1Data, Track2Data, Track3Data;
    QString AccountNumber;
    QString ExpirationDate; // YYMM
    QString Title, FirstName, MiddleInitial, Surname;
    QString ServiceCode, Suffix;
};

struct TCallerIDData
{
    QString Number;
    QString Name;
};

// The barcode scanner (BarcodeScanner) of a page or dialog that takes scans.
class TBarcodeScannerDevice
{
public:
    using DataHandler = std::function<void(const QString &label)>;
    virtual ~TBarcodeScannerDevice() = default;
    // Closes an open device and opens the one of the new logical device name; an empty name means none.
    virtual void SetLDN(const QString &Name) = 0;
    // None is allowed.
    virtual void SetDataHandler(DataHandler Handler) = 0;
    // The scans start (the device opens on first use) and stop; nothing without a logical device name.
    virtual void EnableDevice() = 0;
    virtual void DisableDevice() = 0;
    virtual bool IsReceiving() const = 0;
    // A dialog on top takes the scans until it pops its handler; the handler and state below come back then.
    virtual void PushHandler(DataHandler Handler) = 0;
    virtual void PopHandler() = 0;
};

// The card reader (CardReader): swipes to the data handler, read errors to the error handler.
class TCardReaderDevice
{
public:
    using DataHandler = std::function<void(const TMSRData &data)>;
    using ErrorHandler = std::function<void(int ResultCode, int ResultCodeExtended, int ErrorLocus)>;
    virtual ~TCardReaderDevice() = default;
    virtual void SetLDN(const QString &Name) = 0;
    virtual void SetDataHandler(DataHandler Handler) = 0;
    virtual void SetErrorHandler(ErrorHandler Handler) = 0;
    virtual void EnableDevice() = 0;
    virtual void DisableDevice() = 0;
    virtual bool IsReceiving() const = 0;
    virtual void PushHandler(DataHandler Data, ErrorHandler Error) = 0;
    virtual void PopHandler() = 0;
};

// The barcode scanner and the card reader, which live from start-up to shut-down.
class TScanDeviceServices
{
public:
    static constexpr const char *ServiceName = "barcode scanner and card reader";
    virtual ~TScanDeviceServices() = default;
    virtual TBarcodeScannerDevice &BarcodeScanner() = 0;
    virtual TCardReaderDevice &CardReader() = 0;
    // Closes both devices; at shut-down.
    virtual void CloseScanDevices() = 0;
    // The logical device names of a class ("Scanner", "MSR", "LineDisplay" ...) known on this computer.
    virtual QStringList ListOposDeviceNames(const QString &DeviceClass) = 0;
};

// The caller-ID monitor and pole display.
class TDeviceServices
{
public:
    static constexpr const char *ServiceName = "POS devices";
    virtual ~TDeviceServices() = default;

    // Frees the pole display, the caller-ID monitor and the card-processing object, each one that exists;
    // at shut-down.
    virtual void FreeDevices() = 0;

    // Port ("COMn" or a device path), speed, modem flag and initialisation command.
    virtual void StartCallerID(const QString &ComPort, int ComSpeed, bool IsModem, const QString &InitCmd,
                               std::function<void(const TCallerIDData &)> Handler) = 0;
    virtual void ShowCallerIDNotification(const TCallerIDData &Data) = 0;
    // The pole display, created on first use, given its settings ("com" or OPOS, its device and command
    // group), opened, claimed and enabled; false when it cannot be opened, claimed or enabled.
    virtual bool ConnectPole(const QString &ConnectionType, const QString &LDN, const QString &ComPort,
                             const QString &CommandGroup) = 0;
    virtual void DisplayText(const QString &Text, bool Blink) = 0;
    virtual void DisplayTextAt(int Row, int Column, const QString &Text, bool Blink) = 0;
    virtual void ClearPoleText() = 0;
    // Closes the display; it keeps its last text and the object stays for the next message.
    virtual void Disconnect() = 0;
};

// How the order's payment window settles the order (TTakePaymentService::PayAndSettle).
struct TSettle
{
    std::function<void()> Prepare; // outside any unit of work, right before the close's
    std::function<void()> Close;   // database work only; may run again (see RunWork)
};

// The payment window, made afresh for every call.
class TTakePaymentService
{
public:
    static constexpr const char *ServiceName = "payment window";
    virtual ~TTakePaymentService() = default;
    // Kind 1 takes the payments of a client deposit (OrderId is then the CADeposit row's id); a StayId other
    // than 0 ties the deposit's account move to that stay, and no stay is asked. True on OK with nothing left
    // due (an order) or a payment taken (a deposit); the window's sums are then in the program-wide payment
    // values (logic/PaymentValues.h).
    virtual bool ShowTakePayment(int OrderId, int ClientId, int Kind, int StayId) = 0;
    // The order's payment window whose OK also settles the order: Settle.Close (the close, database work
    // only, with the bill it prints before anything of it is written) is run in the unit of work of the
    // payment that leaves nothing due, so that the payment and the close commit together or neither does;
    // when the payments taken before already cover the order, it runs alone. Settle.Prepare runs just before
    // that unit of work, outside any: what the close asks the user. A refused close is shown in the window,
    // which stays open with nothing of that payment written; an order found closed elsewhere (639) closes the
    // window. True when the order was paid and the close committed. This default takes the payment first and
    // settles after it.
    virtual bool PayAndSettle(int OrderId, int ClientId, const TSettle &Settle)
    {
        if (!ShowTakePayment(OrderId, ClientId, 0, 0)) return false;
        if (Settle.Prepare) Settle.Prepare();
        Settle.Close();
        return true;
    }
};

// The print commands of this subsystem: the bill of the shown order and the kitchen and bar tickets.
class TPaymentServices
{
public:
    static constexpr const char *ServiceName = "bill printing";
    virtual ~TPaymentServices() = default;

    // The bill of the open order; true only when the printer or fiscal device took it.
    virtual bool PrintBill() = 0;
    // The bill the order's close asks for: true when printed, or when the order takes none
    // (PrintBillsForCashOrders and not paid in cash).
    virtual bool PrintBillAtClose() = 0;
    // The bill of the open order rendered for a mail; nothing is printed or taken.
    virtual QString BillMailText() = 0;
    virtual void actPrintBillExecute() = 0;
    // Print Notifications; true only when every ticket was accepted.
    virtual bool actPrintNotificationsExecute() = 0;
};

// The order screen's Print Invoice command: the invoice of its current order from the user's invoice
// template, or without UseInvoiceTemplate the designed invoice through the customer documents.
class TInvoiceService
{
public:
    static constexpr const char *ServiceName = "invoice printing";
    virtual ~TInvoiceService() = default;
    // Errors are raised; a refused signature or a cancelled template choice shows nothing.
    virtual void PrintInvoice() = 0;
};

// The bill configuration window and the notification printers page.
class TBillConfigServices
{
public:
    static constexpr const char *ServiceName = "bill configuration";
    virtual ~TBillConfigServices() = default;
    // Mode 1: the bill printer, its template file and the global settings; mode 0: the current row of the
    // notification printers, which the caller has put into editing and posts afterwards.
    virtual void ShowBillConfig(int Mode) = 0;
    // The docked page, created on first use and kept.
    virtual QWidget *NPrintersPage(QWidget *parent) = 0;
};

// The gift cards: their docked list page and the chooser of the payment window.
class TGiftCardServices
{
public:
    static constexpr const char *ServiceName = "gift cards";
    virtual ~TGiftCardServices() = default;

    // Docks the gift-card page; in choose mode its "Choose for Order" sells the chosen card on the order line
    // LastAddedOrderItemID and returns to the order screen.
    virtual void ShowGiftCards(bool ChooseMode) = 0;
    // The chooser: Amount comes in as the amount to pay and goes out as the amount taken from the card, whose
    // balance has then been lowered. False when cancelled.
    virtual bool ChooseGiftCardDialog(Money &Amount) = 0;
};
