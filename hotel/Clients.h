#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QAction;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroPanel;
class TRVComboBox;

// "Clients": the client register over frmDM.qryClients and the client picker of the program. The mode
// (set by OpenClients) says what the choose button does: start a new order for the client (0), or make it the
// client of the order (1), the reservation (2) or the stay (3) ClientsTargetId, or the payer of the stay's
// current room (4). Showing the page applies the worker's rights and the settings, shows the list as it
// stands (reloaded only when ClientsChanged), places it on ClientsClientId and takes scans and card swipes as
// search texts while it shows. The tabs "Account", "Orders", "Files" and "Loyalty Points" show the current
// client's ledger, orders, documents and points; from the account the client deposits, a deposit is removed
// and a movement is linked to a stay or (a deposit) to the account order it pays. Errors are shown on the
// page, which stays as it was.
class TfrmClients : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmClients(QWidget *parent = nullptr);
    ~TfrmClients() override;

    quint8 ClientsMode = 0;
    int ClientsTargetId = 0;
    int ClientsClientId = 0;
    QString ClientsFindText;

    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear;
    TKeltroButton *btnChoose, *btnNew, *btnEdit, *btnSave, *btnDelete;
    QAction *actChoose, *actNew, *actEdit, *actSave, *actDelete;
    TKeltroDBGrid *grdClients;
    QTabWidget *pgcClient;
    QWidget *tsGeneral, *tsAdditional, *tsCustom;
    QLineEdit *edtName;
    QList<QLineEdit *> edtCFields;
    QList<QLabel *> lblCFields;
    QLineEdit *edtAccountLimit, *edtAuthorizedAmount;
    QLabel *lblAccountLimit, *lblAuthorizedAmount;

    QWidget *tsAccount, *tsOrders, *tsFiles, *tsLoyaltyPoints;
    // Details of frmDM.qryClients, following its current client.
    Dataset *qryClientAccount, *qryOrders, *qryFiles, *qryLoyaltyPoints, *qryTotalLoyaltyPoints;
    TKeltroDBGrid *grdClientAccount, *grdOrders, *grdFiles, *grdLoyaltyPoints;
    QLineEdit *edtAccountBalance;
    QLabel *lblTotalPoints;
    TKeltroButton *btnDeposit, *btnDeleteDeposit, *btnShowStay, *btnChooseStay, *btnChooseOrder,
        *btnShowOrder;
    TKeltroButton *btnShowOrder2;
    TKeltroButton *btnScanFile, *btnAddFile, *btnDeleteFile, *btnViewFile, *btnSaveFile;
    TKeltroButton *btnImport, *btnExport, *btnPrintForm, *btnStatement;

    // "Find Now" (and Enter in the box): the trimmed text (track 2 of a typed swipe with UseMSR) is searched;
    // an empty text changes nothing.
    void FindNow();
    // "Clear": every client again.
    void ClearSearch();
    // The list queried again for ClientsFindText, sorted by the grid's sort field.
    void Requery();
    // The rights table, applied on show and on every tab change.
    void ApplyRights();
    // The choose button: what the mode writes, then the window of the choice.
    void Choose();

    // "Deposit into Account": the payment window takes the deposit; the balance and the ledger are read
    // again.
    void DepositIntoAccount();
    // "Delete Deposit": a deposit row only, after question 901.
    void DeleteDepositRow();
    // "Choose Stay" (false) or "Choose Order" (true, deposits only) on a movement linked to neither; another
    // workstation's link made meanwhile is kept and told.
    void LinkAccountRow(bool ToOrder);
    // "Add File" of that file, "Scan File" (one page as JPEG "file"."jpg"), "View File", "Save File" to Path.
    void AddFile(const QString &Path);
    void ScanFile();
    void ViewFile();
    void SaveFile(const QString &Path);
    // "Import..." through the data import window; "Export..." of every client to FileName; "Print Form...".
    void ImportClients();
    void ExportToFile(const QString &FileName);
    void PrintForm();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A tab of two columns of labelled fields.
    QWidget *NewTab(const char *Name, QFormLayout *&Left, QFormLayout *&Right);
    QLineEdit *AddEdit(QFormLayout *Form, const char *Name, const char *Field, const char *Caption,
                       QLabel **Label = nullptr);
    QComboBox *AddLookup(QFormLayout *Form, const char *Name, const char *Field, const char *Caption);
    QWidget *NewGeneralTab();
    QWidget *NewAdditionalTab();
    QWidget *NewCustomTab();
    void ShowSettingsFields();
    void FillLookups();
    // A scanned label or a swiped track 2, trimmed, as the search.
    void SearchFor(const QString &Text);
    void PushDeviceHandlers();
    void PopDeviceHandlers();
    void UpdateChooseCommand();
    // The account, orders, files and loyalty tabs and the page commands of ClientsTabs.cpp.
    void NewClientDetails();
    QList<Dataset *> ClientDetails() const;
    void OpenClientDetails();
    QWidget *NewAccountTab();
    QWidget *NewOrdersTab();
    QWidget *NewFilesTab();
    QWidget *NewLoyaltyTab();
    TKeltroPanel *NewClientCommands();
    // Commands whose window or service this program lacks stay disabled.
    void EnableServiceCommands();
    void RefreshAccount();
    void AddFileRow(const QString &Name, const QString &Ext, const QByteArray &Body);

    std::unique_ptr<DatasetModelAccess> m_access, m_accountAccess, m_ordersAccess, m_filesAccess,
        m_loyaltyAccess;
    QList<QWidget *> m_detailFields;
    QList<FieldLink *> m_lookupLinks;
    QComboBox *m_countries, *m_states, *m_clientTypes, *m_clientActs;
    bool m_scannerPushed = false, m_readerPushed = false;
};
