#pragma once

// Registers the barcode scanner and the card reader (BarcodeScanner, CardReader) as the program's
// TScanDeviceServices; they live until the program ends.
void RegisterScanDeviceServices();
