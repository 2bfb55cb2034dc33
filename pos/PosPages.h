#pragma once
#include "data/services/PosServices.h"
#include <QPointer>
#include <map>

// The point of sale's docked pages that this program has, each created on first use and kept.
class TPosPages : public TPosServices
{
public:
    bool HasPage(TPosPage page) const override;
    QWidget *Page(TPosPage page, QWidget *parent) override;
    void BuildTablesPlan() override;

private:
    std::map<TPosPage, QPointer<QWidget>> m_pages;
};

// Registers the point of sale's services; start-up calls it once.
void RegisterPosServices();

// Creates the order screen of the session once (the data module connected) and registers it; a screen
// already registered stays.
void CreateOrderScreen(QWidget *parent);

// Creates the order list of the session once (after the order screen, the settings loaded) and registers it;
// a list already registered stays.
void CreateOrderList(QWidget *parent);
