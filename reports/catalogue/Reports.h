#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;
struct TCatalogueChoices;
struct TCatalogueOptions;

// "Reports": the catalogue's tree of numbered reports and, beside it, the options the chosen report takes
// (period, For Date, locations, worker, order, filters). The period controls write the program's reports
// period (ReportsPeriod) as they change. Preview produces the report as an X/Z-out slip, an HTML page in the
// viewer or a designed layout in its preview; errors are shown on the page, which stays usable.
class TfrmReports : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmReports(QWidget *parent = nullptr);

    QTreeWidget *trwReports;
    QLabel *lblRepName;
    QWidget *pnlPeriod;
    QRadioButton *radAllDates, *radBetween, *radForLast, *radThis;
    QDateEdit *dtFromDate, *dtToDate;
    QTimeEdit *dtFromTime, *dtToTime;
    QLabel *lblAnd;
    QSpinBox *seLast;
    QComboBox *cbxLast, *cbxThis;
    QWidget *pnlDatePeriod;
    QComboBox *cbxDatePeriod;
    QWidget *pnlForDate;
    QDateEdit *dtForDate;
    QRadioButton *radForDate, *radForPeriod;
    QWidget *pnlOrderBy;
    QComboBox *cbxOrderByParam, *cbxOrderByOrder;
    QCheckBox *chkShowNegOnHQty, *chkShowROPoint;
    QLabel *lblSalesLocation, *lblStockLocation, *lblWorker;
    QComboBox *cbxSalesLocation, *cbxStockLocation, *cbxWorker;
    QPushButton *btnChooseCats, *btnChooseItems, *btnChooseEvents, *btnPreview, *btnHelp;

    int ReportCode = 0;       // the chosen report; 0 before a report node is clicked
    QString WorkerEvents;     // the activity log's event numbers, by commas
    QString ChosenCategories; // code 73's item categories and items, ids by commas
    QString ChosenItems;

    // The state the Reports command opens the page in: no report, the first units, the last 30 days.
    void ResetForOpening();
    // Shows the panels and lists that ReportCode takes.
    void ApplyOptionRules();

    void trwReportsClick();
    void radAllDatesClick();
    void btnChooseCatsClick();
    void btnChooseItemsClick();
    void btnChooseEventsClick();
    void btnPreviewClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void StorePeriod();
    TCatalogueOptions Options() const;
    TCatalogueChoices Choices() const;
    void PreviewDesigned();
};

// Registers the catalogue (its data module and the Reports page); start-up calls it once.
void RegisterReportsCatalogue();
