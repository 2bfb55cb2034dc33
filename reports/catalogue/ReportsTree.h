#pragma once
#include "reports/endofday/XZOutData.h"
#include <QList>
#include <QString>
#include <optional>

// The numbered reports of the catalogue and how each is produced. What is offered follows the settings
// (UseInventoryModule, UseTables, UseTickets) and the login (IsAdmin) at the moment of asking.

struct TCatalogueNode
{
    int Code = 0;
    QString Caption;
};

struct TCatalogueGroup
{
    QString Caption;
    QList<TCatalogueNode> Reports;
};

// The groups with their reports in the page's order, captions translated; groups the settings leave out are
// missing.
QList<TCatalogueGroup> CatalogueTree();
// Whether the tree offers Code now: a report hidden by the settings or kept for administrators is not run
// from a node shown before the change.
bool CatalogueOffers(int Code);

// The X/Z-out slip of codes 21, 22, 79 and 80: printed without asking with UseTickets, else not printed,
// always as a reprint.
struct TXZOutRequest
{
    TXZOutKind Kind = TXZOutKind::xzoCashDrawer;
    int PrintChoice = 2;
    bool IsCopy = true;
};
std::optional<TXZOutRequest> XZOutRequestOf(int Code);

// The report class (by its registered name) of the codes shown as an HTML page; empty for the others.
QString HtmlReportOf(int Code);
