#pragma once
#include "data/services/PosServices.h"

// The point of sale's docked pages that this program has, each created on first use and kept.
class TPosPages : public TPosServices
{
public:
    bool HasPage(TPosPage page) const override;
    QWidget *Page(TPosPage page, QWidget *parent) override;
};

// Registers the point of sale's services; start-up calls it once.
void RegisterPosServices();
