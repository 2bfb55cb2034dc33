#pragma once
#include <QDialog>

class QPushButton;
class QStatusBar;
class QTextBrowser;
class QWidget;

// The report viewer: an HTML page with Print, Preview, Save and Send Mail. It keeps the page it was given and
// the auto-print flag for its lifetime; links in the page open nothing.
class TfrmViewReport : public QDialog
{
    Q_OBJECT
public:
    TfrmViewReport(const QString &Html, bool AutoPrint, QWidget *parent = nullptr);

    QWidget *pnlTop;
    QPushButton *btnPrint;
    QPushButton *btnPreview;
    QPushButton *btnSave;
    QPushButton *btnSendMail;
    QStatusBar *StatusBar;
    QTextBrowser *vwReport;

    // Shows the page of the file written for it; with the auto-print flag, prints once the page is loaded and
    // closes.
    void Navigate(const QString &FilePath);

    void btnPrintClick();
    void btnPreviewClick();
    void btnSaveClick();
    void btnSendMailClick();

private:
    void vwReportNavigateComplete();

    QString m_html;
    bool m_autoPrint;
};

// Writes the page, its date forms as text (DateFormsAsText), to the work file and shows it in the viewer
// modally; with AutoPrint it prints the page and closes. Throws EFileError when the work file cannot be
// written: no viewer, and so no stale page, is shown.
void ShowReport(const QString &Html, bool AutoPrint);

// Registers the viewer as the program's TReportViewer.
void RegisterReportViewer();
