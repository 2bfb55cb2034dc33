#pragma once
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/services/DeviceServices.h"
#include "data/services/EndOfDayServices.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "data/services/TillServices.h"
#include "logic/OrderModel.h"
#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

// The services of the later subsystems as scriptable stand-ins: each records what was asked of it in one log
// shared by all, so that a test can check the order of the steps.
using CallLog = QStringList;

// A page that counts how often it was shown.
class FakePage : public QWidget
{
public:
    FakePage(const QString &Title, int Tag, QWidget *parent) : QWidget(parent)
    {
        setWindowTitle(Title);
        // The class declares no such property, so Qt keeps it as a dynamic one, read back with
        // property("Tag").
        setProperty("Tag", Tag);
    }
    // Counts show events, so a page that is hidden and shown again counts twice; 0 means it never
    // came on screen.
    int Shows = 0;

protected:
    void showEvent(QShowEvent *) override { ++Shows; }
};

class FakeHotel : public THotelServices
{
public:
    explicit FakeHotel(CallLog &Log) : m_log(Log) { Services::Register<THotelServices>(this); }
    // Clears the registration without checking that it is still this object's, so two fakes of one
    // service should not be alive together.
    ~FakeHotel() override { Services::Register<THotelServices>(nullptr); }

    void CreateDMHotel() override { m_log << "CreateDMHotel"; }
    void DestroyDMHotel() override { m_log << "DestroyDMHotel"; }
    bool HasPage(THotelPage) const override { return true; }
    bool HasOpenClients() const override { return true; }
    bool HasChooseTemplate() const override { return true; }
    // Makes a page at the first request and gives the same one afterwards, ignoring the later
    // parent. The QPointer turns null when the page is destroyed, for instance with its parent, so
    // a second run in the same test gets a new page instead of a dangling pointer.
    QWidget *Page(THotelPage page, QWidget *parent) override
    {
        // The lookup itself inserts an entry, so Pages is empty only as long as no page was asked
        // for.
        QPointer<QWidget> &p = Pages[page];
        if (!p)
            p = MakePage ? MakePage(page, parent)
                         : new FakePage(QStringLiteral("Page %1").arg(int(page)), 0, parent);
        return p;
    }
    QString ChargeDailyStays() override
    {
        m_log << "ChargeDailyStays";
        // Runs after the log entry, so anything Charge logs follows "ChargeDailyStays", and an
        // exception from it still leaves the entry. The text returned is fixed and does not
        // reflect what Charge did.
        if (Charge) Charge();
        return QStringLiteral("Posted 0 nights for 0 stays.");
    }
    // Only the mode is logged; calls that differ just in the other two arguments look the same in
    // the log.
    void OpenClients(quint8 Mode, int, int) override { m_log << QStringLiteral("OpenClients %1").arg(Mode); }
    bool HasStayWindows() const override { return false; }
    void OpenReservation(int) override {}
    void OpenStay(int) override {}
    // Offers Templates[type] when there is one.
    bool ChooseTemplate(int TemplateType, const QString &Caption, int &, bool, QString &Body) override
    {
        // The caption is appended after arg() has run, so a "%1" within it stays as it is. Type 3
        // with the caption "Bill" logs "ChooseTemplate 3 Bill".
        m_log << QStringLiteral("ChooseTemplate %1 ").arg(TemplateType) + Caption;
        // Without an entry for the type, Body keeps what the caller had in it. The int reference
        // is not written in either case.
        if (!Templates.contains(TemplateType)) return false;
        Body = Templates.at(TemplateType);
        return true;
    }

    std::map<THotelPage, QPointer<QWidget>> Pages;
    std::map<int, QString> Templates;
    // What the posting of the daily charges does besides being logged, when set.
    std::function<void()> Charge;
    // Makes the pages when set; FakePage otherwise.
    std::function<QWidget *(THotelPage, QWidget *)> MakePage;

private:
    CallLog &m_log;
};

class FakeOrderScreen : public TOrderScreen
{
public:
    explicit FakeOrderScreen(CallLog &Log)
        : Page(new FakePage(QStringLiteral("Order"), 64, nullptr)), m_log(Log)
    {
        Services::Register<TOrderScreen>(this);
    }
    // The page belongs to the main window once it was docked there.
    ~FakeOrderScreen() override
    {
        // Unregistered before the page goes, so that nothing run by the page's destruction can
        // reach this screen through Services.
        Services::Register<TOrderScreen>(nullptr);
        // If a parent has already destroyed the page, the QPointer is null and the delete does
        // nothing; otherwise the page is deleted here.
        delete Page;
    }

    bool HasCommand(TOrderCommand) const override { return true; }
    QWidget *Widget() override { return Page; }
    int CurrentOrderId() const override { return OrderId; }
    void SetCurrentOrderId(int orderId) override { OrderId = orderId; }
    int CurrentTableId() const override { return 0; }
    void SetCurrentTableId(int) override {}
    int OrderKind() const override { return Kind; }
    void SetOrderKind(int kind) override { Kind = kind; }
    int OrderTypeId() const override { return 0; }
    quint8 PrintMode() const override { return 0; }
    void SetPrintMode(quint8) override {}
    int TicketStatus() const override { return 0; }
    void SetTicketStatus(int) override {}
    bool SaveOrder() override { return true; }
    // There is no dataset a reference could be bound to, so a path that needs one fails with an
    // error.
    Dataset &qryCurrOrders() override { throw AppError(QStringLiteral("not here")); }
    Dataset &qryClient() override { throw AppError(QStringLiteral("not here")); }
    QAction *actAddToOrder() override { return &AddAction; }
    QAction *actRemoveItem() override { return &RemoveAction; }
    QWidget *cbxTables() override { return nullptr; }
    bool CanChangeItems() const override { return true; }
    // With MakeOrder returning 12, NewOrder(7) logs "NewOrder 7" and CurrentOrderId() gives 12
    // from then on. Without MakeOrder the current order stays the earlier one.
    void NewOrder(int ClientId) override
    {
        m_log << QStringLiteral("NewOrder %1").arg(ClientId);
        if (MakeOrder) OrderId = MakeOrder();
    }
    void GetOrder() override { m_log << "GetOrder"; }
    void UpdateOrderControls() override {}
    Money CalcTotal() override { return Money(); }
    // Gives the scripted Total, whereas CalcTotal gives a default Money whatever Total holds.
    Money OrderTotal() const override { return Total; }
    double OrderDiscRate() const override { return 0; }
    Money OrderTips() const override { return Money(); }
    Money OrderTax() const override { return Money(); }
    const TOrderModel &OrderModel() const override { return Model; }
    TOrderModel Model;
    bool OrderNoLongerOpen() override { return false; }
    void RefreshFlaggedOrders() override {}
    void SetFlaggedText(const QString &Text) override { FlaggedTexts << Text; }
    std::optional<double> AskItemQuantity(std::optional<double>) override { return TypedQuantity; }
    bool AskLinePrice(int MenuItemId) override
    {
        m_log << QStringLiteral("AskLinePrice %1").arg(MenuItemId);
        return false;
    }
    bool EditLineNote(int MenuItemId) override
    {
        m_log << QStringLiteral("EditLineNote %1").arg(MenuItemId);
        return false;
    }
    void SetOrderType(int TypeId) override { m_log << QStringLiteral("SetOrderType %1").arg(TypeId); }
    void ScrollOrderLinesToEnd() override {}
    bool IsTaxInvoiceOrderType() override { return false; }
    void PayAndCloseOrder() override
    {
        m_log << "PayAndCloseOrder";
        // Thrown after the entry is logged, so a failed close shows in the log as well.
        if (CloseFails) throw AppError(QStringLiteral("The close was cancelled."));
    }
    void TransferOrderToTable() override { m_log << "TransferOrderToTable"; }
    void CreateRefundCopy(int) override { m_log << "CreateRefundCopy"; }
    void btnChooseTableClick() override { m_log << "btnChooseTableClick"; }
    void cbxTablesChange() override { m_log << "cbxTablesChange"; }
    bool SplitOrder(int OrderId) override
    {
        // The parameter hides the field of the same name: the argument is logged and the current
        // order does not change.
        m_log << QStringLiteral("SplitOrder %1").arg(OrderId);
        return true;
    }

    QPointer<FakePage> Page;
    int OrderId = 0;
    int Kind = 1;
    QAction AddAction;                   // enabled: lines may change
    QAction RemoveAction;                // visible: the selected line may be removed
    std::optional<double> TypedQuantity; // the quantity dialog's answer; none: cancelled
    std::function<int()> MakeOrder;      // NewOrder's new order, when set
    bool CloseFails = false;
    Money Total;
    QStringList FlaggedTexts; // the order screen's echoes, oldest first

private:
    CallLog &m_log;
};

// The bill printer with its fiscal driver, cash drawer and bill texts.
class FakeBillPrinter : public TBillPrinterService,
                        public TFiscalPrinterService,
                        public TCashDrawerService,
                        public TBillTextService
{
public:
    explicit FakeBillPrinter(CallLog &Log) : m_log(Log) { RegisterAll(this); }
    ~FakeBillPrinter() override { RegisterAll(nullptr); }

    void CreateBillPrinter() override { m_log << "CreateBillPrinter"; }
    void CreateCashDrawer() override { m_log << "CreateCashDrawer"; }
    void FreeCashDrawer() override { m_log << "FreeCashDrawer"; }
    void FreeBillPrinter() override { m_log << "FreeBillPrinter"; }
    void SelectFiscalDriver(const QString &) override {}
    void SetTrainingMode(bool) override {}
    QString FiscalDriverName() const override { return QString(); }
    void SetFiscalLDN(const QString &) override {}
    void SetFiscalComPort(const QString &) override {}
    void SetFiscalPasswords(const QString &, const QString &) override {}
    void SetFiscalService(const QString &, const QString &, const QString &) override {}
    void SetFiscalServiceOrderData(const TFiscalServiceOrderData &) override {}
    void PrintPayment(const QString &, Money, int) override {}
    void SetPrinterName(const QString &Name) override { m_log << "SetPrinterName " + Name; }
    void SetPrinterType(int Type) override { m_log << QStringLiteral("SetPrinterType %1").arg(Type); }
    // Kept in Printed and not in the log, so printing does not show among the logged steps.
    void PrintOnBillPrinter(const QString &Text) override { Printed << Text; }
    void LoadDrawerSettings(TKeltroMemIniFile &) override { m_log << "LoadDrawerSettings"; }
    void SaveDrawerSettings(TKeltroMemIniFile &) override { m_log << "SaveDrawerSettings"; }
    void SetDrawerLDN(const QString &Name) override { m_log << "SetDrawerLDN " + Name; }
    bool CheckDrawerCommand() override { return DrawerSetUp; }
    // Succeeds whatever DrawerSetUp says; that field only decides the answer of
    // CheckDrawerCommand.
    bool OpenDrawer() override
    {
        m_log << "OpenDrawer";
        return true;
    }
    int CashDrawerMode() const override { return DrawerMode; }
    int CharsCount() const override { return 38; }

    int DrawerMode = 0;
    bool DrawerSetUp = true;
    QStringList Printed; // the texts printed on the bill printer

private:
    // Sets or clears the four interfaces together, so none keeps pointing at a destroyed fake.
    // Each call converts the pointer to its own base class, and a null pointer stays null.
    static void RegisterAll(FakeBillPrinter *Printer)
    {
        Services::Register<TBillPrinterService>(Printer);
        Services::Register<TFiscalPrinterService>(Printer);
        Services::Register<TCashDrawerService>(Printer);
        Services::Register<TBillTextService>(Printer);
    }
    CallLog &m_log;
};

// The till commands: records what ran.
struct FakeTill : TTillServices
{
    int BeginCash = 0, Reconciles = 0;
    bool ReconcileResult = false;
    FakeTill() { Services::Register<TTillServices>(this); }
    ~FakeTill() override { Services::Register<TTillServices>(nullptr); }
    // The comma operator counts the call first and then yields the result; ReconcileDrawer does
    // the same with ReconcileResult, so a refused reconciliation is counted too.
    bool EnterBeginCash() override { return ++BeginCash, true; }
    bool ReconcileDrawer() override { return ++Reconciles, ReconcileResult; }
    void PrintDueDrawerSlips() override { ++DueSlipPrints; }
    int DueSlipPrints = 0;
};

// The backup of the end of day: records what ran.
struct FakeEndOfDay : TEndOfDayServices
{
    QList<bool> Backups; // OpenFolder of each backup
    bool BackupSucceeds = true;
    FakeEndOfDay() { Services::Register<TEndOfDayServices>(this); }
    ~FakeEndOfDay() override { Services::Register<TEndOfDayServices>(nullptr); }
    bool RunEndOfDay() override { return false; }
    void ShowEndOfDayToolbar() override {}
    bool BackupDatabase(bool OpenFolder) override
    {
        // Recorded before the result is given, so the list also holds the backups that are
        // scripted to fail.
        Backups << OpenFolder;
        return BackupSucceeds;
    }
};
