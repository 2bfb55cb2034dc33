/*
 * Edits the settings of a printer in a tabbed dialog: the bill printer in mode 1, otherwise the
 * notification printer in the current row of qryNPrinters. ShowBillConfig builds the form, Load
 * fills the widgets from MemIni or from the row's fields, and Save writes them back to the same
 * place. Checks and Spins, keyed by setting name, are filled from the flag and number tables while
 * the tabs are built, and Load, Save and the preview find their widgets there. So the constructor
 * has to finish before Load runs, and a Save that throws an AppError leaves the window open.
 */
#include "devices/printing/BillConfig.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/SettingKeys.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "devices/opos/OposChecks.h"
#include "devices/opos/PoleDetails.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/CashDrawer.h"
#include "devices/printing/CashDrawerOpts.h"
#include "devices/printing/POSCashDrawer.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/RenderTicket.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/system/Installation.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/TextLines.h"
#include "foundation/text/Translator.h"
#include "logic/BillTags.h"
#include "logic/MoneyText.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Used for MemIni and for the params text of a ticket printer alike, so Load and Save can share
// their key names between the modes.
const QString Section = QStringLiteral("frmBillConfig");

// A check box setting. Key is the name in the settings section, the key into Checks and, after
// "chk", the object name; Default is what Load passes for a key that is not stored.
// SetUpParametersTab, Load and Save loop over the tables of this type, so a new row is enough to
// show, read and write a further flag.
struct TFlagKey
{
    const char *Key;
    bool Default;
    const char *Caption;
};

// A whole-number setting, handled as TFlagKey is, but in Spins and with the prefix "spe". Min and
// Max become the range of the spin box, which clamps to it: a stored CharsCount of 0 shows as 1,
// and the next Save writes 1.
struct TNumberKey
{
    const char *Key;
    int Default;
    const char *Caption;
    int Min, Max;
};

// The flags of bills and tickets alike.
const TFlagKey BothFlags[] = {
    {"ShowLogo", true, "Show Property Logo"},
    {"ShowCategories", true, "Show Categories"},
    {"ShowQuantity", true, "Show Quantity"},
    {"ShowPrice", false, "Show Price"},
    {"ShowTimeAdded", false, "Show Time Added"},
    {"ShowMenuItems", true, "Show Menu Items"},
    {"WrapItemNames", false, "Put long item names on second line"},
    {"ShowLogoOnlyOnFirstCopy", false, "Show logo only on first copy"},
    {"CalcQtyForCats", false, "Calc Qty for Categories"},
    {"ShowMenuItemIcons", false, "Show Menu Item Icons"},
    {"AutocutBill", false, "Auto Cut Bill"},
    {"StretchLogo", true, "Stretch Logo"},
    {"ShowName", true, "Show Item's Name"},
    {"ShowDiscountedPrices", false, "Show Discounted Prices"},
    {"ShowAltName", false, "Show Alternative Name"},
    {"ShowNote", false, "Show Note"},
    {"UseHTMLTags", true, "Use HTML Tags"},
    {"ShowNotesForItems", false, "Show order notes for items"},
    {"ShowFreeModifiers", true, "Show free modifiers"},
    {"ShowTaxName", false, "Show Tax Name"},
    {"PrintInCenter", false, "Print in center of paper"},
};

const TNumberKey BothNumbers[] = {
    {"CharsCount", 38, "Chars count in one line of a bill (use it for formatting)", 1, 1000},
    {"BillCopies", 1, "Number of bill copies", 0, 100},
    {"IconScaleFactor", 50, "Icon Scale Factor", 1, 1000},
    {"LogoScaleFactor", 100, "Logo Scale Factor", 1, 1000},
    {"QRCodeScaleFactor", 100, "QR Code Scale Factor", 1, 1000},
    {"CuttingRate", 0, "Cutting Rate", 0, 1000},
    {"MaxItemNameLen", 15, "Max chars count in name of item", 1, 1000}, // on the Advanced tab
};

// The flags of notification tickets only.
const TFlagKey TicketFlags[] = {
    {"PrintOnlyNewItems", true, "Print only new items"},
    {"PrintAllCatsItems", false, "Print items of all categories"},
    {"ShowPricesForItems", true, "Show prices for items"},
};

// The order top, left, bottom, right is shared by index with the arrays of boxes in
// SetUpAdvancedTab, Load and Save. Changing it here alone would store one margin under another's
// key.
const char *const MarginKeys[] = {"MarginTop", "MarginLeft", "MarginBottom", "MarginRight"};

// A device box lists the device file's names of its classes each time it drops down; any name may be typed.
class TDeviceNameBox : public QComboBox
{
public:
    TDeviceNameBox(QWidget *Parent, const char *Name) : QComboBox(Parent)
    {
        setObjectName(QLatin1String(Name));
        setEditable(true);
        // Keeps a name that is typed and confirmed with Enter from being added to the list, which
        // holds the names found in the device file.
        setInsertPolicy(QComboBox::NoInsert);
    }
    void showPopup() override
    {
        // Clearing an editable box empties its edit field too, so the text is set aside and put
        // back once the list is filled. Otherwise opening the list would lose a typed name that
        // the device file does not have.
        const QString text = currentText();
        clear();
        // The names of the three classes go into one list, whichever device the box is for.
        for (const char *deviceClass : {"POSPrinter", "CashDrawer", "LineDisplay"})
            addItems(ListOposDeviceNames(QLatin1String(deviceClass)));
        setCurrentText(text);
        QComboBox::showPopup();
    }
};

// The entries carry a caption and no item data, so a list made here is read by index or by text.
// The function value() is for the lists that come from NewCodedList.
QComboBox *newList(QWidget *Parent, const char *Name, std::initializer_list<const char *> Items)
{
    auto *list = new QComboBox(Parent);
    list->setObjectName(QLatin1String(Name));
    for (const char *caption : Items)
        list->addItem(QString::fromUtf8(caption));
    return list;
}

// "COM1" to "COM8"; a device path may be typed in place of a name.
QComboBox *newPortBox(QWidget *Parent, const char *Name)
{
    QComboBox *box = newList(Parent, Name, {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"});
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLabel *newLabel(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *label = new QLabel(QString::fromUtf8(Caption), Parent);
    label->setObjectName(QLatin1String(Name));
    return label;
}

QLineEdit *newEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    return edit;
}

QWidget *newPanel(QWidget *Parent, const char *Name)
{
    auto *panel = new QWidget(Parent);
    panel->setObjectName(QLatin1String(Name));
    return panel;
}

// Guards against a stored index outside the list: with four entries, -1 and 4 both select entry 0,
// while 3 stays 3.
void selectIndex(QComboBox *List, int Index)
{
    List->setCurrentIndex(Index >= 0 && Index < List->count() ? Index : 0);
}

// Gives the code behind the chosen caption of a coded list, such as "com" for "Direct commands via
// COM port". The code is what gets stored, so a caption can change without touching saved
// settings.
QString value(const QComboBox *List)
{
    return List->currentData().toString();
}

// QString::number writes a point whatever the locale, so the point is swapped for the separator
// that the margin validator accepts: 2.5 becomes "2,5" where the separator is a comma.
QString numberText(double Value)
{
    return QString::number(Value).replace(QLatin1Char('.'), DecimalSeparator());
}

} // namespace

// Builds the widgets and their connections; the values come later, with Load. SetUpAdvancedTab has
// to follow SetUpParametersTab, because it places the MaxItemNameLen spin box that the latter
// creates.
TfrmBillConfig::TfrmBillConfig(int Mode, QWidget *parent) : QDialog(parent), m_mode(Mode)
{
    setObjectName(QStringLiteral("frmBillConfig"));
    setWindowTitle(QStringLiteral("Bill Configuration"));
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    SetUpTemplateTabs();
    SetUpPrinterTab();
    SetUpCashDrawerTab();
    SetUpParametersTab();
    SetUpAdvancedTab();

    auto *buttons = NewKeltroPanel(this, "pnlButtons", "buttons");
    btnHelp = NewKeltroButton(buttons, "btnHelp", QStringLiteral("Help"));
    btnSave = NewKeltroButton(buttons, "btnSave", QStringLiteral("Save"));
    btnCancel = NewKeltroButton(buttons, "btnCancel", QStringLiteral("Cancel"));
    auto *row = new QHBoxLayout(buttons);
    row->addWidget(btnHelp);
    row->addStretch();
    row->addWidget(btnSave);
    row->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain, 1);
    layout->addWidget(buttons);

    // Wraps a member handler for a clicked signal and shows an AppError on the spot, since Qt does
    // not support exceptions that leave a slot.
    const auto run = [this](auto Handler) {
        return [this, Handler] {
            try {
                (this->*Handler)();
            } catch (const AppError &e) {
                ShowError(e);
            }
        };
    };
    // accept() is reached only when Save returns normally. A margin that does not convert, for
    // example, throws before it, so the message appears and the window stays open with the entries
    // as typed.
    connect(btnSave, &QAbstractButton::clicked, this, [this] {
        try {
            Save();
            accept();
        } catch (const AppError &e) {
            ShowError(e);
        }
    });
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QAbstractButton::clicked, this, [] {
        try {
            OpenHelpPage(QStringLiteral("billconfig"));
        } catch (const AppError &e) {
            ShowError(e);
        }
    });
    connect(btnChoose, &QAbstractButton::clicked, this, run(&TfrmBillConfig::btnChooseClick));
    connect(btnChangeFont, &QAbstractButton::clicked, this, run(&TfrmBillConfig::btnChangeFontClick));
    connect(btnCashDrawerDetails, &QAbstractButton::clicked, this,
            run(&TfrmBillConfig::btnCashDrawerDetailsClick));
    connect(btnOpenCashDrawer, &QAbstractButton::clicked, this, run(&TfrmBillConfig::btnOpenCashDrawerClick));
    connect(btnPoleDetails, &QAbstractButton::clicked, this, [this] { TfrmPoleDetails::Execute(this); });
    // The preview is made anew whenever its tab is opened. The template is edited on another tab,
    // so the preview cannot fall behind while it is on screen.
    connect(pgcMain, &QTabWidget::currentChanged, this, [this] {
        if (pgcMain->currentWidget() == tsPreview) UpdatePreview();
    });
}

TfrmBillConfig::~TfrmBillConfig() = default;

void TfrmBillConfig::SetUpTemplateTabs()
{
    tsTemplate = newPanel(pgcMain, "tsTemplate");
    mmoTemplate = new QPlainTextEdit(tsTemplate);
    mmoTemplate->setObjectName(QStringLiteral("mmoTemplate"));
    mmoTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets eventFilter see the key presses before the memo does, for the shortcut that replaces
    // the whole template.
    mmoTemplate->installEventFilter(this);
    (new QVBoxLayout(tsTemplate))->addWidget(mmoTemplate);
    pgcMain->addTab(tsTemplate, QStringLiteral("Template"));

    tsPreview = newPanel(pgcMain, "tsPreview");
    mmoPreview = new QPlainTextEdit(tsPreview);
    mmoPreview->setObjectName(QStringLiteral("mmoPreview"));
    mmoPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoPreview->setReadOnly(true);
    (new QVBoxLayout(tsPreview))->addWidget(mmoPreview);
    pgcMain->addTab(tsPreview, QStringLiteral("Preview (read-only)"));
}

void TfrmBillConfig::SetUpPrinterTab()
{
    tsPrinter = newPanel(pgcMain, "tsPrinter");
    // The index of this list does three jobs: it picks the page of pnlPrinterMethods, it is stored
    // (plus 1 as PrinterType, unchanged as cntype), and Load and Save compare it with 0 and 1.
    // Reordering the entries would change the meaning of stored settings.
    cbxPrinterType =
        newList(tsPrinter, "cbxPrinterType",
                {"System Printer (CUPS)", "OPOS Driver", "Direct to Serial Port", "Running Command"});
    pnlPrinterMethods = new QStackedWidget(tsPrinter);
    pnlPrinterMethods->setObjectName(QStringLiteral("pnlPrinterMethods"));

    QWidget *windows = newPanel(pnlPrinterMethods, "pnlWindowsPrinter");
    lblPrinterName = newLabel(windows, "lblPrinterName", "");
    lblPrinterName->setFrameShape(QFrame::StyledPanel);
    btnChoose = NewKeltroButton(windows, "btnChoose", QStringLiteral("Choose"));
    auto *windowsRow = new QHBoxLayout(windows);
    windowsRow->addWidget(lblPrinterName, 1);
    windowsRow->addWidget(btnChoose);

    QWidget *opos = newPanel(pnlPrinterMethods, "pnlOposPrinter");
    cbxPrinterLDN = new TDeviceNameBox(opos, "cbxPrinterLDN");
    auto *oposForm = new QFormLayout(opos);
    oposForm->addRow(newLabel(opos, "lblPrinterLDN", "Logical Device Name (LDN)"), cbxPrinterLDN);

    QWidget *port = newPanel(pnlPrinterMethods, "pnlPrinterPort");
    cbxPrnCOMPort = newPortBox(port, "cbxPrnCOMPort");
    (new QFormLayout(port))->addRow(newLabel(port, "lblPrnCOMPort", "COM port"), cbxPrnCOMPort);

    QWidget *command = newPanel(pnlPrinterMethods, "pnlPrinterCommand");
    edtPrnCommand = newEdit(command, "edtPrnCommand");
    (new QFormLayout(command))->addRow(newLabel(command, "lblPrnCommand", "Printng Command"), edtPrnCommand);
    // The pages go in the order of the captions of cbxPrinterType, whose index selects them: index
    // 2, the serial port, shows pnlPrinterPort.
    for (QWidget *panel : {windows, opos, port, command})
        pnlPrinterMethods->addWidget(panel);
    connect(cbxPrinterType, &QComboBox::currentIndexChanged, pnlPrinterMethods,
            &QStackedWidget::setCurrentIndex);

    // Stored by index as PrnModule, and Load maps the older flags to entries 1 and 2, so a further
    // module belongs at the end.
    cbxPrnModule = newList(tsPrinter, "cbxPrnModule", {"Default", "Alternative", "HTML", "Direct"});
    btnChangeFont = NewKeltroButton(tsPrinter, "btnChangeFont", QStringLiteral("Change Font"));
    auto *form = new QFormLayout;
    form->addRow(newLabel(tsPrinter, "lblPrinterType", "Printing method"), cbxPrinterType);
    form->addRow(pnlPrinterMethods);
    form->addRow(newLabel(tsPrinter, "lblPrnModule", "Printing Module"), cbxPrnModule);
    form->addRow(btnChangeFont);
    auto *layout = new QVBoxLayout(tsPrinter);
    layout->addWidget(newLabel(tsPrinter, "lblChoosePrinter", "Please choose printer for printing bills"));
    layout->addLayout(form);
    layout->addStretch();
    pgcMain->addTab(tsPrinter, QStringLiteral("Printer"));
}

// Built in both modes, so that Load can fill the widgets without asking for the mode. For a ticket
// printer Load hides the tab, and Save leaves its settings out.
void TfrmBillConfig::SetUpCashDrawerTab()
{
    tsCashDrawer = newPanel(pgcMain, "tsCashDrawer");
    chkUseCashDrawer = new QCheckBox(QStringLiteral("Use Cash Drawer"), tsCashDrawer);
    chkUseCashDrawer->setObjectName(QStringLiteral("chkUseCashDrawer"));
    cbxCashDrawerLDN = new TDeviceNameBox(tsCashDrawer, "cbxCashDrawerLDN");
    btnCashDrawerDetails =
        NewKeltroButton(tsCashDrawer, "btnCashDrawerDetails", QStringLiteral("Details..."));
    btnOpenCashDrawer = NewKeltroButton(tsCashDrawer, "btnOpenCashDrawer", QStringLiteral("Open"));
    // Saved as its index in CashDrawerMode, which makes the order of the entries part of the
    // stored format.
    cbxCashDrawerMode =
        newList(tsCashDrawer, "cbxCashDrawerMode",
                {"before printing of the bill", "after printing of the bill", "on pressing Close Order"});
    auto *drawerRow = new QHBoxLayout;
    drawerRow->addWidget(cbxCashDrawerLDN, 1);
    drawerRow->addWidget(btnCashDrawerDetails);
    drawerRow->addWidget(btnOpenCashDrawer);

    chkUsePole = new QCheckBox(QStringLiteral("Use Pole"), tsCashDrawer);
    chkUsePole->setObjectName(QStringLiteral("chkUsePole"));
    // Stored by its code, "opos" or "com", while its index picks the page below: 0 the device
    // name, 1 the command group and port. The pages therefore have to be added in the order of
    // these entries.
    cbxPoleConMethod = NewCodedList(tsCashDrawer, "cbxPoleConMethod",
                                    {{"OPOS Driver", "opos"}, {"Direct commands via COM port", "com"}});
    pnlPoleMethods = new QStackedWidget(tsCashDrawer);
    pnlPoleMethods->setObjectName(QStringLiteral("pnlPoleMethods"));
    QWidget *opos = newPanel(pnlPoleMethods, "pnlPoleLDN");
    cbxPoleLDN = new TDeviceNameBox(opos, "cbxPoleLDN");
    (new QFormLayout(opos))->addRow(newLabel(opos, "lblPoleLDN", "Logical Device Name (LDN)"), cbxPoleLDN);
    QWidget *direct = newPanel(pnlPoleMethods, "pnlPoleCommands");
    // Unlike the port boxes, this list is not editable, so setCurrentText in Load takes effect
    // only for a name the list contains; with another stored name the selection stays where it is.
    cbxPoleCommandGroup = newList(direct, "cbxPoleCommandGroup", {"CD5220", "DSP800", "DM-D210"});
    cbxPoleCOMPort = newPortBox(direct, "cbxPoleCOMPort");
    auto *directForm = new QFormLayout(direct);
    directForm->addRow(newLabel(direct, "lblPoleCommandGroup", "Command group"), cbxPoleCommandGroup);
    directForm->addRow(newLabel(direct, "lblPoleCOMPort", "COM port"), cbxPoleCOMPort);
    pnlPoleMethods->addWidget(opos);
    pnlPoleMethods->addWidget(direct);
    connect(cbxPoleConMethod, &QComboBox::currentIndexChanged, pnlPoleMethods,
            &QStackedWidget::setCurrentIndex);
    chkPoleOnFlagged =
        new QCheckBox(QStringLiteral("Show pole messages on flagged items panel"), tsCashDrawer);
    chkPoleOnFlagged->setObjectName(QStringLiteral("chkPoleOnFlagged"));
    btnPoleDetails = NewKeltroButton(tsCashDrawer, "btnPoleDetails", QStringLiteral("Details..."));

    auto *form = new QFormLayout(tsCashDrawer);
    form->addRow(chkUseCashDrawer);
    form->addRow(drawerRow);
    form->addRow(newLabel(tsCashDrawer, "lblCashDrawerMode", "Open Cash Drawer:"), cbxCashDrawerMode);
    form->addRow(chkUsePole);
    form->addRow(cbxPoleConMethod);
    form->addRow(pnlPoleMethods);
    form->addRow(chkPoleOnFlagged);
    form->addRow(btnPoleDetails);
    pgcMain->addTab(tsCashDrawer, QStringLiteral("Cash Drawer and Pole"));
}

void TfrmBillConfig::SetUpParametersTab()
{
    tsParameters = newPanel(pgcMain, "tsParameters");
    // Registers the box in Checks under its setting key. Load, Save and UpdatePreview look boxes
    // up there and use the pointer without testing it, so a key they ask for has to appear in one
    // of the flag tables.
    const auto newCheck = [this](QWidget *Parent, const TFlagKey &Key) {
        auto *check = new QCheckBox(QString::fromUtf8(Key.Caption), Parent);
        check->setObjectName(QStringLiteral("chk") + QLatin1String(Key.Key));
        Checks.insert(QLatin1String(Key.Key), check);
        return check;
    };
    auto *grid = new QGridLayout;
    int row = 0;
    for (const TFlagKey &key : BothFlags) {
        // Fills two columns row by row: ShowPrice, with index 3, lands in row 1, column 1.
        grid->addWidget(newCheck(tsParameters, key), row / 2, row % 2);
        ++row;
    }
    auto *numbers = new QFormLayout;
    for (const TNumberKey &key : BothNumbers) {
        auto *spin = new QSpinBox(tsParameters);
        spin->setObjectName(QStringLiteral("spe") + QLatin1String(key.Key));
        spin->setRange(key.Min, key.Max);
        Spins.insert(QLatin1String(key.Key), spin);
        // This spin box is made and registered like the others but gets its row on the Advanced
        // tab, so it is left out of the form here.
        if (qstrcmp(key.Key, "MaxItemNameLen") != 0)
            numbers->addRow(new QLabel(QString::fromUtf8(key.Caption), tsParameters), spin);
    }
    // The ticket flags sit in a panel of their own, so that Load can hide them together for the
    // bill printer.
    pnlNotifOptions = newPanel(tsParameters, "pnlNotifOptions");
    auto *ticket = new QVBoxLayout(pnlNotifOptions);
    for (const TFlagKey &key : TicketFlags)
        ticket->addWidget(newCheck(pnlNotifOptions, key));
    auto *layout = new QVBoxLayout(tsParameters);
    layout->addLayout(grid);
    layout->addLayout(numbers);
    layout->addWidget(pnlNotifOptions);
    layout->addStretch();
    pgcMain->addTab(tsParameters, QStringLiteral("Parameters"));
}

void TfrmBillConfig::SetUpAdvancedTab()
{
    tsAdvanced = newPanel(pgcMain, "tsAdvanced");
    auto *layout = new QVBoxLayout(tsAdvanced);
    auto *name = new QFormLayout;
    // The spin box was created on tsParameters. Placing it in this tab's layout also moves it to
    // tsAdvanced, because a Qt layout gives its widgets the parent it is installed on.
    name->addRow(newLabel(tsAdvanced, "lblMaxItemNameLen", "Max chars count in name of item"),
                 Spins.value(QStringLiteral("MaxItemNameLen")));
    layout->addLayout(name);

    // Digits and one decimal separator only.
    auto *number = new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("[0-9]*[%1]?[0-9]*").arg(QRegularExpression::escape(DecimalSeparator()))),
        this);
    auto *margins = new QGridLayout;
    // Holds the addresses of the members, so that the loop can create the four boxes and assign
    // them as it goes.
    QLineEdit **edits[] = {&edtMarginTop, &edtMarginLeft, &edtMarginBottom, &edtMarginRight};
    const char *captions[] = {"Top:", "Left:", "Bottom:", "Right:"};
    // One validator serves the four boxes. Its pattern also matches an empty text and a lone
    // separator, so it filters the typing, but MarginValue still has to convert the text at Save.
    for (int i = 0; i < 4; ++i) {
        const QByteArray editName = QByteArray("edt") + MarginKeys[i];
        *edits[i] = newEdit(tsAdvanced, editName.constData());
        (*edits[i])->setValidator(number);
        const QByteArray labelName = QByteArray("lbl") + MarginKeys[i];
        // Two pairs of label and box share a row: Top takes columns 0 and 1 of row 0, Left columns
        // 2 and 3 beside it, and Right, with index 3, columns 2 and 3 of row 1.
        margins->addWidget(newLabel(tsAdvanced, labelName.constData(), captions[i]), i / 2, (i % 2) * 2);
        margins->addWidget(*edits[i], i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(margins);

    chkIsFiscalPrinter = new QCheckBox(QStringLiteral("Is Fiscal Printer"), tsAdvanced);
    chkIsFiscalPrinter->setObjectName(QStringLiteral("chkIsFiscalPrinter"));
    layout->addWidget(chkIsFiscalPrinter);
    pnlFiscal = newPanel(tsAdvanced, "pnlFiscal");
    // Save stores the second text of a pair as FiscPrinterInterface. UpdateFiscalParts compares it
    // with "FijiSDC", so that code has to stay the same in both places.
    cbxFiscPrinterInterface = NewCodedList(pnlFiscal, "cbxFiscPrinterInterface",
                                           {{"OPOS", "OPOS"},
                                            {"KubeFP", "KubeFP"},
                                            {"SplFp", "SlpFp"},
                                            {"QPrintFP", "QPrintFP"},
                                            {"FPrint", "FPrint"},
                                            {"SUP-80FP", "SUP-80FP"},
                                            {"FijiSDC", "FijiSDC"}});
    chkUseTrainingMode = new QCheckBox(QStringLiteral("Use Training Mode"), pnlFiscal);
    chkUseTrainingMode->setObjectName(QStringLiteral("chkUseTrainingMode"));
    edtAdminPassword = newEdit(pnlFiscal, "edtAdminPassword");
    edtAdminPassword->setEchoMode(QLineEdit::Password);
    // This panel and pnlFiscalServer are alternatives: UpdateFiscalParts shows the one that fits
    // the chosen interface and hides the other.
    pnlFiscalPort = newPanel(pnlFiscal, "pnlFiscalPort");
    cbxCOMPort = newPortBox(pnlFiscalPort, "cbxCOMPort");
    auto *portForm = new QFormLayout(pnlFiscalPort);
    portForm->setContentsMargins(0, 0, 0, 0);
    portForm->addRow(newLabel(pnlFiscalPort, "lblCOMPort", "COM port"), cbxCOMPort);
    pnlFiscalServer = newPanel(pnlFiscal, "pnlFiscalServer");
    edtServerURL = newEdit(pnlFiscalServer, "edtServerURL");
    edtAccessCode = newEdit(pnlFiscalServer, "edtAccessCode");
    edtAccessCode->setEchoMode(QLineEdit::Password);
    auto *serverForm = new QFormLayout(pnlFiscalServer);
    serverForm->setContentsMargins(0, 0, 0, 0);
    serverForm->addRow(newLabel(pnlFiscalServer, "lblServerURL", "Server"), edtServerURL);
    serverForm->addRow(newLabel(pnlFiscalServer, "lblAccessCode", "Access Code"), edtAccessCode);
    auto *fiscal = new QFormLayout(pnlFiscal);
    fiscal->addRow(newLabel(pnlFiscal, "lblFiscPrinterInterface", "Fiscal Printer Interface"),
                   cbxFiscPrinterInterface);
    fiscal->addRow(chkUseTrainingMode);
    fiscal->addRow(pnlFiscalPort);
    fiscal->addRow(pnlFiscalServer);
    fiscal->addRow(newLabel(pnlFiscal, "lblAdminPassword", "Admin Password"), edtAdminPassword);
    layout->addWidget(pnlFiscal);
    layout->addStretch();
    pgcMain->addTab(tsAdvanced, QStringLiteral("Advanced"));
    // Both signals lead to one method, which works out the visibility from the present state of
    // the widgets, so it does not matter which of them changes first.
    connect(chkIsFiscalPrinter, &QCheckBox::toggled, this, &TfrmBillConfig::UpdateFiscalParts);
    connect(cbxFiscPrinterInterface, &QComboBox::currentIndexChanged, this,
            &TfrmBillConfig::UpdateFiscalParts);
}

// Shows the fiscal settings for a bill printer that is marked as fiscal, and among them the server
// fields for FijiSDC or the COM port for the other interfaces. Load calls it as well, because
// setting a widget to the value it already has emits no signal.
void TfrmBillConfig::UpdateFiscalParts()
{
    pnlFiscal->setVisible(m_mode == 1 && chkIsFiscalPrinter->isChecked());
    const bool service = value(cbxFiscPrinterInterface) == QLatin1String("FijiSDC");
    pnlFiscalServer->setVisible(service);
    pnlFiscalPort->setVisible(!service);
}

// Fills the widgets from the settings of the mode. m_ini points to MemIni in mode 1 and otherwise
// to m_rowIni, a temporary store parsed from the row's params text; both are let go at the end, as
// Save works with its own. An exception on the way leaves the widgets partly filled, and
// ShowBillConfig then deletes the form.
void TfrmBillConfig::Load()
{
    // Outside mode 1 the window works on the current row of this dataset, so it has to stand on
    // the wanted printer when Load runs and still do so when Save writes.
    Dataset &printers = *frmDM->qryNPrinters;
    if (m_mode == 1) {
        if (!MemIni) throw AppError(QStringLiteral("The settings are not loaded."));
        setWindowTitle(TranslateText(37, QStringLiteral("Bill Configuration")));
        pnlNotifOptions->hide();
        m_ini = MemIni.get();
        // Without a template file the window starts from the built-in bill, as bills are then printed.
        mmoTemplate->setPlainText(BillTemplateLines().join(QLatin1Char('\n')));
    } else {
        setWindowTitle(TranslateText(276, QStringLiteral("Notification Printer Configuration")));
        pgcMain->setTabVisible(pgcMain->indexOf(tsCashDrawer), false);
        pnlNotifOptions->show();
        const QString text = printers.FieldByName(QStringLiteral("template")).AsString();
        // A row without a template starts from the default ticket text. Save then stores that text
        // in the row, edited or not.
        mmoTemplate->setPlainText(
            (text.isEmpty() ? DefaultTicketTemplate() : SplitTextLines(text)).join(QLatin1Char('\n')));
        m_rowIni = std::make_unique<TKeltroMemIniFile>();
        m_rowIni->SetStrings(SplitTextLines(printers.FieldByName(QStringLiteral("params")).AsString()));
        m_ini = m_rowIni.get();
        // Read in this branch alone: in mode 1 the boxes of the ticket flags are hidden, and Save
        // does not write them.
        for (const TFlagKey &key : TicketFlags)
            Checks.value(QLatin1String(key.Key))
                ->setChecked(m_ini->ReadBool(Section, QLatin1String(key.Key), key.Default));
    }
    TKeltroMemIniFile &ini = *m_ini;
    pgcMain->setCurrentWidget(tsTemplate);
    mmoTemplate->setFocus();

    for (const TFlagKey &key : BothFlags)
        Checks.value(QLatin1String(key.Key))
            ->setChecked(ini.ReadBool(Section, QLatin1String(key.Key), key.Default));
    for (const TNumberKey &key : BothNumbers)
        Spins.value(QLatin1String(key.Key))
            ->setValue(ini.ReadInteger(Section, QLatin1String(key.Key), key.Default));
    // A font text that does not read keeps the memo's font, as for every stored font.
    const QString font = ini.ReadString(Section, QStringLiteral("BillFont"), QString());
    if (!font.isEmpty()) try {
            const TStoredFont stored = TextToFont(font);
            m_fontColor = stored.Color;
            mmoTemplate->setFont(stored.Font);
            mmoPreview->setFont(stored.Font);
        } catch (const EConvertError &) {
        }

    const QString module = QStringLiteral("PrnModule");
    if (ini.ValueExists(Section, module)) {
        selectIndex(cbxPrnModule, ini.ReadInteger(Section, module, 0));
    } else {
        // The older keys of the print module count only without the newer one, which replaces them.
        const bool alternative = ini.ReadBool(Section, QStringLiteral("UseAltPrnModule"), false);
        const bool html = ini.ReadBool(Section, QStringLiteral("UseHTMLPrnModule"), false);
        // The alternative module wins when both older flags are set: that gives 1, the HTML flag
        // alone gives 2, and neither gives 0.
        cbxPrnModule->setCurrentIndex(alternative ? 1 : html ? 2 : 0);
        ini.DeleteKey(Section, QStringLiteral("UseAltPrnModule"));
        ini.DeleteKey(Section, QStringLiteral("UseHTMLPrnModule"));
    }
    QLineEdit *margins[] = {edtMarginTop, edtMarginLeft, edtMarginBottom, edtMarginRight};
    for (int i = 0; i < 4; ++i)
        margins[i]->setText(numberText(ini.ReadFloat(Section, QLatin1String(MarginKeys[i]), 1)));

    if (m_mode == 1) {
        // PrinterType counts from 1 and the list from 0: a stored 3 selects index 2, the serial
        // port. The default of 1 stands for the system printer.
        selectIndex(cbxPrinterType, ini.ReadInteger(Section, QStringLiteral("PrinterType"), 1) - 1);
        m_printerName = ini.ReadString(Section, QStringLiteral("BillPrinterName"), QString());
    } else {
        // cntype holds the list index itself, without the shift by 1 of PrinterType.
        selectIndex(cbxPrinterType, printers.FieldByName(QStringLiteral("cntype")).AsInteger());
        m_printerName = printers.FieldByName(QStringLiteral("ldn")).AsString();
    }
    // Set directly because the list emits no signal when its index stays the same, and the page
    // has to match in that case too.
    pnlPrinterMethods->setCurrentIndex(cbxPrinterType->currentIndex());
    // One stored name serves the system printer and the OPOS device, so it is shown on the page of
    // the stored method and the other stays empty. For the port and command methods both are
    // empty, and m_printerName keeps the name for Save.
    lblPrinterName->setText(cbxPrinterType->currentIndex() == 0 ? m_printerName : QString());
    cbxPrinterLDN->setCurrentText(cbxPrinterType->currentIndex() == 1 ? m_printerName : QString());
    cbxPrnCOMPort->setCurrentText(
        ini.ReadString(Section, QStringLiteral("PrnCOMPort"), QStringLiteral("COM1")));
    edtPrnCommand->setText(ini.ReadString(Section, QStringLiteral("PrnCommand"), QString()));

    chkUseCashDrawer->setChecked(ini.ReadBool(Section, QStringLiteral("UseCashDrawer"), false));
    cbxCashDrawerLDN->setCurrentText(ini.ReadString(Section, QStringLiteral("CashDrawerLDN"), QString()));
    selectIndex(cbxCashDrawerMode, ini.ReadInteger(Section, QStringLiteral("CashDrawerMode"), 0));
    chkUsePole->setChecked(ini.ReadBool(Section, QStringLiteral("UsePole"), false));
    cbxPoleLDN->setCurrentText(ini.ReadString(Section, QStringLiteral("PoleLDN"), QString()));
    chkPoleOnFlagged->setChecked(ini.ReadBool(Section, QStringLiteral("PoleOnFlagged"), false));
    // How the pole is reached belongs to the workstation, whichever printer the window edits.
    if (MemIni) {
        SelectCodedValue(cbxPoleConMethod, MemIni->ReadString(Section, QStringLiteral("PoleConMethod"),
                                                              QStringLiteral("opos")));
        cbxPoleCOMPort->setCurrentText(
            MemIni->ReadString(Section, QStringLiteral("PoleCOMPort"), QStringLiteral("COM1")));
        cbxPoleCommandGroup->setCurrentText(
            MemIni->ReadString(Section, QStringLiteral("PoleCommandGroup"), QStringLiteral("CD5220")));
    }
    pnlPoleMethods->setCurrentIndex(cbxPoleConMethod->currentIndex());

    // The fiscal settings are read and written for the bill printer alone, so a ticket printer
    // does not even get the box that would open them.
    chkIsFiscalPrinter->setVisible(m_mode == 1);
    if (m_mode == 1) {
        SelectCodedValue(
            cbxFiscPrinterInterface,
            ini.ReadString(Section, QStringLiteral("FiscPrinterInterface"), QStringLiteral("OPOS")));
        chkIsFiscalPrinter->setChecked(ini.ReadBool(Section, QStringLiteral("IsFiscalPrinter"), false));
        chkUseTrainingMode->setChecked(ini.ReadBool(Section, QStringLiteral("UseTrainingMode"), true));
        cbxCOMPort->setCurrentText(
            ini.ReadString(Section, QStringLiteral("COMPort"), QStringLiteral("COM1")));
        // The device's factory password is a value of the installation.
        edtAdminPassword->setText(
            ini.ReadString(Section, QStringLiteral("AdminPassword"),
                           TInstallation().Value(QStringLiteral("FiscalAdminPassword"))));
        edtServerURL->setText(ini.ReadString(Section, QStringLiteral("ServerURL"), QString()));
        edtAccessCode->setText(ini.ReadString(Section, QStringLiteral("AccessCode"), QString()));
    }
    UpdateFiscalParts();
    // m_ini may point to the object that m_rowIni owns, so the two are dropped together; a pointer
    // left behind would dangle.
    m_rowIni.reset();
    m_ini = nullptr;
}

// Turns the conversion error into an AppError that quotes the typed text, so that the user can
// tell which of the four boxes is meant. The handler of the Save button shows it.
double TfrmBillConfig::MarginValue(const QLineEdit *Edit) const
{
    try {
        return TextToFloat(Edit->text());
    } catch (const EConvertError &) {
        throw AppError(
            TranslateText(15200, QStringLiteral("The margin \"%1\" is not a number. Please correct it."))
                .arg(Edit->text()),
            15200);
    }
}

// Works in stages: the margins are converted, the bill template goes to its file in mode 1, the
// settings are written, and last come either the flush and the running objects or the fields of
// the printer row. A margin that fails to convert therefore leaves file, settings and row as they
// were.
void TfrmBillConfig::Save()
{
    // Every margin is checked before anything is written.
    const QLineEdit *marginEdits[] = {edtMarginTop, edtMarginLeft, edtMarginBottom, edtMarginRight};
    double margins[4];
    for (int i = 0; i < 4; ++i)
        margins[i] = MarginValue(marginEdits[i]);

    // Starts empty, so the params text of a ticket printer is rebuilt from what this method
    // writes. A key of the old text that is not written here does not survive.
    TKeltroMemIniFile rowIni;
    if (m_mode == 1 && !MemIni) throw AppError(QStringLiteral("The settings are not loaded."));
    TKeltroMemIniFile &ini = m_mode == 1 ? *MemIni : rowIni;
    // The bill template is kept in a file of its own in the data folder and not among the
    // settings; a ticket template goes into the row further down.
    if (m_mode == 1)
        SaveTextToFile(frmDM->DataFolder + QStringLiteral("billtemp.cfg"), mmoTemplate->toPlainText());

    for (const TFlagKey &key : BothFlags)
        ini.WriteBool(Section, QLatin1String(key.Key), Checks.value(QLatin1String(key.Key))->isChecked());
    for (const TNumberKey &key : BothNumbers)
        ini.WriteInteger(Section, QLatin1String(key.Key), Spins.value(QLatin1String(key.Key))->value());
    // Once this key is stored, Load no longer looks at the older flags of the print module.
    ini.WriteInteger(Section, QStringLiteral("PrnModule"), cbxPrnModule->currentIndex());
    for (int i = 0; i < 4; ++i)
        ini.WriteFloat(Section, QLatin1String(MarginKeys[i]), margins[i]);
    TStoredFont font;
    // The memo's font doubles as the bill font. The colour is the one Load read, since the font
    // dialog returns a font without a colour.
    font.Font = mmoTemplate->font();
    font.Color = m_fontColor;
    ini.WriteString(Section, QStringLiteral("BillFont"), FontToText(font));

    const int method = cbxPrinterType->currentIndex();
    // The port and command methods have no name to enter, so the one that Load read is written
    // back: a name saved with the OPOS driver is still in BillPrinterName after a switch to the
    // serial port.
    const QString name = method == 0   ? lblPrinterName->text()
                         : method == 1 ? cbxPrinterLDN->currentText()
                                       : m_printerName;
    ini.WriteString(Section, QStringLiteral("BillPrinterName"), name);
    // Shifted by 1 against the list index, as Load expects it: "Running Command", index 3, is
    // stored as 4.
    ini.WriteInteger(Section, QStringLiteral("PrinterType"), method + 1);
    ini.WriteString(Section, QStringLiteral("PrnCOMPort"), cbxPrnCOMPort->currentText());
    ini.WriteString(Section, QStringLiteral("PrnCommand"), edtPrnCommand->text());

    // Written for the bill printer only. In the window of a ticket printer these widgets are out
    // of sight, and what they hold must not reach the row.
    if (m_mode == 1) {
        ini.WriteBool(Section, QStringLiteral("UseCashDrawer"), chkUseCashDrawer->isChecked());
        ini.WriteString(Section, QStringLiteral("CashDrawerLDN"), cbxCashDrawerLDN->currentText());
        ini.WriteInteger(Section, QStringLiteral("CashDrawerMode"), cbxCashDrawerMode->currentIndex());
        ini.WriteBool(Section, QStringLiteral("UsePole"), chkUsePole->isChecked());
        ini.WriteString(Section, QStringLiteral("PoleConMethod"), value(cbxPoleConMethod));
        ini.WriteString(Section, QStringLiteral("PoleLDN"), cbxPoleLDN->currentText());
        ini.WriteString(Section, QStringLiteral("PoleCOMPort"), cbxPoleCOMPort->currentText());
        ini.WriteString(Section, QStringLiteral("PoleCommandGroup"), cbxPoleCommandGroup->currentText());
        ini.WriteBool(Section, QStringLiteral("PoleOnFlagged"), chkPoleOnFlagged->isChecked());
        ini.WriteString(Section, QStringLiteral("FiscPrinterInterface"), value(cbxFiscPrinterInterface));
        ini.WriteBool(Section, QStringLiteral("IsFiscalPrinter"), chkIsFiscalPrinter->isChecked());
        ini.WriteBool(Section, QStringLiteral("UseTrainingMode"), chkUseTrainingMode->isChecked());
        ini.WriteString(Section, QStringLiteral("COMPort"), cbxCOMPort->currentText());
        ini.WriteString(Section, QStringLiteral("AdminPassword"), edtAdminPassword->text());
        ini.WriteString(Section, QStringLiteral("ServerURL"), edtServerURL->text());
        ini.WriteString(Section, QStringLiteral("AccessCode"), edtAccessCode->text());
        // The drawer's own settings, which its options window may have changed, go with the rest.
        if (CashDrawer) CashDrawer->SaveDrawerSettings(ini);
        // Comes after the last write to ini, so that nothing set above is left out of the flush.
        FlushConfigFile();
        // The program follows the saved settings at once.
        BillPrinterName = name;
        // Reads the pole settings back out of ini, so it has to follow the writes above; placed
        // earlier it would pick up the previous values.
        ReadSettingKeys(ini, Section, PoleDisplayKeys());
        // The running printer object, when there is one, has its own StretchLogo and Font, which
        // the writes to ini do not change.
        if (BillPrinter) {
            BillPrinter->StretchLogo = Checks.value(QStringLiteral("StretchLogo"))->isChecked();
            BillPrinter->Font = font.Font;
        }
        return;
    }
    for (const TFlagKey &key : TicketFlags)
        ini.WriteBool(Section, QLatin1String(key.Key), Checks.value(QLatin1String(key.Key))->isChecked());
    QStringList lines;
    ini.GetStrings(lines);
    Dataset &printers = *frmDM->qryNPrinters;
    // The memo separates lines with a bare line feed, while the row's texts are stored with
    // carriage return and line feed. Load turns them back through SplitTextLines.
    printers.FieldByName(QStringLiteral("template"))
        .SetAsString(mmoTemplate->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    // A name is kept for methods 0 and 1, the system printer and the OPOS device. For the serial
    // port and the command the field is emptied, unlike BillPrinterName in mode 1.
    printers.FieldByName(QStringLiteral("ldn")).SetAsString(method <= 1 ? name : QString());
    printers.FieldByName(QStringLiteral("cntype")).SetAsInteger(method);
    printers.FieldByName(QStringLiteral("params")).SetAsString(lines.join(QStringLiteral("\r\n")));
}

// Changes the label alone. Save takes the system printer's name from it, so a choice has no effect
// on the settings until then, and a cancelled print dialog leaves the label as it was.
void TfrmBillConfig::btnChooseClick()
{
    QPrinter printer;
    if (!lblPrinterName->text().isEmpty()) printer.setPrinterName(lblPrinterName->text());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) lblPrinterName->setText(printer.printerName());
}

// Both memos take the font, so that the preview looks like the template. Save later reads the font
// from mmoTemplate, and m_fontColor stays as loaded.
void TfrmBillConfig::btnChangeFontClick()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, mmoTemplate->font(), this);
    if (!ok) return;
    mmoTemplate->setFont(font);
    mmoPreview->setFont(font);
}

// Does nothing without a CashDrawer object. Otherwise the name now in the box, saved or not, is
// put on that object first, so that the options window works with it; the drawer command is
// checked only after Execute returned true.
void TfrmBillConfig::btnCashDrawerDetailsClick()
{
    if (!CashDrawer) return;
    CashDrawer->LDN = cbxCashDrawerLDN->currentText();
    if (!TfrmCashDrawerOpts::Execute(*CashDrawer, this)) return;
    if (!CashDrawer->CheckDrawerCommand())
        ShowError(AppError(
            TranslateText(456, QStringLiteral("Error in Cash Drawer setup. Please correct Params.")), 456));
}

// Uses the name now in the box, so a device can be tried before the settings are saved. An
// AppError on the way is shown by the wrapper made in the constructor.
void TfrmBillConfig::btnOpenCashDrawerClick()
{
    if (!CashDrawer) return;
    CashDrawer->LDN = cbxCashDrawerLDN->currentText();
    CashDrawer->OpenDrawer();
}

// Works from the window as it stands, unsaved edits and the ShowLogo box included.
// ReplacePropertyTags changes the text in place and gets it with the same line ends that Save
// stores in a row; afterwards it is split again for the memo.
void TfrmBillConfig::UpdatePreview()
{
    QString text = mmoTemplate->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The logo tag goes in front as a line of its own before the replacing starts, so
    // ReplacePropertyTags gets to see it as well.
    if (Checks.value(QStringLiteral("ShowLogo"))->isChecked())
        text.prepend(QStringLiteral("<propertylogo>\r\n"));
    ReplacePropertyTags(text);
    mmoPreview->setPlainText(SplitTextLines(text).join(QLatin1Char('\n')));
    mmoPreview->moveCursor(QTextCursor::Start);
}

// Ctrl+Alt+Shift+V in the template memo replaces its whole text with the clipboard. The modifiers
// have to match exactly, so a plain Ctrl+V still pastes at the cursor.
bool TfrmBillConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mmoTemplate && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_V &&
            key->modifiers() == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
            mmoTemplate->clear();
            mmoTemplate->paste();
            // Consumes the key press, so the memo does not go on to handle it itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Load runs before the window is shown, so a failure reaches the caller without a half-filled
// window appearing.
void ShowBillConfig(int Mode)
{
    auto *form = new TfrmBillConfig(Mode);
    try {
        form->Load();
    } catch (...) {
        // The form was made without a parent that would delete it, so it is freed here before the
        // error goes on to the caller.
        delete form;
        throw;
    }
    ShowPlacedForm(form, true, true);
    SaveFormPlacement(form, true);
}
