#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroDBGrid;

// "Choose Stay": the stays an account movement of the client may be set against, with their rooms.
class TfrmChooseStay : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseStay(Dataset &Stays, QWidget *parent = nullptr);
    ~TfrmChooseStay() override;

    TKeltroDBGrid *grdStays;

private:
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The stays the client's movement may be set against ("Stay Code", "Rooms": the distinct room codes joined by
// ", "), by stay: the checked-in stays of which the client is the guest or a room's payer and, for a Payment
// (a company settles after its guest has left), every stay on which the client's own moves still leave a
// balance due.
void OpenClientStays(Dataset &Stays, int ClientId, bool Payment);
// None: StayId 0 and true without a window. Otherwise true with the chosen stay on OK, false on Cancel.
bool ChooseStayDialog(int ClientId, bool Payment, int &StayId);
