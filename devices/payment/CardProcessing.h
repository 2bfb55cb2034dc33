#pragma once

// Authorises the card payment of CardTrans. With setting CCGateway 0 the processing window talks to the XML
// card gateway (true when it closed with OK); otherwise the NETePay client, made and initialised on first use
// and kept for the run (a failed initialisation frees it again), runs a sale. Failures are shown to the user
// and give false. The card's data is wiped when the call returns; the masked number, the authorisation code,
// the transaction id and, for a payment accepted offline, the enciphered card data stay in CardTrans.
bool ProcessCardPayment();

// Frees the NETePay client when one exists; at shut-down.
void FreeCardProcessor();
