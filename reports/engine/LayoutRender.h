#pragma once
#include "reports/engine/Layout.h"
#include <QDateTime>
#include <QHash>
#include <QRectF>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class Dataset;

// One object as it lies on a rendered page: its box in millimetres from the page's corner and what it shows.
struct TDrawnObject
{
    int Page = 1;
    int BandInstance = 0; // the running number of the printed band it belongs to
    QString Band;
    // The object as the layout gave it, shared by every drawing of it (a report draws its rows' objects many
    // thousand times); set on every drawn object. A chart's own copy holds its bars.
    QSharedPointer<const TLayoutObject> Object;
    QRectF Box;
    QString Text;
    // The day (DateOnly, at midnight) or the time when the text is one date expression alone: a spreadsheet
    // keeps it as a date. Kept small: a long report holds hundreds of thousands of drawn objects.
    QDateTime Date;
    // The value shown when the text is one number alone (an amount, a count, a quantity): a spreadsheet keeps
    // it as a number.
    std::optional<double> Number;
    bool DateOnly = false;
};
// Every member moves in memory as it is: a growing list of a report's many objects moves them without
// copying.
Q_DECLARE_TYPEINFO(TDrawnObject, Q_RELOCATABLE_TYPE);

// A layout rendered into pages; painted, printed and exported by reports/engine/LayoutExport.h.
struct TRenderedLayout
{
    QString Name;
    // The document's name for mail subjects, attachments and PDF titles: the report's name as its title band
    // shows it (mRepName) and the day it was made; empty for a layout without a report name.
    QString Title;
    QString PageSize;
    bool Landscape = false;
    double PageWidth = 0, PageHeight = 0;
    int PageCount = 0;
    QList<TDrawnObject> Objects;

    // One line per drawn object: page, band, name, box in tenths of a millimetre, then the text in quotes,
    // "bars=N" for a chart, "picture WxH" (or "picture empty") and "line". For golden-file tests.
    QString GoldenText() const;
    // Title, or the layout's name where there is none.
    QString DocumentTitle() const { return Title.isEmpty() ? Name : Title; }
};

// The width B and decimals A of a "%B.Af" format (B may be left out); nothing for any other.
std::optional<std::pair<int, int>> FixedFormat(QStringView Format);

// The value of a name that is neither a field nor one of the engine's own ("Pmnt", "Qty", month names),
// asked with the dataset of the band being printed (its current row); nothing when the caller does not know
// it.
using TLayoutValueHandler = std::function<std::optional<QString>(const QString &Name, Dataset *Current)>;

// Fills a layout from named datasets and lays it out on pages. The master band runs over its dataset's rows
// (the caller opens it); a detail dataset linked to the master (Dataset::SetMasterSource) is read again for
// each master row by the dataset layer. An expression naming a field that no dataset returns leaves its
// object empty. Database errors while a detail is read reach the caller.
class TLayoutRenderer
{
public:
    explicit TLayoutRenderer(const TLayout &Layout);

    void SetDataset(const QString &Name, Dataset *Data);
    TLayoutValueHandler OnGetValue;
    // Names that OnGetValue answers before any field of that name where one stands alone between "[" and "]"
    // in a band of a dataset: a layout's variables that show a field of the row in their own way (a month's
    // name for its number). In a longer expression the name is the field.
    QStringList Variables;
    // What "[Date]" shows; now unless set.
    QDateTime PrintDate;

    TRenderedLayout Render();

private:
    TLayout m_layout;
    QHash<QString, Dataset *> m_datasets;
};
