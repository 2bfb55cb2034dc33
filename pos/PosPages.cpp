#include "pos/PosPages.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "pos/catalog/ItemCats.h"
#include "pos/catalog/ItemMods.h"

namespace {

template <class TForm> QWidget *keptPage(QPointer<QWidget> &Form, QWidget *parent)
{
    if (!Form) {
        Form = new TForm(parent);
        Form->hide();
    }
    return Form;
}

} // namespace

bool TPosPages::HasPage(TPosPage page) const
{
    return page == TPosPage::ItemCats || page == TPosPage::ItemMods;
}

QWidget *TPosPages::Page(TPosPage page, QWidget *parent)
{
    switch (page) {
    case TPosPage::ItemCats:
        return keptPage<TfrmItemCats>(frmItemCats, parent);
    case TPosPage::ItemMods:
        return keptPage<TfrmItemMods>(frmItemMods, parent);
    default:
        throw AppError(QStringLiteral("This program has no such point-of-sale page."));
    }
}

void RegisterPosServices()
{
    static TPosPages pages;
    Services::Register<TPosServices>(&pages);
}
