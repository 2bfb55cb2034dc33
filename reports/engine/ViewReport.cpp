/*
 * Shows a finished HTML report in a maximized modal window that can print, preview, save and mail
 * it. ShowReport writes the page to the work file and has the window load that file. Printing and
 * preview use the loaded document, saving writes the HTML string the window keeps, and mailing is
 * left to TReportMail. The file must be written before Navigate reads it, and ShowReport returns
 * only when the window is closed.
 */
#include "reports/engine/ViewReport.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "logic/HtmlPage.h"
#include "reports/engine/Report.h"
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton *NewButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *button = new QPushButton(Caption, Parent);
    button->setObjectName(QLatin1String(Name));
    button->setFixedSize(75, 25);
    // In a QDialog push buttons are auto-default unless told otherwise, so Enter could set off
    // Print or another command.
    button->setAutoDefault(false);
    return button;
}

class TReportViewerService : public TReportViewer
{
public:
    // The leading :: reaches the free function; the bare name would call this method again.
    void ShowReport(const QString &Html, bool AutoPrint) override { ::ShowReport(Html, AutoPrint); }
};

} // namespace

TfrmViewReport::TfrmViewReport(const QString &Html, bool AutoPrint, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_html(Html), m_autoPrint(AutoPrint)
{
    setObjectName(QStringLiteral("frmViewReport"));
    setWindowTitle(QStringLiteral("View Report"));

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    btnPrint = NewButton(pnlTop, "btnPrint", QStringLiteral("Print"));
    btnPreview = NewButton(pnlTop, "btnPreview", QStringLiteral("Preview"));
    btnSave = NewButton(pnlTop, "btnSave", QStringLiteral("Save"));
    // The registration is looked up once, while the window is being built, so mail must be
    // registered before the viewer opens for the button to work.
    btnSendMail = NewButton(pnlTop, "btnSendMail", QStringLiteral("Send Mail"));
    // The mail window comes with the mail of reports; without it the command cannot work.
    btnSendMail->setEnabled(Services::IsRegistered<TReportMail>());
    auto *buttons = new QHBoxLayout(pnlTop);
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(5);
    for (QPushButton *button : {btnPrint, btnPreview, btnSave, btnSendMail})
        buttons->addWidget(button);
    buttons->addStretch();

    vwReport = new QTextBrowser(this);
    vwReport->setObjectName(QStringLiteral("vwReport"));
    // A page's links must not lead the viewer, or the program, anywhere else.
    vwReport->setOpenLinks(false);
    vwReport->setOpenExternalLinks(false);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(vwReport, 1);
    layout->addWidget(StatusBar);

    connect(btnPrint, &QPushButton::clicked, this, &TfrmViewReport::btnPrintClick);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmViewReport::btnPreviewClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmViewReport::btnSaveClick);
    connect(btnSendMail, &QPushButton::clicked, this, &TfrmViewReport::btnSendMailClick);
}

void TfrmViewReport::Navigate(const QString &FilePath)
{
    // The resource type is given so that the file is read as HTML whatever its suffix. setSource
    // loads before it returns, which is why the completion step can be called directly afterwards.
    vwReport->setSource(QUrl::fromLocalFile(FilePath), QTextDocument::HtmlResource);
    vwReportNavigateComplete();
}

void TfrmViewReport::vwReportNavigateComplete()
{
    if (!m_autoPrint) return;
    // Once the window runs: the print dialog is then a child of a shown viewer, and closing it ends exec.
    QTimer::singleShot(0, this, [this] {
        btnPrintClick();
        // Closes whether the user printed or cancelled, so an automatic print does not leave the
        // viewer open.
        close();
    });
}

void TfrmViewReport::btnPrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) vwReport->print(&printer);
}

void TfrmViewReport::btnPreviewClick()
{
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for its pages again whenever it needs them, for instance after a change of
    // paper or orientation, and each time the document is laid out for the printer it passes.
    // Connected before exec, or the first request would find nobody.
    connect(&preview, &QPrintPreviewDialog::paintRequested, vwReport, &QTextBrowser::print);
    preview.exec();
}

void TfrmViewReport::btnSaveClick()
{
    QFileDialog dialog(this, QString(), GetMyDocumentsFolder());
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("HTML file (*.htm)"));
    // A name typed without a suffix gets one: "sales" is saved as "sales.htm".
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    try {
        // Written from the string kept in the window, not copied from the work file, so the saved
        // page does not depend on that file still being there.
        WriteHtmlFile(dialog.selectedFiles().constFirst(), m_html);
    } catch (const AppError &error) {
        ShowError(error);
    }
}

void TfrmViewReport::btnSendMailClick()
{
    try {
        Services::Get<TReportMail>().ShowSendMail();
    } catch (const AppError &error) {
        ShowError(error);
    }
}

void ShowReport(const QString &Html, bool AutoPrint)
{
    // What the viewer shows is what it prints, saves and mails.
    const QString html = DateFormsAsText(Html);
    // The same path that the mail window attaches. An error in writing is not caught here: it goes
    // to the caller and no viewer opens.
    const QString path = GetReportFilePath();
    WriteHtmlFile(path, html);
    TfrmViewReport form(html, AutoPrint, QApplication::activeWindow());
    form.setWindowModality(Qt::ApplicationModal);
    // Centred on the screen for when the user restores it from maximized.
    form.resize(form.screen()->availableGeometry().size() * 3 / 4);
    // On an available area of 1920 x 1040 at 0,0 the window takes 1440 x 780, and the centres
    // 959,519 and 719,389 put its corner at 240,130. Size and place are set before maximizing, so
    // they become the restored geometry.
    form.move(form.screen()->availableGeometry().center() - form.rect().center());
    form.setWindowState(Qt::WindowMaximized);
    // Loaded before exec, so the page is there when the window appears; the automatic print queued
    // by this call waits for exec's event loop.
    form.Navigate(path);
    form.exec();
}

void RegisterReportViewer()
{
    // Static, since Services receives a pointer that must outlive this call.
    static TReportViewerService viewer;
    Services::Register<TReportViewer>(&viewer);
}
