/*
 * Creates the purchasing pages on demand, keeps one of each and docks them in the main window. The
 * pages do not call each other: the functions here are plugged into their callbacks, so list,
 * editor and vendors page reach one another only through this code.
 */
#include "pos/purchasing/Purchasing.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "pos/purchasing/VOrder.h"
#include "pos/purchasing/VOrders.h"
#include "pos/purchasing/Vendors.h"

QPointer<QWidget> frmVOrders, frmVOrder, frmVendors;

namespace {

void SetVOrdersListKind(int DocKind, const QString &Caption)
{
    auto *list = static_cast<TfrmVOrders *>(frmVOrders.data());
    if (!list) return;
    list->DocKind = DocKind;
    list->setWindowTitle(Caption);
}

// Docks the list of the kind, as the main window's purchasing commands do.
void ShowVOrdersOfKind(int DocKind)
{
    // Unlike the editor and the vendors page, the list is not created here; until VOrdersPage has
    // run, the call does nothing.
    if (!frmVOrders) return;
    SetVOrdersListKind(DocKind, VOrdersCaption(DocKind));
    DockFormInMain(frmVOrders);
}

// Declared ahead because ShowVOrder hands it to the editor, while its body in turn calls
// ShowVOrder.
void ShowVendorsPage(int VendorId, int VOrderId);

} // namespace

QString VOrdersCaption(int DocKind)
{
    return DocKind == 1   ? TranslateText(646, QStringLiteral("Receiving Vouchers"))
           : DocKind == 2 ? TranslateText(648, QStringLiteral("Return Vouchers"))
                          : TranslateText(650, QStringLiteral("Purchase Orders"));
}

QWidget *VOrdersPage(QWidget *parent)
{
    // The QPointer turns null when the page is destroyed, so a later call builds a new one;
    // otherwise parent is ignored.
    if (!frmVOrders) {
        auto *page = new TfrmVOrders(parent);
        page->hide();
        page->OpenVOrder = [](int VOrderId, int Kind) { ShowVOrder(VOrderId, Kind); };
        frmVOrders = page;
    }
    return frmVOrders;
}

void ShowVOrder(int VOrderId, int DocKind)
{
    auto *editor = static_cast<TfrmVOrder *>(CreateDockedForm(
        [](QWidget *Parent) {
            auto *form = new TfrmVOrder(Parent);
            form->ShowList = ShowVOrdersOfKind;
            form->ChooseVendor = ShowVendorsPage;
            return form;
        },
        frmVOrder));
    if (!editor) return;
    // Both values are set before docking, because the editor loads by them when shown.
    editor->VOrderId = VOrderId;
    editor->DocKind = DocKind;
    DockFormInMain(editor);
}

void TPurchasingDialogs::SetVOrdersKind(int DocKind, const QString &Caption)
{
    SetVOrdersListKind(DocKind, Caption);
}

void TPurchasingDialogs::ShowVendors(int VendorId, int VOrderId)
{
    ShowVendorsPage(VendorId, VOrderId);
}

namespace {

void ShowVendorsPage(int VendorId, int VOrderId)
{
    auto *page = static_cast<TfrmVendors *>(CreateDockedForm(
        [](QWidget *Parent) {
            auto *form = new TfrmVendors(Parent);
            // The editor takes the kind from the document.
            form->OpenVOrder = [](int Id) { ShowVOrder(Id, 0); };
            return form;
        },
        frmVendors));
    if (!page) return;
    page->SetVendorIds(VendorId, VOrderId);
    DockFormInMain(page);
}

} // namespace
