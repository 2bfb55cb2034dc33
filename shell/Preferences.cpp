/*
 * Builds the preferences dialog and carries the settings between Prefs and its controls. Most
 * controls come from the table PrefsControls and reach their setting through its key; the rest are
 * made by hand, and LoadValues then fills them all. OK first reads and converts the fields,
 * collecting the assignments, and carries them out once nothing has failed. Fonts, fill colours,
 * logged events and the FTP fields are written into Prefs by their own handlers without waiting
 * for OK. ShowPreferences runs the dialog and shows the docked page anew after OK.
 */
#include "shell/Preferences.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/SerialPortName.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroColors.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/FtpLogin.h"
#include "logic/MoneyText.h"
#include "logic/WorkerLog.h"
#include "data/controls/PageCommands.h"
#include "shell/Autostart.h"
#include "shell/PreferencesPages.h"
#include "shell/TypedInput.h"
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// A list whose entries are made afresh each time it drops down.
class TRefilledCombo : public QComboBox
{
public:
    TRefilledCombo(QWidget *Parent, std::function<QStringList()> Entries)
        : QComboBox(Parent), m_entries(std::move(Entries))
    {
        // Editable, so that a name missing from the list can still be typed.
        setEditable(true);
    }
    void showPopup() override
    {
        // Clearing an editable combo box empties its text as well, so the typed text is kept here
        // and put back after the refill.
        const QString text = currentText();
        clear();
        // A failed listing is reported and the list drops down with what it has; the exception
        // must not leave this Qt event handler.
        try {
            addItems(m_entries());
        } catch (const AppError &e) {
            ShowError(e);
        }
        setEditText(text);
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_entries;
};

// The font entries with the settings each one shows and sets.
struct TFontEntry
{
    const char *Caption;
    // Pointers to members name a setting without being tied to an object; they are applied to
    // Prefs at the moment of use.
    TFont TPrefs::*Font;
    qint32 TPrefs::*FillColor; // null: the entry has no fill colour
};
// The list box is filled in this order and its row number is used as the index here, so the two
// must stay in step: row 7 is the Flagged Items Panel, which has a fill colour, while row 6, the
// Grand Total, has none.
const TFontEntry FontEntries[] = {
    {"Orders window: Normal Open Order", &TPrefs::OrdersOpenNormalFont, &TPrefs::OrdersOpenNormalFillColor},
    {"Orders window: Selected Open Order", &TPrefs::OrdersOpenSelFont, &TPrefs::OrdersOpenSelFillColor},
    {"Orders window: Normal Closed Order", &TPrefs::OrdersClosedNormalFont,
     &TPrefs::OrdersClosedNormalFillColor},
    {"Orders window: Selected Closed Order", &TPrefs::OrdersClosedSelFont, &TPrefs::OrdersClosedSelFillColor},
    {"Order window: Ordered Items list", &TPrefs::OrderOrderedItemsFont, nullptr},
    {"Order window: Total Summary", &TPrefs::OrderTotalSummaryFont, nullptr},
    {"Order window: Grand Total", &TPrefs::OrderGrandTotalFont, nullptr},
    {"Order window: Flagged Items Panel", &TPrefs::OrderFlaggedItemsFont, &TPrefs::OrderFlaggedItemsColor},
    {"Kitchen/Bar window: list of items", &TPrefs::KitchenBarItemsFont, nullptr},
    {"Choose Item window", &TPrefs::ChooseItemFont, nullptr},
};

const QStringList InitCommands = {"AT#CID=1",  "AT+VCID=1", "AT#CID=2", "AT%CCID=1",
                                  "AT%CCID=2", "AT#CC1",    "AT*ID1"};
// Kept as texts because the stored number is looked up by its text, and OK turns the chosen text
// back into a number.
const QStringList Speeds = {"110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
                            "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
// The text of an entry is itself what gets stored, here and in the next list. Rewording an entry
// means that a setting saved with the old text is no longer found, and the first entry is shown in
// its place.
const QStringList PadTypes = {"None", "VFI1000", "VX810", "UIC795", "IPAD100", "L5300"};
const QStringList SecureDevices = {"PDC2",
                                   "PDC",
                                   "VX810XPI",
                                   "UIC795",
                                   "UIC795SE",
                                   "UIC795SE_TSYS_VOLT",
                                   "VIVO4500M",
                                   "MTSURESWIPEVCOM",
                                   "MTMINIMSRVCOM",
                                   "MTMINIMSR",
                                   "IDTMSRHID",
                                   "IDTSECUREMAGHID",
                                   "MTMINIMSRHID",
                                   "MTSURESWIPEHID",
                                   "MTIPADHID",
                                   "J2650MSRVCOM",
                                   "EQUINOXL5300",
                                   "FECMSRHID",
                                   "IBMSUREPOSMSR",
                                   "FECAERMSRHID",
                                   "MICROSPCWSMSR",
                                   "POSXMSRHID",
                                   "ANYSHOPPOSMSRHID",
                                   "ELOTABLETMSR",
                                   "ONTRAN",
                                   "VERIFONEMX915",
                                   "PIONEERSTM5MSRHID",
                                   "HPRETAILJACKET",
                                   "IDTSECUREDMSRHID",
                                   "VX805XPI",
                                   "IDINNOVATIONS_CLASSIC_MSRHID",
                                   "IDINNOVATIONS_VALUE_MSRHID",
                                   "VERIFONEMX850",
                                   "INGENICOISC250"};
// The two texts stored for the caller ID device. When loading, anything other than this first one
// is shown as the serial unit.
const QString ModemDevice = QStringLiteral("modem");
const QString SerialUnitDevice = QStringLiteral("whozzcalling");

// The prefix and the setting's key together form the control's object name: a Number with the key
// MidnightMinutes becomes spnMidnightMinutes. Other code here finds controls by these names, so a
// change of prefix or key must be followed there. Edit and Password share "edt".
const char *prefix(TPrefsKind Kind)
{
    switch (Kind) {
    case TPrefsKind::Check:
        return "chk";
    case TPrefsKind::Number:
        return "spn";
    case TPrefsKind::List:
        return "cbx";
    case TPrefsKind::Time:
        return "dtp";
    default:
        return "edt";
    }
}

// The settings the table's keys name: the settings object's, the main window's and "Show Take Payment
// Window" of section "PropSettings".
QHash<QString, TSettingRef> settingRefs()
{
    QHash<QString, TSettingRef> refs;
    // Inserting replaces an entry of the same name, so a key found in more than one of the three
    // tables ends up with the setting of the later one.
    for (const TSettingKey &key : Prefs->keys())
        refs.insert(key.Name, key.Ref);
    for (const TSettingKey &key : MainWindowKeys())
        refs.insert(key.Name, key.Ref);
    for (const TSettingKey &key : PropSettingsKeys())
        if (key.Name == QLatin1String("Takepayment")) refs.insert(key.Name, key.Ref);
    return refs;
}

TSettingRef settingRef(const QHash<QString, TSettingRef> &Refs, const char *Key)
{
    const auto it = Refs.constFind(QLatin1String(Key));
    // A control whose key no table knows stops the dialog with its name instead of silently
    // showing nothing; LoadValues meets it already during construction.
    if (it == Refs.constEnd()) throw AppError(QStringLiteral("The setting %1 is unknown.").arg(Key));
    return *it;
}

// A number in a text box as the workstation writes it.
QString moneyText(Money Value)
{
    // The text comes with a point, which is exchanged for the decimal separator in use: 12.5
    // becomes 12,5 where that is a comma.
    return Value.toText().replace(QLatin1Char('.'), DecimalSeparator());
}

// The colour of a stored colour number, as the colour dialog gives it back.
qint32 colourNumber(const QColor &Colour)
{
    // Red sits in the lowest byte, then green, then blue. Red 255, green 128 and blue 0 give 255 +
    // 128 * 256 = 33023.
    return qint32(Colour.red() | (Colour.green() << 8) | (Colour.blue() << 16));
}

// Gives the setting itself by reference, so the same call serves for reading and for writing. The
// type must be the one the key was declared with, otherwise std::get throws: a Check needs a bool,
// a Number or List an int, a Time a QTime.
template <class T> T &value(const TSettingRef &Ref)
{
    return *std::get<TKeyRef<T>>(Ref).Value;
}

} // namespace

TfrmPreferences::TfrmPreferences(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    trwPreferences = new QTreeWidget(this);
    trwPreferences->setObjectName(QStringLiteral("trwPreferences"));
    trwPreferences->setHeaderHidden(true);
    trwPreferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trwPreferences->setFixedWidth(180);
    ctlPreferences = new QStackedWidget(this);
    ctlPreferences->setObjectName(QStringLiteral("ctlPreferences"));
    QList<QTreeWidgetItem *> nodes;
    for (int page = 0; page < PrefsPageCount; ++page) {
        const TPrefsPageInfo &info = PrefsPageInfo(page);
        Pages.push_back(makePage(page, ctlPreferences));
        // A sub-page hangs under its parent's node, which must already exist here, so a parent
        // needs a lower page number than its children.
        auto *node = info.Parent < 0 ? new QTreeWidgetItem(trwPreferences)
                                     : new QTreeWidgetItem(nodes.at(info.Parent));
        node->setText(0, QLatin1String(info.Caption));
        // The node carries its page number, which the selection handler below passes to ShowPage.
        node->setData(0, Qt::UserRole, page);
        nodes << node;
    }
    // The gateway pages live in a stack of their own inside the credit card page. They are added
    // in the order of the gateway setting, so that the position in the stack, the index of the
    // gateway list and the distance from ppGatewayXml agree.
    pgcCCGateways = new QStackedWidget(Pages[ppCreditCards]);
    pgcCCGateways->setObjectName(QStringLiteral("pgcCCGateways"));
    makePage(ppGatewayXml, pgcCCGateways);
    makePage(ppGatewayNETePay, pgcCCGateways);

    // The order of these calls matters. The special controls look up boxes that the plain ones
    // create, and makeFtpGroup shifts the layouts of the Advanced page, so whatever adds rows
    // there by position has to run before it.
    makePlainControls();
    makeSpecialControls();
    makeFonts();
    makeFtpGroup();
    makeTurnoverGrid();
    // Added after the plain controls, so that the gateway's own fields come below them.
    static_cast<QFormLayout *>(Pages[ppCreditCards]->layout()->itemAt(1)->layout())->addRow(pgcCCGateways);
    for (QWidget *page : Pages)
        static_cast<QVBoxLayout *>(page->layout())->addStretch();

    btnOK = NewKeltroButton(this, "btnOK", QStringLiteral("OK"));
    btnCancel = NewKeltroButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = NewKeltroButton(this, "btnHelp", QStringLiteral("Help"));
    btnOK->SetDefault(true);
    btnCancel->SetCancel(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *body = new QHBoxLayout;
    body->addWidget(trwPreferences);
    body->addWidget(ctlPreferences, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Handlers such as btnOKClick can end with an AppError, so they are run inside RunPageCommand
    // and not straight from the signal.
    const auto command = [this](void (TfrmPreferences::*Handler)()) {
        return [this, Handler] { RunPageCommand([this, Handler] { (this->*Handler)(); }); };
    };
    connect(btnOK, &QAbstractButton::clicked, this, command(&TfrmPreferences::btnOKClick));
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QAbstractButton::clicked, this,
            [] { RunPageCommand([] { OpenHelpPage(QStringLiteral("preferences")); }); });
    connect(trwPreferences, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (node) ShowPage(node->data(0, Qt::UserRole).toInt());
    });
    connect(lstFonts, &QListWidget::currentRowChanged, this, &TfrmPreferences::lstFontsChange);
    connect(btnFont, &QAbstractButton::clicked, this, command(&TfrmPreferences::btnFontClick));
    connect(btnFillColor, &QAbstractButton::clicked, this, command(&TfrmPreferences::btnFillColorClick));
    // The signal activated comes from the user's choice alone, so the index set by ShowFTPServer
    // does not start this handler.
    connect(cbxFTPServer, &QComboBox::activated, this, command(&TfrmPreferences::cbxFTPServerChange));
    connect(btnTestConnection, &QAbstractButton::clicked, this,
            command(&TfrmPreferences::btnTestConnectionClick));
    connect(btnChooseEvents, &QAbstractButton::clicked, this,
            command(&TfrmPreferences::btnChooseEventsClick));
    connect(btnSound, &QAbstractButton::clicked, this, command(&TfrmPreferences::btnSoundClick));
    connect(btnAddTurnover, &QAbstractButton::clicked, this, command(&TfrmPreferences::btnAddTurnoverClick));
    connect(btnDeleteTurnover, &QAbstractButton::clicked, this,
            command(&TfrmPreferences::btnDeleteTurnoverClick));
    connect(cbxCallerIDDevice, &QComboBox::currentIndexChanged, this, &TfrmPreferences::CallerIDDeviceChange);
    // The gateway list is one of the plain controls, hence found by name. An index of -1, nothing
    // selected, leaves the shown sub-page as it is.
    connect(findChild<QComboBox *>(QStringLiteral("cbxCCGateway")), &QComboBox::currentIndexChanged,
            pgcCCGateways, [this](int Gateway) {
                if (Gateway >= 0) pgcCCGateways->setCurrentIndex(Gateway);
            });

    LoadValues();
    ShowPage(0);
    trwPreferences->expandAll();
    trwPreferences->setCurrentItem(trwPreferences->topLevelItem(0));
}

QWidget *TfrmPreferences::makePage(int Page, QStackedWidget *Stack)
{
    const TPrefsPageInfo &info = PrefsPageInfo(Page);
    auto *page = new QWidget(Stack);
    page->setObjectName(QStringLiteral("tsh") + QLatin1String(info.Name));
    // The caption is kept as the page's window title, from which Activate later takes the text of
    // the tree node.
    page->setWindowTitle(QLatin1String(info.Caption));
    auto *layout = new QVBoxLayout(page);
    // The page's layout has the grid of check boxes at position 0 and the form at position 1.
    // addRow and the make methods fetch them by these positions and cast without asking, so
    // nothing may be put before them while they still do.
    auto *checks = new QGridLayout;
    auto *form = new QFormLayout;
    layout->addLayout(checks);
    layout->addLayout(form);
    Stack->addWidget(page);
    // Unlike Pages, this map also knows the two gateway pages, which is why addRow looks here.
    m_pageWidgets.insert(Page, page);
    return page;
}

void TfrmPreferences::addRow(int Page, const QString &Caption, QWidget *Control, const char *LabelName)
{
    auto *form = static_cast<QFormLayout *>(m_pageWidgets.value(Page)->layout()->itemAt(1)->layout());
    // Without a caption the control takes the whole width of the row and gets no label.
    if (Caption.isEmpty()) {
        form->addRow(Control);
        return;
    }
    auto *label = new QLabel(Caption, m_pageWidgets.value(Page));
    // The label is named after its control by swapping the first three letters: cbxMSRLDN gets
    // lblMSRLDN. The control must therefore have its object name before it is added.
    label->setObjectName(LabelName ? QLatin1String(LabelName)
                                   : QStringLiteral("lbl") + Control->objectName().mid(3));
    label->setBuddy(Control);
    form->addRow(label, Control);
}

void TfrmPreferences::makePlainControls()
{
    // The check boxes placed so far on each page; hidden ones are not counted.
    QHash<int, int> checkCount;
    for (const TPrefsControl &c : PrefsControls()) {
        QWidget *page = m_pageWidgets.value(c.Page);
        const QString caption = QLatin1String(c.Caption);
        QWidget *control = nullptr;
        switch (c.Kind) {
        case TPrefsKind::Check:
            control = new QCheckBox(caption, page);
            break;
        case TPrefsKind::Edit:
        case TPrefsKind::Password: {
            auto *edit = new QLineEdit(page);
            if (c.Kind == TPrefsKind::Password) edit->setEchoMode(QLineEdit::Password);
            control = edit;
            break;
        }
        case TPrefsKind::Number: {
            auto *spin = new QSpinBox(page);
            // The spin box holds any value to this range, so a stored number outside it is shown
            // as the nearer limit.
            spin->setRange(c.Min, c.Max);
            control = spin;
            break;
        }
        case TPrefsKind::List: {
            auto *list = new QComboBox(page);
            list->addItems(c.Items);
            control = list;
            break;
        }
        case TPrefsKind::Time: {
            auto *time = new QTimeEdit(page);
            time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            control = time;
            break;
        }
        }
        control->setObjectName(QLatin1String(prefix(c.Kind)) + QLatin1String(c.Key));
        if (c.Hidden) {
            control->setVisible(false); // outside the layouts, so that it leaves no gap
        } else if (c.Kind == TPrefsKind::Check) {
            // Two check boxes to a row: the first three of a page get the cells (0, 0), (0, 1) and
            // (1, 0).
            const int n = checkCount[c.Page]++;
            static_cast<QGridLayout *>(page->layout()->itemAt(0)->layout())->addWidget(control, n / 2, n % 2);
        } else {
            addRow(c.Page, caption, control);
        }
        // Hidden controls are listed too, so their settings are loaded and taken over like the
        // others. The pointer leads into the table of controls, which must outlive the dialog.
        m_controls.emplace_back(&c, control);
    }
    // Found by the name made above, and used without a test: the table must keep a Number with
    // this key, and likewise the text box for the account limit below.
    auto *minutes = findChild<QSpinBox *>(QStringLiteral("spnMidnightMinutes"));
    minutes->setToolTip(QStringLiteral("It is used to correctly display working days"));
    // The test lets the digits 0 to 9 pass, so neither a sign nor a decimal separator is accepted
    // as a key.
    new TKeyFilter(
        findChild<QLineEdit *>(QStringLiteral("edtDefaultCAccountLimit")),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }, false);
}

void TfrmPreferences::makeSpecialControls()
{
    // General
    chkAutostart = new QCheckBox(QStringLiteral("Start the program when I log in"), Pages[ppGeneral]);
    chkAutostart->setObjectName(QStringLiteral("chkAutostart"));
    addRow(ppGeneral, QString(), chkAutostart);
    btnChooseEvents =
        NewKeltroButton(Pages[ppGeneral], "btnChooseEvents", QStringLiteral("Choose Events..."));
    btnChooseEvents->setFixedWidth(160);
    addRow(ppGeneral, QString(), btnChooseEvents);
    // Advanced: the sound file's "..." beside its box
    btnSound = NewKeltroButton(Pages[ppAdvanced], "btnSound", QStringLiteral("..."));
    btnSound->setFixedWidth(30);
    // The box already stands in the form as a plain control; it is taken out and set again in a
    // row shared with its button.
    auto *sound = findChild<QLineEdit *>(QStringLiteral("edtKitchenBarNewItemsSound"));
    auto *form = static_cast<QFormLayout *>(Pages[ppAdvanced]->layout()->itemAt(1)->layout());
    QLabel *soundLabel = Pages[ppAdvanced]->findChild<QLabel *>(QStringLiteral("lblKitchenBarNewItemsSound"));
    // takeRow removes the row but leaves the label and the box alive, whereas removeRow would
    // delete both.
    form->takeRow(sound);
    auto *soundRow = new QHBoxLayout;
    soundRow->addWidget(sound, 1);
    soundRow->addWidget(btnSound);
    form->addRow(soundLabel);
    form->addRow(soundRow);
    // Inventory
    cbxDefaultPriceLevel = new QComboBox(Pages[ppInventory]);
    cbxDefaultPriceLevel->setObjectName(QStringLiteral("cbxDefaultPriceLevel"));
    addRow(ppInventory, QStringLiteral("Default Price Level"), cbxDefaultPriceLevel);
    // Hardware
    for (const auto &[name, note] :
         {std::pair{"lblBillPrinterNote",
                    "Settings for bill printer, line display (pole) and cash drawer are "
                    "defined in menu Configuration – Bill Configuration."},
          std::pair{"lblNPrintersNote",
                    "Settings for kitchen and bar printers are defined in menu Configuration – Notification "
                    "Printers."}}) {
        // These notes contain a dash outside Latin-1, so they are read as UTF-8, unlike the other
        // captions.
        auto *label = new QLabel(QString::fromUtf8(note), Pages[ppHardware]);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        addRow(ppHardware, QString(), label);
    }
    // The logical device names found on this computer, through the device library when it is there.
    const auto deviceNames = [](const char *DeviceClass) {
        // The inner function runs at each drop-down and asks for the service then, so devices
        // registered after the dialog was built are still found. Without the service the list is
        // empty and a name can be typed.
        return [DeviceClass] {
            return Services::IsRegistered<TScanDeviceServices>()
                       ? Services::Get<TScanDeviceServices>().ListOposDeviceNames(QLatin1String(DeviceClass))
                       : QStringList();
        };
    };
    cbxBarcodeReaderLDN = new TRefilledCombo(Pages[ppBarcodeReader], deviceNames("Scanner"));
    cbxBarcodeReaderLDN->setObjectName(QStringLiteral("cbxBarcodeReaderLDN"));
    addRow(ppBarcodeReader, QStringLiteral("Logical Device Name (LDN)"), cbxBarcodeReaderLDN);
    cbxMSRLDN = new TRefilledCombo(Pages[ppMSR], deviceNames("MSR"));
    cbxMSRLDN->setObjectName(QStringLiteral("cbxMSRLDN"));
    addRow(ppMSR, QStringLiteral("Logical Device Name (LDN)"), cbxMSRLDN);
    // Caller ID
    const auto list = [this](int Page, const char *Name, const QString &Caption, const QStringList &Items) {
        // The page is looked up in the map because this helper also serves the NETePay sub-page,
        // which Pages does not hold.
        auto *combo = new QComboBox(m_pageWidgets.value(Page));
        combo->setObjectName(QLatin1String(Name));
        combo->addItems(Items);
        addRow(Page, Caption, combo);
        return combo;
    };
    // The serial devices of this computer; another device's path may be typed.
    cbxCallerIDComPort =
        list(ppCallerID, "cbxCallerIDComPort", QStringLiteral("COM port"), SerialDevicePaths());
    cbxCallerIDComPort->setEditable(true);
    // The modem must stay at position 0: loading, saving and CallerIDDeviceChange all go by the
    // position and not by the text.
    cbxCallerIDDevice = list(ppCallerID, "cbxCallerIDDevice", QStringLiteral("Device"),
                             {QStringLiteral("Modem"), QStringLiteral("Fixed-column serial caller ID unit")});
    cbxCallerIDInitCmd =
        list(ppCallerID, "cbxCallerIDInitCmd", QStringLiteral("Initialization Command"), InitCommands);
    cbxCallerIDInitCmd->setEditable(true);
    // Kept so that the label can be hidden together with its box when the device is no modem.
    lblCallerIDInitCmd = Pages[ppCallerID]->findChild<QLabel *>(QStringLiteral("lblCallerIDInitCmd"));
    cbxCallerIDComSpeed = list(ppCallerID, "cbxCallerIDComSpeed", QStringLiteral("Speed"), Speeds);
    // The NETePay sub-page
    cbxCCPadType = list(ppGatewayNETePay, "cbxCCPadType", QStringLiteral("Pad Type"), PadTypes);
    cbxCCSecureDevice =
        list(ppGatewayNETePay, "cbxCCSecureDevice", QStringLiteral("Secure Device"), SecureDevices);
}

void TfrmPreferences::makeFonts()
{
    QWidget *page = Pages[ppFonts];
    lstFonts = new QListWidget(page);
    lstFonts->setObjectName(QStringLiteral("lstFonts"));
    // Filled straight from the table, so the current row can serve as the index of its entry.
    for (const TFontEntry &entry : FontEntries)
        lstFonts->addItem(QLatin1String(entry.Caption));
    // The sample panel shows the font and fill colour of the selected entry, and the font and
    // colour dialogs start from what it shows.
    pnlTest = NewKeltroPanel(page, "pnlTest", "");
    pnlTest->SetCaption(QStringLiteral("Test"));
    pnlTest->setMinimumHeight(60);
    btnFont = NewKeltroButton(page, "btnFont", QStringLiteral("Font..."));
    btnFillColor = NewKeltroButton(page, "btnFillColor", QStringLiteral("Fill Color..."));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnFont);
    buttons->addWidget(btnFillColor);
    buttons->addStretch();
    addRow(ppFonts, QString(), lstFonts);
    addRow(ppFonts, QString(), pnlTest);
    static_cast<QFormLayout *>(page->layout()->itemAt(1)->layout())->addRow(buttons);
}

void TfrmPreferences::makeFtpGroup()
{
    auto *group = new QGroupBox(QStringLiteral("FTP Settings"), Pages[ppAdvanced]);
    group->setObjectName(QStringLiteral("grpFTPSettings"));
    auto *form = new QFormLayout(group);
    // The rows go into the group's own form, so addRow, which works on a page's form, cannot be
    // used; the naming of the labels follows the same rule.
    const auto row = [&](QWidget *Control, const char *Name, const char *Caption) {
        Control->setObjectName(QLatin1String(Name));
        auto *label = new QLabel(QLatin1String(Caption), group);
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(Name).mid(3));
        label->setBuddy(Control);
        form->addRow(label, Control);
    };
    cbxFTPServer = new QComboBox(group);
    // The position is the number handed to GetFTPServer, so the order of the two entries decides
    // whose fields are shown.
    cbxFTPServer->addItems({QStringLiteral("Main"), QStringLiteral("Secondary")});
    row(cbxFTPServer, "cbxFTPServer", "FTP Server");
    row(edtFTPSite = new QLineEdit(group), "edtFTPSite", "Server name");
    row(edtFTPPort = new QLineEdit(group), "edtFTPPort", "Port");
    row(edtFTPUserName = new QLineEdit(group), "edtFTPUserName", "User name");
    row(edtFTPUserPassword = new QLineEdit(group), "edtFTPUserPassword", "User password");
    edtFTPUserPassword->setEchoMode(QLineEdit::Password);
    row(edtFTPRemoteFolder = new QLineEdit(group), "edtFTPRemoteFolder", "Remote folder");
    row(edtFTPFileName = new QLineEdit(group), "edtFTPFileName", "File name template");
    chkFTPPassive = new QCheckBox(QStringLiteral("Passive"), group);
    chkFTPPassive->setObjectName(QStringLiteral("chkFTPPassive"));
    form->addRow(chkFTPPassive);
    cbxFTPReportType = new QComboBox(group);
    // The position, 0 to 2, is stored as the report type. ShowFTPServer tests against these three,
    // so a new type needs that limit raised.
    cbxFTPReportType->addItems(
        {QStringLiteral("Type A"), QStringLiteral("Type B"), QStringLiteral("Type C")});
    row(cbxFTPReportType, "cbxFTPReportType", "Report type");
    btnTestConnection = NewKeltroButton(group, "btnTestConnection", QStringLiteral("Test Connection"));
    btnTestConnection->setMinimumWidth(160);
    lblFTPStatus = new QLabel(group);
    lblFTPStatus->setObjectName(QStringLiteral("lblFTPStatus"));
    // Out of sight until a connection test has something to report.
    lblFTPStatus->setVisible(false);
    form->addRow(btnTestConnection, lblFTPStatus);
    // Placed above the check boxes, which moves the grid to position 1 and the form to position 2
    // of this page. From here on addRow would take the grid for the form, so no row may be added
    // to the Advanced page after this.
    static_cast<QVBoxLayout *>(Pages[ppAdvanced]->layout())->insertWidget(0, group);
}

void TfrmPreferences::makeTurnoverGrid()
{
    QWidget *page = Pages[ppLoyaltyPrograms];
    grdTurnover = new QTableWidget(0, 2, page);
    grdTurnover->setObjectName(QStringLiteral("grdTurnover"));
    grdTurnover->setHorizontalHeaderLabels({QStringLiteral("Turnover"), QStringLiteral("Discount %")});
    grdTurnover->horizontalHeader()->setStretchLastSection(true);
    btnAddTurnover = NewKeltroButton(page, "btnAddTurnover", QStringLiteral("Add"));
    btnDeleteTurnover = NewKeltroButton(page, "btnDeleteTurnover", QStringLiteral("Delete"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddTurnover);
    buttons->addWidget(btnDeleteTurnover);
    buttons->addStretch();
    addRow(ppLoyaltyPrograms, QString(), grdTurnover);
    static_cast<QFormLayout *>(page->layout()->itemAt(1)->layout())->addRow(buttons);
}

void TfrmPreferences::LoadValues()
{
    try {
        // This state comes from the autostart entry and not from Prefs. If it cannot be read, the
        // error is shown and the settings are loaded all the same.
        chkAutostart->setChecked(AutostartEnabled());
    } catch (const AppError &e) {
        ShowError(e);
    }
    const QHash<QString, TSettingRef> refs = settingRefs();
    for (const auto &[c, control] : m_controls) {
        const TSettingRef ref = settingRef(refs, c->Key);
        switch (c->Kind) {
        case TPrefsKind::Check:
            static_cast<QCheckBox *>(control)->setChecked(value<bool>(ref));
            break;
        case TPrefsKind::Number:
            static_cast<QSpinBox *>(control)->setValue(value<int>(ref));
            break;
        case TPrefsKind::Time:
            static_cast<QTimeEdit *>(control)->setTime(value<QTime>(ref));
            break;
        case TPrefsKind::List: {
            auto *list = static_cast<QComboBox *>(control);
            const int position = value<int>(ref);
            // A stored position outside the list shows no entry: with three entries, 0 to 2 are
            // selected and 3 gives -1.
            list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
            break;
        }
        case TPrefsKind::Edit:
        case TPrefsKind::Password: {
            QString text;
            // A text box can stand for a text, a whole number, a decimal number or an amount, and
            // the setting's type decides how it is written. RequireMinTotal, recognised by its
            // address, goes through FormatMoney, while other amounts go through moneyText.
            if (const auto *s = std::get_if<TKeyRef<QString>>(&ref))
                text = *s->Value;
            else if (const auto *i = std::get_if<TKeyRef<int>>(&ref))
                text = QString::number(*i->Value);
            else if (const auto *d = std::get_if<TKeyRef<double>>(&ref))
                text = NumberText(*d->Value);
            else if (const auto *m = std::get_if<TKeyRef<Money>>(&ref))
                text = &Prefs->RequireMinTotal == m->Value ? FormatMoney(*m->Value) : moneyText(*m->Value);
            static_cast<QLineEdit *>(control)->setText(text);
            break;
        }
        }
    }
    // Lists that show a stored text keep their first entry when the text is not one of theirs.
    const auto selectText = [](QComboBox *List, const QString &Text) {
        // The whole text must match, capitals included. When it does not, the current entry stays
        // selected.
        const int i = List->findText(Text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0) List->setCurrentIndex(i);
    };
    // First nothing is selected, then the stored device if it is listed. The edit text is set in
    // any case, so that a device not plugged in at the moment still shows its path and is not lost
    // on OK.
    cbxCallerIDComPort->setCurrentIndex(-1);
    selectText(cbxCallerIDComPort, Prefs->CallerIDComPort);
    cbxCallerIDComPort->setEditText(Prefs->CallerIDComPort);
    // The fallback is selected first: a stored speed missing from the list, such as 9601, leaves
    // 9600 standing.
    cbxCallerIDComSpeed->setCurrentText(QStringLiteral("9600"));
    selectText(cbxCallerIDComSpeed, QString::number(Prefs->CallerIDComSpeed));
    selectText(cbxCCPadType, Prefs->CCPadType);
    selectText(cbxCCSecureDevice, Prefs->CCSecureDevice);
    cbxCallerIDInitCmd->setEditText(Prefs->CallerIDInitCmd);
    cbxBarcodeReaderLDN->setEditText(Prefs->BarcodeReaderLDN);
    cbxMSRLDN->setEditText(Prefs->MSRLDN);
    cbxCallerIDDevice->setCurrentIndex(Prefs->CallerIDDevice == ModemDevice ? 0 : 1);
    // Called outright, because the combo box sends no signal when the index set is the one it
    // already had, as with the modem at position 0.
    CallerIDDeviceChange();
    FillPriceLevelCombo(cbxDefaultPriceLevel);
    // Selected by the level stored as the entry's data. A level that is no longer listed selects
    // nothing, which OK takes over as 0.
    cbxDefaultPriceLevel->setCurrentIndex(cbxDefaultPriceLevel->findData(Prefs->DefaultPriceLevel));
    // The setting is held to the two sub-pages there are: -1 shows the first and 5 the second.
    pgcCCGateways->setCurrentIndex(qBound(0, Prefs->CCGateway, 1));
    ShowFTPServer();

    const TTurnoverDiscount &turnover = Prefs->TurnoverDiscount;
    // One row more than there are pairs, so that a new pair can be typed at once: two pairs give
    // three rows. The spare row has no cell items, and OK passes over it while it is empty.
    grdTurnover->setRowCount(turnover.PairCount() + 1);
    for (int row = 0; row < turnover.PairCount(); ++row) {
        grdTurnover->setItem(row, 0, new QTableWidgetItem(moneyText(turnover.GetThreshold(row))));
        grdTurnover->setItem(row, 1, new QTableWidgetItem(NumberText(turnover.GetPercent(row))));
    }
}

void TfrmPreferences::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Activate();
}

void TfrmPreferences::Activate()
{
    lstFonts->setCurrentRow(0);
    // Called as well as selecting the row, since no signal comes when row 0 was already the
    // current one.
    lstFontsChange();
    // The nodes take the captions of their pages, which the language files translate.
    int page = 0;
    // The iterator visits a node, then its children, then the next node. This matches the page
    // numbers as long as the sub-pages directly follow their parent in the page table.
    for (QTreeWidgetItemIterator it(trwPreferences); *it; ++it)
        (*it)->setText(0, Pages[page++]->windowTitle());
    trwPreferences->setFocus();
    btnHelp->setVisible(Prefs->ShowHelpButtons);
}

void TfrmPreferences::ShowPage(int Page)
{
    // Pages from ppGatewayXml on are not in the main stack. For them the credit card page is shown
    // and the inner stack turned: ppGatewayXml itself gives position 0, the number after it
    // position 1.
    if (Page < ppGatewayXml) {
        ctlPreferences->setCurrentIndex(Page);
        return;
    }
    ctlPreferences->setCurrentIndex(ppCreditCards);
    pgcCCGateways->setCurrentIndex(Page - ppGatewayXml);
}

void TfrmPreferences::CallerIDDeviceChange()
{
    const bool modem = cbxCallerIDDevice->currentIndex() == 0;
    cbxCallerIDInitCmd->setVisible(modem);
    lblCallerIDInitCmd->setVisible(modem);
}

void TfrmPreferences::lstFontsChange()
{
    const int row = lstFonts->currentRow();
    // No row is selected, and -1 must not be used as an index into the table.
    if (row < 0) return;
    const TFontEntry &entry = FontEntries[row];
    if (const TFont &font = (*Prefs).*entry.Font) pnlTest->setFont(font->Font);
    if (entry.FillColor) pnlTest->SetColor(ColorFromValue((*Prefs).*entry.FillColor));
}

void TfrmPreferences::btnFontClick()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, pnlTest->font(), this);
    if (!ok) return;
    pnlTest->setFont(font);
    TFont &stored = (*Prefs).*FontEntries[lstFonts->currentRow()].Font;
    // The setting may still be empty, so it gets a stored font to write into. In one that exists,
    // just the Font member is replaced.
    if (!stored) stored = TStoredFont{};
    stored->Font = font;
}

void TfrmPreferences::btnFillColorClick()
{
    const QColor colour = QColorDialog::getColor(pnlTest->Color(), this);
    // A cancelled colour dialog gives an invalid colour; neither the sample nor the setting is
    // touched then.
    if (!colour.isValid()) return;
    pnlTest->SetColor(colour);
    // An entry without a fill colour has a null member pointer, so the colour changes the sample
    // panel and nothing is stored.
    if (qint32 TPrefs::*fill = FontEntries[lstFonts->currentRow()].FillColor)
        (*Prefs).*fill = colourNumber(colour);
}

void TfrmPreferences::ShowFTPServer()
{
    const TFTPServer &s = Prefs->GetFTPServer(m_ftpServer);
    cbxFTPServer->setCurrentIndex(m_ftpServer);
    edtFTPSite->setText(s.FTPSite);
    edtFTPPort->setText(s.FTPPort);
    edtFTPUserName->setText(s.FTPUserName);
    edtFTPUserPassword->setText(s.FTPUserPassword);
    edtFTPRemoteFolder->setText(s.FTPRemoteFolder);
    edtFTPFileName->setText(s.FTPFileName);
    chkFTPPassive->setChecked(s.FTPPassive);
    // A report type other than 0, 1 or 2 is shown as no selection.
    cbxFTPReportType->setCurrentIndex(s.FTPReportType >= 0 && s.FTPReportType < 3 ? s.FTPReportType : -1);
}

void TfrmPreferences::TakeOverFTPServer()
{
    // Writes into the server whose fields are on display, which is m_ftpServer and not the combo
    // box's current entry; while the user is switching, the two differ.
    TFTPServer &s = Prefs->GetFTPServer(m_ftpServer);
    s.FTPSite = edtFTPSite->text().trimmed();
    s.FTPPort = edtFTPPort->text().trimmed();
    s.FTPUserName = edtFTPUserName->text().trimmed();
    s.FTPUserPassword = edtFTPUserPassword->text().trimmed();
    // The folder and the file name are taken exactly as typed, while blanks around the site, port,
    // user name and password are cut off.
    s.FTPRemoteFolder = edtFTPRemoteFolder->text();
    s.FTPFileName = edtFTPFileName->text();
    s.FTPPassive = chkFTPPassive->isChecked();
    s.FTPReportType = cbxFTPReportType->currentIndex();
}

void TfrmPreferences::cbxFTPServerChange()
{
    const int chosen = cbxFTPServer->currentIndex();
    // activated also comes when the entry already shown is picked again; there is nothing to
    // switch then.
    if (chosen < 0 || chosen == m_ftpServer) return;
    // The fields still belong to the old server, so they are stored before m_ftpServer changes.
    // The other way round they would overwrite the server just chosen.
    TakeOverFTPServer();
    m_ftpServer = chosen;
    ShowFTPServer();
}

void TfrmPreferences::btnTestConnectionClick()
{
    // The test uses what is typed at the moment, so the fields are taken over before the server is
    // read.
    TakeOverFTPServer();
    const TFTPServer &s = Prefs->GetFTPServer(m_ftpServer);
    // A port that is no number ends the test here, before the status line appears and the wait
    // cursor is set.
    const int port = StrToInt(s.FTPPort);
    lblFTPStatus->setVisible(true);
    lblFTPStatus->setText(TranslateText(12404, QStringLiteral("Connecting to %1...")).arg(s.FTPSite));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TCompanionResult result = TestFtpLogin(
        s.FTPSite, port, s.FTPPassive, s.FTPUserName, s.FTPUserPassword, [this](const QString &Text) {
            lblFTPStatus->setText(Text);
            // Lets the status text be painted while the test still runs. User input is held back,
            // so a second click cannot start another test inside this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // The normal cursor has to be back before one of the message boxes below waits for the user.
    QApplication::restoreOverrideCursor();
    if (result.Ok)
        ShowMessage(TranslateText(12405, QStringLiteral("Connection was successfully established")));
    else if (result.Error.isEmpty())
        ShowError(AppError(TranslateText(12406, QStringLiteral("Connection was not established")), 12406));
    else
        ShowError(AppError(TranslateText(12407, QStringLiteral("Connection error: ")) + result.Error, 12407));
}

void TfrmPreferences::btnChooseEventsClick()
{
    Prefs->WorkerLogggingEvents = ChooseWorkerLogEvents(Prefs->WorkerLogggingEvents);
}

void TfrmPreferences::btnSoundClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgSound"));
    dialog.setNameFilter(QStringLiteral("WAV Files (*.wav)"));
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    dialog.setDirectory(QStringLiteral("/usr/share/sounds"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The choice goes into the text box alone; like anything typed there, it reaches the setting
    // on OK.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        findChild<QLineEdit *>(QStringLiteral("edtKitchenBarNewItemsSound"))
            ->setText(dialog.selectedFiles().first());
}

void TfrmPreferences::btnAddTurnoverClick()
{
    // The new row comes below the current one. Without a current row, -1 + 1 puts it at the top.
    grdTurnover->insertRow(grdTurnover->currentRow() + 1);
}

void TfrmPreferences::btnDeleteTurnoverClick()
{
    // Without a current row the first one is meant.
    const int row = qMax(grdTurnover->currentRow(), 0);
    if (grdTurnover->rowCount() >= 2) {
        grdTurnover->removeRow(row);
        return;
    }
    // The last remaining row is emptied and not removed, so that there is still a row to type in.
    // Cells never filled have no item and are passed over.
    for (int column = 0; column < 2; ++column)
        if (QTableWidgetItem *cell = grdTurnover->item(row, column)) cell->setText(QString());
}

void TfrmPreferences::btnOKClick()
{
    // Every field is read first, its page shown and the field focused when it cannot be.
    std::vector<std::function<void()>> takeOver;
    // Runs a conversion that may fail. On failure it brings the user to the field, with its text
    // selected for retyping, and throws the error on, which ends btnOKClick with the dialog still
    // open.
    const auto read = [this](int Page, QWidget *Field, const auto &Convert) {
        try {
            return Convert();
        } catch (const AppError &) {
            ShowPage(Page);
            Field->setFocus();
            if (auto *edit = qobject_cast<QLineEdit *>(Field)) edit->selectAll();
            throw;
        }
    };
    const QHash<QString, TSettingRef> refs = settingRefs();
    for (const auto &[c, control] : m_controls) {
        const TSettingRef ref = settingRef(refs, c->Key);
        switch (c->Kind) {
        case TPrefsKind::Check:
            // Check boxes, spin boxes, lists and times cannot fail to convert, so their value is
            // fetched when the assignment runs. The captured reference is a copy that still leads
            // to the setting itself.
            takeOver.push_back(
                [ref, box = static_cast<QCheckBox *>(control)] { value<bool>(ref) = box->isChecked(); });
            break;
        case TPrefsKind::Number:
            takeOver.push_back(
                [ref, spin = static_cast<QSpinBox *>(control)] { value<int>(ref) = spin->value(); });
            break;
        case TPrefsKind::List:
            takeOver.push_back(
                [ref, list = static_cast<QComboBox *>(control)] { value<int>(ref) = list->currentIndex(); });
            break;
        case TPrefsKind::Time:
            takeOver.push_back(
                [ref, time = static_cast<QTimeEdit *>(control)] { value<QTime>(ref) = time->time(); });
            break;
        case TPrefsKind::Edit:
        case TPrefsKind::Password: {
            const QString text = static_cast<QLineEdit *>(control)->text();
            if (const auto *s = std::get_if<TKeyRef<QString>>(&ref)) {
                takeOver.push_back([v = s->Value, text] { *v = text; });
            } else if (const auto *i = std::get_if<TKeyRef<int>>(&ref)) {
                // Converted now and stored later: a text such as "12a" in a whole-number field
                // stops here, before anything was taken over.
                const int number = read(c->Page, control, [&] { return StrToInt(text); });
                takeOver.push_back([v = i->Value, number] { *v = number; });
            } else if (const auto *d = std::get_if<TKeyRef<double>>(&ref)) {
                const double number = read(c->Page, control, [&] { return StrToFloat(text); });
                takeOver.push_back([v = d->Value, number] { *v = number; });
            } else if (const auto *m = std::get_if<TKeyRef<Money>>(&ref)) {
                // An amount is read as a decimal number first and then made into Money.
                const Money amount =
                    read(c->Page, control, [&] { return Money::fromDouble(ParseFloatText(text)); });
                takeOver.push_back([v = m->Value, amount] { *v = amount; });
            }
            break;
        }
        }
    }
    // The pairs are gathered in a table of their own, which replaces the stored one at the end; a
    // bad row therefore leaves the old discounts in place.
    TTurnoverDiscount turnover;
    for (int row = 0; row < grdTurnover->rowCount(); ++row) {
        const auto cell = [this, row](int Column) {
            // A cell that was never filled has no item and counts as empty.
            const QTableWidgetItem *item = grdTurnover->item(row, Column);
            return item ? item->text() : QString();
        };
        // A row counts only with both cells filled, so the spare row is skipped, and so is a
        // turnover without its discount.
        if (cell(0).isEmpty() || cell(1).isEmpty()) continue;
        read(ppLoyaltyPrograms, grdTurnover, [&] {
            try {
                turnover.AddPairText(cell(0), cell(1));
            } catch (const AppError &) {
                // Marks the row that was refused, as focusing the grid alone would not show which
                // one it is.
                grdTurnover->setCurrentCell(row, 1);
                throw;
            }
        });
    }

    // Everything could be read: the autostart entry, then the settings.
    try {
        SetAutostart(chkAutostart->isChecked());
    } catch (const AppError &e) {
        ShowError(e); // the settings are taken over all the same
    }
    for (const auto &apply : takeOver)
        apply();
    Prefs->CallerIDComPort = cbxCallerIDComPort->currentText().trimmed();
    // The entries are plain numbers, so the chosen text converts directly.
    Prefs->CallerIDComSpeed = cbxCallerIDComSpeed->currentText().toInt();
    Prefs->CallerIDDevice = cbxCallerIDDevice->currentIndex() == 0 ? ModemDevice : SerialUnitDevice;
    Prefs->CallerIDInitCmd = cbxCallerIDInitCmd->currentText();
    Prefs->CCPadType = cbxCCPadType->currentText();
    Prefs->CCSecureDevice = cbxCCSecureDevice->currentText();
    Prefs->BarcodeReaderLDN = cbxBarcodeReaderLDN->currentText();
    Prefs->MSRLDN = cbxMSRLDN->currentText();
    // A price level no longer listed gives the regular price, the one level always offered.
    Prefs->DefaultPriceLevel =
        cbxDefaultPriceLevel->currentIndex() < 0 ? 0 : cbxDefaultPriceLevel->currentData().toInt();
    // Covers the server on display; the other one was taken over when the user switched away from
    // it.
    TakeOverFTPServer();
    Prefs->TurnoverDiscount = turnover;
    // Devices in use are told their new names straight away. This comes after both names were
    // stored in Prefs, from which they are read.
    if (Services::IsRegistered<TScanDeviceServices>()) {
        TScanDeviceServices &devices = Services::Get<TScanDeviceServices>();
        devices.BarcodeScanner().SetLDN(Prefs->BarcodeReaderLDN);
        devices.CardReader().SetLDN(Prefs->MSRLDN);
    }
    // Reached when no conversion failed, so the dialog closes as accepted with its settings taken
    // over.
    accept();
}

bool ShowPreferences()
{
    auto *form = new TfrmPreferences(QApplication::activeWindow());
    const bool ok = ShowPlacedForm(form, true, false);
    // The placement is read from the form after the dialog has ended and is saved after Cancel
    // too, so the form must still exist at this point.
    SaveFormPlacement(form, true);
    if (ok) ReshowDockedForm();
    return ok;
}
