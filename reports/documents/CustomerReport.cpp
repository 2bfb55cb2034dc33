/*
 * Gives the client documents their shared parts: the connection, the heading with the client's
 * name, and the filling of client tags in a template. Both client lookups use ClientId, so it must
 * be set before the body is built.
 */
#include "reports/documents/CustomerReport.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "logic/HtmlPage.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"

Connection &TCustomerReport::Co()
{
    return frmDM->co;
}

void TCustomerReport::AddClientHeader()
{
    // This is the data module's shared batch query: whatever was open in it is closed, and it is
    // left open on the client row.
    Dataset &client = *frmDM->qryBatch;
    client.Close();
    client.SetSQL(QStringLiteral("select company, fname, lname from Client where clientid=:clientid"));
    client.ParamByName(QStringLiteral("clientid")).SetValue(ClientId);
    client.Open();
    // An unknown client leaves the name empty, but the heading is still written.
    const QString name = client.IsEmpty() ? QString() : GetClientDisplayName(client);
    AddBody(QStringLiteral("<h2>") + HtmlEscape(GetPropertyName()) + QStringLiteral("</h2>"));
    AddBody(QStringLiteral("<p>Bill to:<br><b>") + HtmlEscape(name) + QStringLiteral("</b></p>"));
}

void TCustomerReport::ReplaceClientTagsOf(QString &Text) const
{
    // A dataset of its own, so the shared batch query is left alone.
    Dataset client(Co());
    client.SetSQL(QStringLiteral("select * from Client where clientid=:clientid"));
    client.ParamByName(QStringLiteral("clientid")).SetValue(ClientId);
    client.Open();
    ReplaceClientTags(client, Text, 2);
}

// For plain text only: markup in Value would show as characters, so values that carry their own
// markup go through ReplaceTag.
void ReplaceTextTag(QString &Text, const QString &Tag, const QString &Value)
{
    ReplaceTag(Text, Tag, HtmlEscape(Value));
}
