#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class DatasetModelAccess;
class QAction;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// The docked page "Notification Printers": the kitchen, bar and other printers of the data module's
// qryNPrinters, each with its printer or device name and location. How a printer is reached, its ticket
// template and layout change only through "Options...", the bill configuration of the row. The list is open
// while the page shows; the page is never closed on its own, and its grid keeps its layout in section
// "NPrinters".
class TfrmNPrinters : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmNPrinters(QWidget *parent = nullptr);
    ~TfrmNPrinters() override;

    TKeltroDBGrid *grdNPrinters;
    QLineEdit *edtLDN, *edtLocName;
    TKeltroButton *btnChoose, *btnOptions, *btnAdd, *btnEdit, *btnDelete, *btnSave;
    QAction *actAdd, *actEdit, *actDelete, *actSave;

    void btnChooseClick();
    void btnOptionsClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateCommands();

    std::unique_ptr<DatasetModelAccess> m_access;
};

// The page, created on first use and kept.
extern QPointer<QWidget> frmNPrinters;

// Registers the bill configuration window and this page as the program's TBillConfigServices.
void RegisterBillConfig();
