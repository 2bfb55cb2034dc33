#pragma once
#include "data/services/PosServices.h"

// The order dialogs behind the shared order logic: the kept choosers of a session and the hostess and
// modifier choices of AddToOrder.
class TOrderDialogsService : public TOrderDialogs
{
public:
    void CreateSharedDialogs() override;
    bool ChooseHostess(int &WorkerId) override;
    void ChooseModifiers() override;
};
