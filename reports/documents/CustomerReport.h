#pragma once
#include "reports/engine/Report.h"

class Connection;

// The base of the documents a guest or client receives: the client they are for, its header, and what the
// documents filled from a user's template share. Every value read from the database enters the page escaped;
// the user's template text stays as written. Database errors reach the caller of GetHTML.
class TCustomerReport : public TReport
{
public:
    int ClientId = 0; // set by the caller

    // The property's name as a heading and "Bill to:" with the client's display name.
    void AddClientHeader();

protected:
    static Connection &Co();

    // The client tags of ClientId in Text.
    void ReplaceClientTagsOf(QString &Text) const;
};

// Tags of the documents filled from templates, each value escaped for the page.
void ReplaceTextTag(QString &Text, const QString &Tag, const QString &Value);
