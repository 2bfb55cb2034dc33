/*
 * Imports a delimited text file into the table named at construction, using the columns the user
 * ticks. The Import button runs btnImportClick, which asks for the file and its separator, and
 * then ImportFile, which checks the columns, reads the records and hands both to ImportIntoTable.
 * The progress callback processes events during the import, which is how a click on Cancel gets
 * through: the click sets m_stopRequested, and the callback turns the flag into an error that ends
 * the import.
 */
#include "pos/catalog/DataImport.h"
#include "data/DM.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/DataImport.h"
#include "logic/FormHelpers.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmDataImport::TfrmDataImport(const QString &TableName, const TCheckBoxListItems &Columns, QWidget *parent)
    : TfrmPOSDlg(parent), m_tableName(TableName)
{
    setObjectName(QStringLiteral("frmDataImport"));
    setWindowTitle(QStringLiteral("Data Import"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));

    clbColumns = new TCheckBoxList(pnlDetails);
    clbColumns->setObjectName(QStringLiteral("clbColumns"));
    // The caller's columns are copied, so ticking changes only the dialog's own list. Each value
    // holds the column text that ParseImportColumn reads in ImportFile. The items must be in place
    // before BuildCheckBoxes.
    for (int i = 0; i < Columns.Count(); ++i) {
        const TCheckListItem &column = Columns.GetItem(i);
        clbColumns->Items().AddChecked(column.Caption, column.Value, column.Checked);
    }
    clbColumns->BuildCheckBoxes();
    pbImport = new QProgressBar(pnlDetails);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    pbImport->hide();
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(clbColumns, 1);
    details->addWidget(pbImport);

    btnOK->setText(QStringLiteral("Import"));
    btnOK->SetModalResult(mrNone); // the dialog closes only once the whole file is imported
    // Removes the button's connections to this dialog, so that a click cannot also run a slot
    // connected earlier. It has to stand before the connect below, which it would otherwise remove
    // as well.
    btnOK->disconnect(this);
    connect(btnOK, &QAbstractButton::clicked, this, [this] { btnImportClick(); });
    // Cancel closes the dialog; pressed while an import runs, it also stops that import.
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { m_stopRequested = true; });
    btnHelp = NewKeltroButton(pnlButtons, "btnHelp", QStringLiteral("Help"));
    connect(btnHelp, &QAbstractButton::clicked, this, [] { OpenHelpPage(QStringLiteral("dataimport")); });
    resize(360, 420);
}

void TfrmDataImport::btnImportClick()
{
    const QString comma = QStringLiteral("CSV (Comma delimited) (*.csv)");
    const QString semicolon = QStringLiteral("CSV (Semicolon delimited) (*.csv)");
    const QString tab = QStringLiteral("Text (Tab delimited) (*.txt)");
    QString filter = comma;
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), GetMyDocumentsFolder(), QStringList{comma, semicolon, tab}.join(QStringLiteral(";;")),
        &filter);
    if (file.isEmpty()) return;
    // The file dialog writes the filter the user picked back into filter: the semicolon filter
    // gives ';', the tab filter a tab and anything else a comma. ImportSeparator then has the last
    // word, as it gets the file as well as this choice.
    const QChar chosen = filter == semicolon ? QLatin1Char(';')
                         : filter == tab     ? QLatin1Char('\t')
                                             : QLatin1Char(',');
    if (ImportFile(file, ImportSeparator(file, chosen))) accept();
}

// The work runs in a lambda without a result, so success is passed out through done. It is set as
// the very last step: an early return or an exception on the way leaves it false and the dialog
// open.
bool TfrmDataImport::ImportFile(const QString &FileName, QChar Separator)
{
    bool done = false;
    RunPageCommand([&] {
        clbColumns->ReadCheckStates();
        QList<TImportColumn> columns;
        // Ticked columns are taken in list order. With the first and third of three ticked,
        // columns holds 2 entries and ImportRecords is called with 2. If the second is required,
        // the error is raised here, before the file is opened.
        for (int i = 0; i < clbColumns->Items().Count(); ++i) {
            const TCheckListItem &item = clbColumns->Items().GetItem(i);
            TImportColumn column = ParseImportColumn(item.Value.toString());
            column.Caption = item.Caption;
            if (item.Checked)
                columns << column;
            else if (column.Required)
                throw AppError(
                    TranslateText(15656,
                                  QStringLiteral("\"%1\" is required: tick it and give it in the file."))
                        .arg(item.Caption),
                    15656);
        }
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly)) throw EFileError(file.errorString());
        const QList<TImportRecord> records =
            ImportRecords(DecodeImportText(file.readAll()), Separator, int(columns.size()));
        if (records.isEmpty()) {
            ShowMessage(TranslateText(12410, QStringLiteral("The file %1 is empty: nothing was imported."))
                            .arg(QFileInfo(FileName).fileName()));
            return;
        }

        TImportOptions options;
        options.ForbidDupItems = Prefs->ForbidDupItemsOnImport;
        options.ImporterIsAdmin = IsAdmin;
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        // Cleared for each run, since a flag left over from an earlier click on Cancel would stop
        // this import at its first progress report.
        m_stopRequested = false;
        options.OnProgress = [&](int Done, int Total) {
            pbImport->setMaximum(Total);
            pbImport->setValue(Done);
            // Events are processed at the first report, and later only when Done is a multiple of
            // 11 and more than 500 ms have passed since the last time. At Done = 22 after 300 ms
            // nothing is processed; at Done = 44 after 520 ms the bar repaints and a waiting click
            // on Cancel is delivered, which the test below then sees at once.
            if (Done == 1 || (Done % 11 == 0 && sinceEvents.elapsed() > 500)) {
                QApplication::processEvents();
                sinceEvents.restart();
            }
            // Cancel pressed meanwhile: the import's unit of work is rolled back whole.
            if (m_stopRequested)
                throw AppError(TranslateText(12411, QStringLiteral("The import was stopped: nothing was imported.")),
                               12411);
        };
        pbImport->show();
        // processEvents also delivers clicks on these buttons, so an enabled Import button could
        // start a second import inside the running one. Cancel stays enabled, as it is the way to
        // stop.
        btnOK->setEnabled(false);
        btnHelp->setEnabled(false);
        // The destructor runs however the lambda is left, so the bar and the buttons are also
        // restored after an error or a stop. As it runs last, the buttons are still disabled while
        // the result messages show.
        struct Restore
        {
            TfrmDataImport *Dialog;
            ~Restore()
            {
                Dialog->pbImport->hide();
                Dialog->btnOK->setEnabled(true);
                Dialog->btnHelp->setEnabled(true);
            }
        } restore{this};
        const TImportResult result = ImportIntoTable(frmDM->co, m_tableName, columns, records, options);
        for (const QString &notice : result.Notices)
            ShowMessage(notice);
        ShowMessage(TranslateText(697, QStringLiteral("Successfully imported")) + QLatin1Char(' ') +
                    QString::number(result.Records) + QLatin1Char(' ') +
                    TranslateText(698, QStringLiteral("records")));
        done = true;
    });
    return done;
}

bool TDataImportService::ShowDataImport(const QString &TableName, const TCheckBoxListItems &Columns)
{
    TfrmDataImport dialog(TableName, Columns);
    return dialog.exec() == QDialog::Accepted;
}
