#pragma once

// Registers the folio, deposit, reservation and statement documents as the program's TCustomerDocuments.
void RegisterCustomerDocuments();
