/*
 * Keeps one modifier, worker and discount chooser in global pointers and answers the order logic's
 * requests by opening the worker chooser for hostesses or the modifier chooser.
 */
#include "pos/orders/OrderDialogs.h"
#include "data/services/Services.h"
#include "pos/orders/ChooseDiscount.h"
#include "pos/orders/ChooseMod.h"
#include "pos/orders/ChooseWorker.h"

void TOrderDialogsService::CreateSharedDialogs()
{
    // The order screen owns them: logging off, which frees the screen, frees them too.
    QWidget *owner =
        Services::IsRegistered<TOrderScreen>() ? Services::Get<TOrderScreen>().Widget() : nullptr;
    // A chooser that exists already is kept. Without a registered order screen they have no owner.
    if (!frmChooseMod) frmChooseMod = new TfrmChooseMod(owner);
    if (!frmChooseWorker) frmChooseWorker = new TfrmChooseWorker(owner);
    if (!frmChooseDiscount) frmChooseDiscount = new TfrmChooseDiscount(owner);
}

bool TOrderDialogsService::ChooseHostess(int &WorkerId)
{
    QString name;
    return ChooseWorker(cwmHostesses, WorkerId, name);
}

void TOrderDialogsService::ChooseModifiers()
{
    ShowChooseMod();
}
