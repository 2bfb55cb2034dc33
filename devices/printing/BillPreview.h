#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
struct TBillReport;

// The bill report's preview: its text as the bill printer lays it out, in a fixed-pitch font, to read before
// it is printed.
class TfrmBillPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBillPreview(const TBillReport &Report, QWidget *parent = nullptr);

    QPlainTextEdit *mmoBill;
    QPushButton *btnClose;
};

// Shows the report in the preview modally.
void PreviewBillReport(const TBillReport &Report);
