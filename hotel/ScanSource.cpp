/*
 * Lets the user pick one scanner from a given list and hands back its name. ChooseScanSource runs
 * the dialog and reads the selection from its list.
 */
#include "hotel/ScanSource.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TfrmScanSource::TfrmScanSource(const QList<TScanSource> &Sources, QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmScanSource"));
    const QString caption = TranslateText(13218, QStringLiteral("Select Source"));
    setWindowTitle(caption);
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", caption));
    lstSources = new QListWidget(pnlDetails);
    lstSources->setObjectName(QStringLiteral("lstSources"));
    for (const TScanSource &source : Sources) {
        auto *item = new QListWidgetItem(
            source.Description + QStringLiteral(" (") + source.Name + QLatin1Char(')'), lstSources);
        // The row shows description and name, but the bare name travels with it: "Flatbed" and
        // "dev0" read "Flatbed (dev0)" and yield "dev0".
        item->setData(Qt::UserRole, source.Name);
    }
    lstSources->setCurrentRow(0);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(lstSources);
    // A double click accepts, just as OK does.
    connect(lstSources, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(460, 300);
}

bool ChooseScanSource(const QList<TScanSource> &Sources, QString &Source)
{
    if (Sources.isEmpty()) {
        ShowMessage(TranslateText(13212, QStringLiteral("No scanner was found.")));
        return false;
    }
    // The dialog lives on the stack, so the name is copied out before it is destroyed.
    TfrmScanSource chooser(Sources, QApplication::activeWindow());
    // Without a current row, OK counts as Cancel; Source keeps its value.
    if (chooser.exec() != QDialog::Accepted || !chooser.lstSources->currentItem()) return false;
    Source = chooser.lstSources->currentItem()->data(Qt::UserRole).toString();
    return true;
}
