#pragma once
#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QWidget;
class TKeltroButton;
class TKeltroMemIniFile;

// "Bill Configuration": the bill template and every setting of section "frmBillConfig" that the bill
// renderer, the bill printer, the fiscal drivers, the cash drawer and the pole display read. Mode 1 edits
// "billtemp.cfg" in the data folder and the global settings, which Save writes at once; mode 0 edits the
// template and the private settings (the `params` INI text) of the current notification printer row, which
// the caller has put into editing. The pole keys always belong to the global settings. Save closes with OK
// only once everything is written; a margin that is not a number is refused before anything is.
class TfrmBillConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBillConfig(int Mode, QWidget *parent = nullptr);
    ~TfrmBillConfig() override;

    QTabWidget *pgcMain;
    QWidget *tsTemplate, *tsPreview, *tsPrinter, *tsCashDrawer, *tsParameters, *tsAdvanced;
    QPlainTextEdit *mmoTemplate, *mmoPreview;
    // Printer
    QComboBox *cbxPrinterType, *cbxPrinterLDN, *cbxPrnCOMPort, *cbxPrnModule;
    QStackedWidget *pnlPrinterMethods;
    QLabel *lblPrinterName;
    QLineEdit *edtPrnCommand;
    TKeltroButton *btnChoose, *btnChangeFont;
    // Cash drawer and pole
    QCheckBox *chkUseCashDrawer, *chkUsePole, *chkPoleOnFlagged;
    QComboBox *cbxCashDrawerLDN, *cbxCashDrawerMode, *cbxPoleConMethod, *cbxPoleLDN, *cbxPoleCOMPort,
        *cbxPoleCommandGroup;
    QStackedWidget *pnlPoleMethods;
    TKeltroButton *btnCashDrawerDetails, *btnOpenCashDrawer, *btnPoleDetails;
    // Parameters: a check box "chk" + key and a spin box "spe" + key for every flag and number of the section
    QHash<QString, QCheckBox *> Checks;
    QHash<QString, QSpinBox *> Spins;
    QWidget *pnlNotifOptions;
    // Advanced
    QLineEdit *edtMarginTop, *edtMarginLeft, *edtMarginBottom, *edtMarginRight;
    QCheckBox *chkIsFiscalPrinter, *chkUseTrainingMode;
    QWidget *pnlFiscal, *pnlFiscalPort, *pnlFiscalServer;
    QComboBox *cbxFiscPrinterInterface, *cbxCOMPort;
    QLineEdit *edtAdminPassword, *edtServerURL, *edtAccessCode;
    TKeltroButton *btnSave, *btnCancel, *btnHelp;

    int Mode() const { return m_mode; }
    // Fills the window from its template and settings source.
    void Load();
    // Writes the template and the settings by mode; raises AppError (nothing written) or a file error.
    void Save();
    // "Choose": the print dialog of this computer's printers; its choice names the printer.
    void btnChooseClick();
    void btnChangeFontClick();
    void btnCashDrawerDetailsClick();
    void btnOpenCashDrawerClick();
    // Shows the template as the preview tab does.
    void UpdatePreview();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetUpTemplateTabs();
    void SetUpPrinterTab();
    void SetUpCashDrawerTab();
    void SetUpParametersTab();
    void SetUpAdvancedTab();
    void UpdateFiscalParts();
    // The margins as numbers, or AppError naming the one that is not.
    double MarginValue(const QLineEdit *Edit) const;

    int m_mode;
    // The settings the window reads and writes: MemIni, or in mode 0 the row's own.
    TKeltroMemIniFile *m_ini = nullptr;
    std::unique_ptr<TKeltroMemIniFile> m_rowIni;
    QString m_printerName; // as loaded, kept for the methods that name no printer
    int m_fontColor = 0;   // the stored font's colour, which the font dialog does not change
};

// Creates the window, loads it, shows it modally where it was last left and frees it.
void ShowBillConfig(int Mode);
