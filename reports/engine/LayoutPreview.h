#pragma once
#include "reports/engine/LayoutExport.h"
#include "reports/engine/LayoutRender.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

// The preview of a rendered layout: its pages one at a time at a chosen zoom, with "Print", the exports,
// "Send Mail" (enabled when the mail of reports is there, which mails the report as an HTML page) and
// "E-mail..." (the report in the format chosen in the export list, attached to a mail to an address typed
// in).
class TfrmLayoutPreview : public QDialog
{
    Q_OBJECT
public:
    TfrmLayoutPreview(TRenderedLayout Report, QWidget *parent = nullptr);

    QSpinBox *edtPage;
    QComboBox *cmbZoom;
    QPushButton *btnPrint;
    QComboBox *cmbExport;
    QCheckBox *chkSheetPerPage; // shown for the spreadsheet only
    QPushButton *btnExport;
    QPushButton *btnSendMail;
    QPushButton *btnEmail;
    QScrollArea *scrPage;
    QLabel *imgPage;

    // The report shown.
    const TRenderedLayout &Report() const { return m_report; }
    // The zoom in percent of the page's size at 96 dots per inch.
    void SetZoom(int Percent);
    void ShowPage(int Page);
    // Writes the report in Format to Path; errors are shown to the user.
    bool ExportTo(TLayoutExport Format, const QString &Path);

    void btnPrintClick();
    void btnExportClick();
    void btnSendMailClick();
    void btnEmailClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TRenderedLayout m_report;
    int m_zoom = 100;
    bool m_zoomFitted = false;
};

// Shows the report in the preview modally.
void PreviewLayout(const TRenderedLayout &Report);
