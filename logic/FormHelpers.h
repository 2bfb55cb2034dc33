#pragma once
#include <QPointer>
#include <QString>
#include <functional>

class QAction;

class Dataset;
class QComboBox;
class QWidget;

// Pages are shown inside the main window's client panel, one at a time: each is created once, re-parented
// into that panel and brought to the front. The same routines write the status bar and open the order screen.

// False: this system has no quotes, so quote commands and rights stay hidden.
bool QuotesAvailable();

// The page docked now; null before the first docking.
extern QPointer<QWidget> DockedForm;

// Hides the page docked now and shows Form filling the client panel, with its title (the text numbered by
// its "Tag" property, its window title by default) in the header; the form is translated and themed each
// time. Docking the page already docked hides and shows it again, so that its show handler reloads. Null
// does nothing.
void DockFormInMain(QWidget *Form);
// Hides and shows the docked page again, so that it reloads its data.
void ReshowDockedForm();

// Makes a page as a child of Parent.
using TFormFactory = std::function<QWidget *(QWidget *Parent)>;
// Creates the page into Form when Form is null, parented into the client panel and hidden.
QWidget *CreateDockedForm(const TFormFactory &Create, QPointer<QWidget> &Form);
// CreateDockedForm, then DockFormInMain.
QWidget *ShowDockedForm(const TFormFactory &Create, QPointer<QWidget> &Form);
template <class TForm> TForm *ShowDockedForm(QPointer<QWidget> &Form)
{
    return static_cast<TForm *>(ShowDockedForm([](QWidget *Parent) { return new TForm(Parent); }, Form));
}

// The order screen, reached through its service; without one these do nothing.
// Sets the kind of new orders, the caption "Order" and docks the screen.
void DockOrderForm(int Kind);
// Docks the order screen; for Kind 1 with AwaysNewOrder on or a client given, starts a new order for that
// client and loads it. Otherwise the screen shows the open order of its table.
void ShowNewOrder(int Kind, int ClientId);
// Docks the order screen on that order and table; its show handler loads the order.
void OpenOrderInForm(int OrderId, int Kind, int TableId);

// Combo kinds of FillComboFromDataSet: the text is column `name` (`code` for tables), the item data the key.
enum TComboKind
{
    ckCountries = 1, // countryid
    ckStates = 2,    // stateid, after "- None -" with key 0
    ckTables = 3,    // tableid, text from `code`
    ckPayMethods = 4 // payoptionid
};
// Fills the combo from every row of the open dataset, from its first row on; other kinds get key 0.
void FillComboFromDataSet(int Kind, QComboBox *Combo, Dataset &DataSet);
// "Regular Price" (key 0), then the price levels by their key; the first item selected.
void FillPriceLevelCombo(QComboBox *Combo);

// The main window's command of that name (objectName); none without a main window.
QAction *MainWindowAction(const char *Name);

// Panel 0 of the status bar.
void SetStatusText(const QString &Text);
// Panel 0 of the status bar with a message of Page about its last command; docking a page clears it.
void SetPageStatusText(QWidget *Page, const QString &Text);
// Panel 1 of the status bar: the worker's login, then ", sales: " and ", stock: " with the location names
// that are not empty.
void ShowWorkstationStatus(const QString &SalesLocationName, const QString &StockLocationName);

// A path that starts with "\\", this computer's name (any letter case) and "\" loses that prefix; any other
// path is returned unchanged.
QString StripLocalComputerPrefix(const QString &Path);
// The name of the sales location; empty when there is none with that key.
QString SalesLocationName(int SalesLocId);
// Reopens the data module's scratch query qryBatch on the item with that key (the purchase-order screen reads
// the item from it).
void OpenItemById(int ItemId);
