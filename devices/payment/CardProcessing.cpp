/*
 * Runs the card payment by the way the CCGateway setting chooses: the kept NETePay client or the
 * modal processing window. Both ways meet in EndCardExchange, approved or not.
 */
#include "devices/payment/CardProcessing.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/NETePay.h"
#include "devices/payment/ProcessCard.h"
#include "foundation/system/Errors.h"
#include <memory>

namespace {

std::unique_ptr<TNETePay> &netePay()
{
    static std::unique_ptr<TNETePay> client;
    return client;
}

bool processByNETePay()
{
    auto &client = netePay();
    // Stays true through the first Sale, so an AppError there also frees the client and the next
    // payment initialises a new one. Errors in later sales keep it.
    const bool initialising = !client;
    try {
        if (initialising) {
            client = std::make_unique<TNETePay>();
            if (!client->InitSecureDevice()) {
                client.reset();
                return false;
            }
        }
        return client->Sale();
    } catch (const AppError &e) {
        if (initialising) client.reset();
        ShowError(e);
        return false;
    }
}

} // namespace

bool ProcessCardPayment()
{
    bool approved;
    if (Prefs->CCGateway != 0) {
        approved = processByNETePay();
    } else {
        TfrmProcessCard form;
        approved = form.exec() == QDialog::Accepted;
    }
    EndCardExchange();
    return approved;
}

void FreeCardProcessor()
{
    netePay().reset();
}
