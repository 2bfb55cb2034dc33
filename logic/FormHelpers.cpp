/*
 * Moves pages in and out of the main window's client panel and supplies the status bar, combo and
 * lookup routines around them. Page openings end in DockFormInMain, which hides the docked page,
 * records the new one in DockedForm and shows it; pages load their data when shown, so whatever
 * the load depends on has to be set before docking. The main window and the order screen are
 * looked up as services on each call, and a routine that finds none skips its work. Database
 * routines raise an AppError when there is no data module.
 */
#include "logic/FormHelpers.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/services/MainFrame.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLayout>
#include <QPointer>

// The pointer turns null by itself when the page is destroyed, so testing it for null also covers
// a deleted page.
QPointer<QWidget> DockedForm;

namespace {

// The page whose own message panel 0 of the status bar shows; none for a message of the whole program.
QPointer<QWidget> StatusPage;

TMainFrame *mainFrame()
{
    return Services::Slot<TMainFrame>();
}

TOrderScreen *orderScreen()
{
    return Services::Slot<TOrderScreen>();
}

// The main window's header: the page's title in the current language.
void showHeaderCaption(QWidget *Form)
{
    if (TMainFrame *frame = mainFrame())
        frame->SetHeaderCaption(TranslateText(Form->property("Tag").toInt(), Form->windowTitle()));
}

TfrmDM &dataModule()
{
    if (!frmDM) throw AppError(QStringLiteral("The data module does not exist."));
    return *frmDM;
}

} // namespace

bool QuotesAvailable()
{
    return false;
}

void DockFormInMain(QWidget *Form)
{
    TMainFrame *frame = mainFrame();
    if (!Form || !frame) return;
    // What a page said of its last command no longer holds once a page is docked.
    if (StatusPage) SetStatusText(QString());
    if (DockedForm) DockedForm->hide();
    // Set before the page is shown: a title that changes while the page loads reaches the header
    // only if the page already counts as docked.
    DockedForm = Form;
    MarkDockedForm(Form);
    showHeaderCaption(Form);
    // A page whose caption comes from what it loads (a purchase document's kind) sets its title once loaded,
    // when it is shown or later: the header follows the title while the page is the one docked.
    if (!Form->property("headerFollowsTitle").toBool()) {
        // The property marks the connection as made; without it each docking would add one more
        // handler to the same page.
        Form->setProperty("headerFollowsTitle", true);
        QObject::connect(Form, &QWidget::windowTitleChanged, Form, [Form] {
            if (DockedForm == Form) showHeaderCaption(Form);
        });
    }
    QWidget *panel = frame->ClientPanel();
    if (Form->parentWidget() != panel) Form->setParent(panel);
    // A page docked before is in the layout already and must not be added twice.
    if (QLayout *layout = panel->layout(); layout && layout->indexOf(Form) < 0) layout->addWidget(Form);
    Form->move(0, 0);
    // Needed after setParent too, which leaves a widget hidden.
    Form->show();
    TranslateForm(Form);
    ApplyThemeToForm(Form);
}

// Unlike docking the page again, this leaves the status message, translation and theme alone.
void ReshowDockedForm()
{
    if (!DockedForm) return;
    DockedForm->hide();
    DockedForm->show();
}

QWidget *CreateDockedForm(const TFormFactory &Create, QPointer<QWidget> &Form)
{
    TMainFrame *frame = mainFrame();
    // Form belongs to the caller and turns null when its page is destroyed, so the next call makes
    // a new one. Without a main window it stays null, which DockFormInMain ignores.
    if (!Form && frame) {
        Form = Create(frame->ClientPanel());
        MarkDockedForm(Form);
        Form->hide();
    }
    return Form;
}

QWidget *ShowDockedForm(const TFormFactory &Create, QPointer<QWidget> &Form)
{
    DockFormInMain(CreateDockedForm(Create, Form));
    return Form;
}

void DockOrderForm(int Kind)
{
    TOrderScreen *screen = orderScreen();
    if (!screen) return;
    // Kind and title come before docking, which shows the screen and copies its title to the
    // header.
    screen->SetOrderKind(Kind);
    screen->Widget()->setWindowTitle(TranslateText(64, QStringLiteral("Order")));
    DockFormInMain(screen->Widget());
}

void ShowNewOrder(int Kind, int ClientId)
{
    TOrderScreen *screen = orderScreen();
    if (!screen) return;
    DockOrderForm(Kind);
    // A client is enough by itself: Kind 1 with client 7 starts an order even with AwaysNewOrder
    // off, while Kind 2 with client 7 only docks the screen.
    if (Kind == 1 && ((Prefs && Prefs->AwaysNewOrder) || ClientId != 0)) {
        screen->NewOrder(ClientId);
        screen->GetOrder();
    }
}

void OpenOrderInForm(int OrderId, int Kind, int TableId)
{
    TOrderScreen *screen = orderScreen();
    if (!screen) return;
    // Both keys are set first, because docking shows the screen and showing it loads the order.
    screen->SetCurrentOrderId(OrderId);
    screen->SetCurrentTableId(TableId);
    DockOrderForm(Kind);
}

void FillComboFromDataSet(int Kind, QComboBox *Combo, Dataset &DataSet)
{
    static const struct
    {
        int Kind;
        const char *Key;
    } keys[] = {{ckCountries, "countryid"}, {ckStates, "stateid"}, {ckTables, "tableid"},
                {ckPayMethods, "payoptionid"}};
    // Stays empty for a kind not in the table; the key column is then not read and the items carry
    // 0.
    QString key;
    for (const auto &k : keys)
        if (k.Kind == Kind) key = QLatin1String(k.Key);
    const QString text = Kind == ckTables ? QStringLiteral("code") : QStringLiteral("name");

    // The dataset may have been read already, so it is rewound; afterwards it stands at its end.
    DataSet.First();
    Combo->clear();
    if (Kind == ckStates) Combo->addItem(QStringLiteral("- None -"), 0);
    for (; !DataSet.Eof(); DataSet.Next())
        Combo->addItem(DataSet.FieldByName(text).AsString(),
                       key.isEmpty() ? 0 : DataSet.FieldByName(key).AsInteger());
}

void FillPriceLevelCombo(QComboBox *Combo)
{
    Combo->clear();
    Combo->addItem(QStringLiteral("Regular Price"), 0);
    // Without a data module this raises an AppError, with "Regular Price" already in the combo.
    Dataset levels(dataModule().co);
    levels.SetSQL(QStringLiteral("select * from PriceLevel order by pricelevelid"));
    levels.Open();
    for (; !levels.Eof(); levels.Next())
        Combo->addItem(levels.FieldByName(QStringLiteral("name")).AsString(),
                       levels.FieldByName(QStringLiteral("pricelevelid")).AsInteger());
    Combo->setCurrentIndex(0);
}

void SetStatusText(const QString &Text)
{
    // The message now belongs to no page, so docking another page leaves it standing.
    StatusPage = nullptr;
    if (TMainFrame *frame = mainFrame()) frame->SetStatusPanel(0, Text);
}

void SetPageStatusText(QWidget *Page, const QString &Text)
{
    SetStatusText(Text);
    // Has to follow SetStatusText, which clears the owner.
    StatusPage = Page;
}

// With the login "w1", the sales location "Bar" and no stock location the panel reads "w1, sales:
// Bar".
void ShowWorkstationStatus(const QString &SalesLocationName, const QString &StockLocationName)
{
    QString text = WorkerLogin;
    if (!SalesLocationName.isEmpty()) text += QStringLiteral(", sales: ") + SalesLocationName;
    if (!StockLocationName.isEmpty()) text += QStringLiteral(", stock: ") + StockLocationName;
    if (TMainFrame *frame = mainFrame()) frame->SetStatusPanel(1, text);
}

QString StripLocalComputerPrefix(const QString &Path)
{
    // The closing backslash is part of the prefix, so a longer computer name does not match: on
    // PC1, "\\pc1\data\a.txt" becomes "data\a.txt", but "\\PC10\data\a.txt" stays whole.
    const QString prefix = QStringLiteral("\\\\") + GetLocalComputerName() + QLatin1Char('\\');
    return Path.startsWith(prefix, Qt::CaseInsensitive) ? Path.mid(prefix.size()) : Path;
}

QString SalesLocationName(int SalesLocId)
{
    return dataModule()
        .co.SelectValue(QStringLiteral("select name from salesloc where saleslocid = ?"), {SalesLocId})
        .toString();
}

void OpenItemById(int ItemId)
{
    // The query is shared: reopening it drops the rows an earlier user left open, so callers must
    // read the item before anything else uses it. An unknown key leaves it open without rows.
    Dataset &qryBatch = *dataModule().qryBatch;
    qryBatch.Close();
    qryBatch.SetSQL(QStringLiteral("select * from Item where itemid=:itemid"));
    qryBatch.ParamByName(QStringLiteral("itemid")).SetAsInteger(ItemId);
    qryBatch.Open();
}

QAction *MainWindowAction(const char *Name)
{
    // The main window's actions live as long as it does: each is searched for among its many children once.
    static QHash<QByteArray, QPointer<QAction>> found;
    const QLatin1String name(Name);
    // The lookup wraps Name without copying it; the insert below makes a real copy, since the
    // stored key must outlive the caller's text.
    auto it = found.constFind(QByteArray::fromRawData(Name, qstrlen(Name)));
    // An entry whose action was destroyed or renamed is passed over, and the search below replaces
    // it.
    if (it != found.constEnd() && *it && (*it)->objectName() == name) return *it;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *a = w->findChild<QAction *>(name)) {
            found.insert(QByteArray(Name), a);
            return a;
        }
    // A miss is not stored, so an action created later is still found.
    return nullptr;
}
