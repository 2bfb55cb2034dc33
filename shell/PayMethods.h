#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// The payment options page "Payment Methods": the options the payment window offers, each with its media
// type, kept in the data module's qryPMeths; the grid's layout is kept in settings section "PayMethods".
class TfrmPayMethods : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPayMethods(QWidget *parent = nullptr);
    ~TfrmPayMethods() override;

    TKeltroDBGrid *grdPMeths;
    QLineEdit *edtName, *edtNote, *edtFiscName, *edtDepAccount;
    QComboBox *cbxMediaT;
    QCheckBox *chkCountMedia;
    TKeltroButton *btnAdd, *btnSave, *btnEdit, *btnDelete;
    QAction *actAdd, *actSave, *actEdit, *actDelete;
    // The media types (table MEDIAT) with their calculated names.
    Dataset *tblMediaT;

protected:
    void showEvent(QShowEvent *event) override;
    // Leaving the page with an unsaved edit asks whether to save it; a save that fails keeps the page's edit.
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FillMediaTypes();
    void UpdateCommands();
    // An option that payments use stays: deleting it would leave them without their medium.
    void actDeleteExecute();

    std::unique_ptr<DatasetModelAccess> m_access;
    FieldLink *m_mediaLink;
};

// The name of a media type code: 1 "Cash", 2 "Check", 3 "Account", 4 "Gift Card", 5 "Loyalty Points",
// any other "Card".
QString MediaTypeName(int MediaType);

// The payment options page, created on first use and kept.
extern QPointer<QWidget> frmPayMethods;
