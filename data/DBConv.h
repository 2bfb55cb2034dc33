#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class TKeltroButton;

// The converter window: the two paths, Convert, the overall and the table progress and the log of a
// conversion (TDbConverter). While a conversion runs, Convert and the paths are off and the window cannot be
// closed, since it processes messages to stay responsive.
class TfrmDBConv : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDBConv(QWidget *parent = nullptr);

    // Appends "<date> <time>: Text" to the log, shows it and lets the window process pending messages.
    void LogConvStatus(const QString &Text);
    // One of the 49 steps done.
    void ConvStepDone();
    void UpdateTableProgress(int Max, int Position);
    void btnConvertClick();

    bool Converted = false; // the result flag
    QString ConvertedPath;  // the new database actually written

    QWidget *pnlButtons;
    QLabel *lblAccessFilePath;
    QLineEdit *edtAccessFilePath;
    QLabel *lblFirebirdFilePath;
    QLineEdit *edtFirebirdFilePath;
    QLabel *lblInfo;
    TKeltroButton *btnConvert;
    QLabel *lblProgress;
    QProgressBar *barProgress;
    QLabel *lblTable;
    QProgressBar *barTable;
    QPlainTextEdit *mmoStatus;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setBusy(bool busy);
    bool m_busy = false;
};

// Shows the converter for the old file Path, the new file beside it (the user may change both). True when a
// conversion finished; ConvertedPath then names the new database.
bool ShowDbConverter(const QString &Path, QString &ConvertedPath);
