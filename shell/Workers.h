#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class DatasetModelAccess;
class FieldLink;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TKeltroButton;
class TKeltroDBGrid;
struct TMSRData;

// The workers page "Workers": the people who log in, kept in the data module's qryWorkers, with their login,
// password, flags, role, badge and card. While the page shows, the barcode scanner and the card reader enrol
// the current worker's badge or card when the settings use them for the login. The grid's layout is kept in
// settings section "Workers".
//
// The password box never shows what is stored: a typed password is stored as a salted hash when the row is
// posted, an untouched box keeps the old one. An administrator's login, password, flags and role are changed
// only by an administrator.
class TfrmWorkers : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWorkers(QWidget *parent = nullptr);
    ~TfrmWorkers() override;

    TKeltroDBGrid *grdWorkers;
    QLineEdit *edtName, *edtSurname, *edtPhone, *edtStreet, *edtStreet1, *edtZIP, *edtCity, *edtLogin,
        *edtPsw, *edtEmail, *edtCompany, *edtBarcode, *edtTipsRate;
    QComboBox *cbxStates, *cbxCountries, *cbxSecRole;
    QPlainTextEdit *mmoNote;
    QCheckBox *chkIsAdmin, *chkIsWaitress, *chkIsHostess, *chkIsCashier, *chkIsInventoryCleck,
        *chkIsPurchasingManager;
    QLabel *lblSecurityRole;
    TKeltroButton *btnAdd, *btnSave, *btnEdit, *btnDelete, *btnImport;
    QAction *actAdd, *actSave, *actEdit, *actDelete, *actImport;

    // A badge scanned or a card swiped while the page shows: stored in the current worker at once, unless
    // another worker has it.
    void ScanData(const QString &Label);
    void CardData(const TMSRData &Card);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateCommands();
    // Refuses 601 for the last worker and 602 for the last administrator; the shifts and the row go in one
    // unit of work.
    void actDeleteExecute();
    void actImportExecute();
    // Stores Value in Column of the current worker and posts it; refused when another worker has it.
    void Enrol(const QString &Column, const QString &Value);
    // Runs before a worker row is posted: the typed password becomes its hash, and an administrator's row is
    // guarded.
    void WriteWorkerRow();
    void ClearPassword();
    bool ScannerUsed() const;
    bool CardReaderUsed() const;

    std::unique_ptr<DatasetModelAccess> m_access;
    FieldLink *m_stateLink, *m_countryLink, *m_roleLink;
    int m_writer;
    bool m_pswTyped = false;
};

// The workers page, created on first use and kept.
extern QPointer<QWidget> frmWorkers;
