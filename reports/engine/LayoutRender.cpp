#include "reports/engine/LayoutRender.h"
#include "data/Dataset.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Money.h"
#include "logic/MoneyText.h"
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A value of an expression: amounts stay exact Money from the field to the shown text.
struct TValue
{
    enum Kind
    {
        Null,
        Amount,
        Number,
        Text,
        Date,
        DateTime
    } Type = Null;
    Money M;
    double D = 0;
    QString S;
    QDateTime T;

    static TValue FromMoney(Money m) { return {Amount, m, 0, {}, {}}; }
    static TValue FromNumber(double d) { return {Number, {}, d, {}, {}}; }
    static TValue FromText(const QString &s) { return {Text, {}, 0, s, {}}; }
    bool IsNumeric() const { return Type == Amount || Type == Number; }
    double AsDouble() const { return Type == Amount ? M.toDouble() : D; }
};

TValue FieldValue(Dataset &Data, int Row, int Index)
{
    const QVariant v = Data.ValueAt(Row, Index);
    if (v.isNull()) return {};
    if (Data.Def(Index).IsMoney || v.metaType() == QMetaType::fromType<Money>())
        return TValue::FromMoney(v.value<Money>());
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return TValue::FromNumber(v.toDouble());
    case QMetaType::QDate:
        // In UTC: a day alone needs no look-up of the local time zone (a file checked on every row).
        return {TValue::Date, {}, 0, {}, QDateTime(v.toDate(), QTime(0, 0), Qt::UTC)};
    case QMetaType::QDateTime:
        return {TValue::DateTime, {}, 0, {}, v.toDateTime()};
    default:
        return TValue::FromText(v.toString());
    }
}

TValue Add(const TValue &A, const TValue &B, bool Subtract)
{
    if (A.Type == TValue::Null) return Subtract ? Add(TValue::FromNumber(0), B, true) : B;
    if (B.Type == TValue::Null) return A;
    if (A.Type == TValue::Amount && B.Type == TValue::Amount)
        return TValue::FromMoney(Subtract ? A.M - B.M : A.M + B.M);
    if (A.Type == TValue::Amount && B.Type == TValue::Number && B.D == std::floor(B.D))
        return TValue::FromMoney(Subtract ? A.M - Money::fromDouble(B.D) : A.M + Money::fromDouble(B.D));
    return TValue::FromNumber(Subtract ? A.AsDouble() - B.AsDouble() : A.AsDouble() + B.AsDouble());
}

// 0 when the divisor is 0. An amount divided stays exact: the divisor is taken to four decimals.
TValue Divide(const TValue &A, const TValue &B)
{
    const std::int64_t divisor = B.Type == TValue::Amount ? B.M.raw() : Money::fromDouble(B.AsDouble()).raw();
    if (A.Type == TValue::Amount || (B.Type == TValue::Amount && A.Type != TValue::Number)) {
        if (divisor == 0) return TValue::FromMoney(Money());
        const Money dividend = A.Type == TValue::Amount ? A.M : Money::fromDouble(A.AsDouble());
        return TValue::FromMoney(divisor > 0 ? dividend.MulDiv(Money::Scale, divisor)
                                             : (-dividend).MulDiv(Money::Scale, -divisor));
    }
    if (B.AsDouble() == 0) return TValue::FromNumber(0);
    return TValue::FromNumber(A.AsDouble() / B.AsDouble());
}

// An amount times a number stays exact (rounded half to even to four decimals); two amounts or two numbers
// multiply as numbers.
TValue Multiply(const TValue &A, const TValue &B)
{
    if (A.Type == TValue::Null || B.Type == TValue::Null) return {};
    if (A.Type == TValue::Amount && B.Type == TValue::Number) return TValue::FromMoney(A.M.MulHalfEven(B.D));
    if (A.Type == TValue::Number && B.Type == TValue::Amount) return TValue::FromMoney(B.M.MulHalfEven(A.D));
    return TValue::FromNumber(A.AsDouble() * B.AsDouble());
}

} // namespace

// Read on every value shown: by hand, not by a regular expression.
std::optional<std::pair<int, int>> FixedFormat(QStringView Format)
{
    if (Format.size() < 4 || !Format.startsWith(u'%') || !Format.endsWith(u'f')) return std::nullopt;
    const QStringView body = Format.mid(1, Format.size() - 2);
    const qsizetype dot = body.indexOf(u'.');
    if (dot < 0) return std::nullopt;
    const QStringView width = body.left(dot), decimals = body.mid(dot + 1);
    const auto digits = [](QStringView Text) {
        return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (decimals.isEmpty() || !digits(width) || !digits(decimals)) return std::nullopt;
    return std::pair(width.toInt(), decimals.toInt());
}

namespace {

// "%B.Af": A decimals, at least B characters (blanks before); "%g" the shortest form; other patterns are
// date patterns. Numbers are written with "." as decimal separator.
QString FormatValue(const TValue &V, const QString &Format)
{
    if (V.Type == TValue::Null) return {};
    if (V.IsNumeric()) {
        QString text;
        if (const std::optional<std::pair<int, int>> fixed = FixedFormat(Format)) {
            const auto [width, decimals] = *fixed;
            if (V.Type == TValue::Amount)
                text = V.M.toText(std::min(decimals, Money::Decimals)) +
                       QString(std::max(0, decimals - Money::Decimals), u'0');
            else
                text = QString::number(V.D, 'f', decimals);
            text = text.rightJustified(width, u' ');
        } else {
            text = V.Type == TValue::Amount ? V.M.toText() : FormatFloat(QString(), V.D);
        }
        return text;
    }
    if (V.Type == TValue::Date || V.Type == TValue::DateTime) {
        if (!Format.isEmpty() && !Format.startsWith(u'%')) return FormatDateTime(Format, V.T);
        return FormatDateTime(V.Type == TValue::Date ? QLatin1String(ShortDateFormat) : QString(), V.T);
    }
    return V.S;
}

// The number a text written with "." as decimal separator shows, or nothing.
std::optional<double> NumberOf(const QString &Text)
{
    bool ok = false;
    const double value = Text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The number a value's shown text reads as, worked out without reading the text where the text is exact: an
// amount (below 2^53 ten-thousandths, where its double is the nearest to its decimals) and a whole number.
std::optional<double> ShownNumber(const TValue &V, const QString &Format, const QString &Shown)
{
    if (V.Type == TValue::Amount) {
        const std::optional<std::pair<int, int>> fixed = FixedFormat(Format);
        const Money shown = fixed ? V.M.RoundTo(std::min(fixed->second, Money::Decimals)) : V.M;
        if (std::abs(shown.raw()) < (std::int64_t(1) << 53)) return shown.toDouble();
    } else if (std::abs(V.D) < 1e15 && V.D == std::floor(V.D)) {
        return V.D + 0.0; // never a negative zero, which no text reads as
    }
    return NumberOf(Shown);
}

// Text, or the equal text an object showed before: the cells of a long report repeat a few texts many
// thousand times, and each copy would be memory of its own. A few thousand texts per object at most.
QString Shared(QSet<QString> &Shown, const QString &Text)
{
    if (Text.isEmpty()) return Text;
    if (const auto it = Shown.constFind(Text); it != Shown.cend()) return *it;
    if (Shown.size() < 4096) Shown.insert(Text);
    return Text;
}

// A piece of an object's text: what it shows as it is, then the expression between "[" and "]" after it (none
// after the last expression).
struct TTextPart
{
    QString Literal;
    QString Expression; // trimmed
    bool HasExpression = false;
    bool Alone = false;    // the text is this expression alone
    bool Variable = false; // one of the caller's variables, in a band of a dataset
    int FieldHint = -1;    // the field the expression named last time
    // The last day or time shown and its text: the rows of one order show its time again and again.
    TValue LastDate;
    QString LastDateText;
};

// What every drawing of one text object shares: its text cut once into parts, and the texts it showed, so
// that a report's many equal cells hold one copy.
struct TObjectText
{
    QList<TTextPart> Parts;
    QSet<QString> Shown;
};

// A band with its shown objects in place: stacked rows close up over hidden ones and the band shrinks by
// their height.
struct TArrangedBand
{
    const TLayoutBand *Band = nullptr;
    QList<QSharedPointer<const TLayoutObject>> Objects;
    double Height = 0;
    ::Dataset *Data = nullptr;  // of its expressions' fields
    QList<TObjectText> Texts;   // of Objects, one for one
};

TArrangedBand Arrange(const TLayoutBand &Band)
{
    TArrangedBand arranged{&Band, {}, Band.Height, nullptr, {}};
    // Stack name -> row top -> whether any object of the row is shown, and the row's height.
    std::map<QString, std::map<double, std::pair<bool, double>>> stacks;
    for (const TLayoutObject &o : Band.Objects) {
        if (o.Stack.isEmpty()) continue;
        auto &row = stacks[o.Stack][o.Y];
        row.first = row.first || o.Visible;
        row.second = std::max(row.second, o.H);
    }
    // Old row top -> new row top, per stack.
    std::map<QString, std::map<double, double>> moved;
    for (const auto &[name, rows] : stacks) {
        double next = rows.begin()->first;
        for (const auto &[top, row] : rows) {
            if (!row.first) {
                arranged.Height -= row.second;
                continue;
            }
            moved[name][top] = next;
            next += row.second;
        }
    }
    for (TLayoutObject o : Band.Objects) {
        if (!o.Visible) continue;
        if (!o.Stack.isEmpty()) o.Y = moved[o.Stack][o.Y];
        arranged.Objects.append(QSharedPointer<const TLayoutObject>::create(std::move(o)));
    }
    arranged.Height = std::max(0.0, arranged.Height);
    return arranged;
}

class TRenderRun
{
public:
    TRenderRun(const TLayout &Layout, const QHash<QString, Dataset *> &Datasets,
               const TLayoutValueHandler &Handler, const QStringList &Variables, const QDateTime &PrintDate)
        : m_layout(Layout), m_datasets(Datasets), m_handler(Handler), m_variables(Variables),
          m_printDate(PrintDate)
    {
        for (const TLayoutBand &band : Layout.Bands) {
            m_bands.append(Arrange(band));
            if (band.Kind == TBandKind::Master && !m_master) m_master = Named(band.DatasetName);
            if (band.Kind == TBandKind::Detail && !m_detail) {
                m_detail = Named(band.DatasetName);
                m_detailName = band.DatasetName;
            }
            if (band.Kind == TBandKind::SubDetail && !m_subDetail) m_subDetail = Named(band.DatasetName);
        }
        for (TArrangedBand &b : m_bands) {
            b.Data = b.Band->DatasetName.isEmpty() ? m_master : Named(b.Band->DatasetName);
            for (const QSharedPointer<const TLayoutObject> &o : std::as_const(b.Objects))
                b.Texts.append({Cut(*o, *b.Band), {}});
        }
        m_out.Name = Layout.Name;
        for (const TLayoutBand &band : Layout.Bands)
            for (const TLayoutObject &o : band.Objects)
                if (o.Name == QLatin1String("mRepName") && !o.Text.trimmed().isEmpty())
                    m_out.Title =
                        o.Text.trimmed() + u' ' + FormatDateTime(QLatin1String(ShortDateFormat), PrintDate);
        m_out.PageSize = Layout.PageSize;
        m_out.Landscape = Layout.Landscape;
        m_out.PageWidth = Layout.PageWidth();
        m_out.PageHeight = Layout.PageHeight();
    }

    TRenderedLayout Run()
    {
        StartPage();
        Print(TBandKind::Title);
        if (m_master && m_master->Active()) {
            ReserveObjects();
            for (int row = 0; row < m_master->RecordCount(); ++row) {
                m_master->SetCurrentRow(row);
                Print(TBandKind::Master);
                if (!m_detail) continue;
                if (!m_detail->Active()) m_detail->Open();
                AddDetailTotals();
                for (int d = 0; d < m_detail->RecordCount(); ++d) {
                    m_detail->SetCurrentRow(d);
                    Print(TBandKind::Detail);
                    PrintSubDetails();
                }
                Print(TBandKind::MasterFooter);
            }
        }
        Print(TBandKind::Summary);
        EndPage();
        m_out.PageCount = m_page;
        return std::move(m_out);
    }

private:
    // Asked for every object drawn: compared in place, without a lower-case copy of the name.
    Dataset *Named(const QString &Name) const
    {
        for (auto it = m_datasets.begin(); it != m_datasets.end(); ++it)
            if (it.key().compare(Name, Qt::CaseInsensitive) == 0) return it.value();
        return nullptr;
    }
    // A report of many rows draws their objects by the hundred thousand, and a list that grows copies itself:
    // room for the master rows' objects and their pages' headers and footers at once.
    void ReserveObjects()
    {
        qsizetype perRow = 0, perPage = 0;
        double rowHeight = 0, headerHeight = 0;
        for (const TArrangedBand &b : m_bands) {
            if (b.Band->Kind == TBandKind::Master) {
                perRow += b.Objects.size();
                rowHeight += b.Height;
            } else if (b.Band->Kind == TBandKind::PageHeader || b.Band->Kind == TBandKind::PageFooter) {
                perPage += b.Objects.size();
                if (b.Band->Kind == TBandKind::PageHeader) headerHeight += b.Height;
            }
        }
        const qsizetype rows = m_master->RecordCount();
        const double room = Bottom() - m_layout.MarginTop - headerHeight;
        const qsizetype rowsPerPage = rowHeight > 0 && room > rowHeight ? qsizetype(room / rowHeight) : 1;
        m_out.Objects.reserve(m_out.Objects.size() + perRow * rows + perPage * (rows / rowsPerPage + 2));
    }
    // The rows of the sub-detail, which the dataset layer read again for the current detail row.
    void PrintSubDetails()
    {
        if (!m_subDetail) return;
        if (!m_subDetail->Active()) m_subDetail->Open();
        for (int row = 0; row < m_subDetail->RecordCount(); ++row) {
            m_subDetail->SetCurrentRow(row);
            Print(TBandKind::SubDetail);
        }
    }
    double Bottom() const
    {
        double footer = 0;
        for (const TArrangedBand &b : m_bands)
            if (b.Band->Kind == TBandKind::PageFooter) footer += b.Height;
        return m_layout.PageHeight() - m_layout.MarginBottom - footer;
    }

    // The first page's header comes under the title.
    void StartPage()
    {
        ++m_page;
        m_y = m_layout.MarginTop;
        if (m_page > 1 || !m_layout.FindBand(TBandKind::Title)) PlaceHeaders();
    }
    void PlaceHeaders()
    {
        for (TArrangedBand &b : m_bands)
            if (b.Band->Kind == TBandKind::PageHeader) Place(b);
    }
    void EndPage()
    {
        m_bandsOnPage = 0;
        m_y = Bottom();
        for (TArrangedBand &b : m_bands)
            if (b.Band->Kind == TBandKind::PageFooter) Place(b);
    }

    // A band that does not fit goes to a new page, unless the page holds nothing else yet.
    void Print(TBandKind Kind)
    {
        for (TArrangedBand &b : m_bands) {
            if (b.Band->Kind != Kind) continue;
            if (m_y + b.Height > Bottom() + 1e-9 && m_bandsOnPage > 0) {
                EndPage();
                StartPage();
            }
            Place(b);
            ++m_bandsOnPage;
            if (Kind == TBandKind::Title) PlaceHeaders();
        }
    }

    void Place(TArrangedBand &B)
    {
        const double top = m_y;
        ++m_instance;
        for (qsizetype i = 0; i < B.Objects.size(); ++i) {
            const TLayoutObject &o = *B.Objects.at(i);
            TDrawnObject &drawn = m_out.Objects.emplace_back();
            drawn.Page = m_page;
            drawn.BandInstance = m_instance;
            drawn.Band = B.Band->Name;
            drawn.Object = B.Objects.at(i);
            drawn.Box = QRectF(m_layout.MarginLeft + o.X, top + o.Y, o.W, o.H);
            if (o.Type == TObjectType::Text)
                drawn.Text = Shared(B.Texts[i].Shown, Evaluate(o, B, B.Texts[i].Parts, drawn));
            if (o.Type == TObjectType::Chart) {
                const QSharedPointer<TLayoutObject> chart = QSharedPointer<TLayoutObject>::create(o);
                chart->Bars = Bars(o);
                drawn.Object = chart;
            }
        }
        m_y += B.Height;
    }

    QList<std::pair<QString, double>> Bars(const TLayoutObject &Chart) const
    {
        QList<std::pair<QString, double>> bars;
        if (!m_master || !m_master->Active()) return bars;
        const int value = m_master->FieldIndex(Chart.Value);
        const int category = m_master->FieldIndex(Chart.Category);
        if (value < 0 || category < 0) return bars;
        for (int row = 0; row < m_master->RecordCount(); ++row)
            bars.append({FormatValue(FieldValue(*m_master, row, category), QString()),
                         FieldValue(*m_master, row, value).AsDouble()});
        return bars;
    }

    // The object's text cut into literal parts and expressions; a literal object's text is one part.
    QList<TTextPart> Cut(const TLayoutObject &O, const TLayoutBand &Band) const
    {
        const QString text =
            O.Text.isEmpty() && !O.Field.isEmpty() ? QStringLiteral("[%1]").arg(O.Field) : O.Text;
        QList<TTextPart> parts;
        if (O.Literal) {
            if (!text.isEmpty()) parts.append({text, {}, false, false, false, -1, {}, {}});
            return parts;
        }
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(u'[', pos);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
            if (close < 0) {
                parts.append({text.mid(pos), {}, false, false, false, -1, {}, {}});
                break;
            }
            TTextPart part{text.mid(pos, open - pos), text.mid(open + 1, close - open - 1).trimmed(), true,
                           open == 0 && close == text.size() - 1, false, -1, {}, {}};
            // The caller's variables answer only in a band of a dataset.
            part.Variable = m_handler && !Band.DatasetName.isEmpty() &&
                            m_variables.contains(part.Expression, Qt::CaseInsensitive);
            parts.append(part);
            pos = close + 1;
        }
        return parts;
    }

    // The object's text with every expression replaced; empty when one of them names nothing known. The
    // drawing's Date is set when the text is one date expression alone, its Number when it is one number
    // alone.
    QString Evaluate(const TLayoutObject &O, const TArrangedBand &B, QList<TTextPart> &Parts, TDrawnObject &Drawn)
    {
        if (Parts.isEmpty()) return {};
        QString out = QStringLiteral("");
        // A text that is one value alone is that value's text, not a copy of it.
        const auto append = [&out](const QString &Text) {
            if (out.isEmpty() && !Text.isNull())
                out = Text;
            else
                out += Text;
        };
        for (TTextPart &part : Parts) {
            append(part.Literal);
            if (!part.HasExpression) break;
            if (part.Variable)
                if (const std::optional<QString> answer = m_handler(part.Expression, B.Data)) {
                    // The quantities the caller writes itself (in the program's number formats, which group
                    // thousands with ",").
                    if (part.Alone) Drawn.Number = NumberOf(QString(*answer).remove(u','));
                    append(*answer);
                    continue;
                }
            bool ok = true;
            const TValue v = Expression(part.Expression, B, ok, &part.FieldHint);
            if (!ok) return {};
            if (part.Alone && (v.Type == TValue::Date || v.Type == TValue::DateTime)) {
                Drawn.Date = v.T;
                Drawn.DateOnly = v.Type == TValue::Date;
            }
            QString shown;
            if (v.Type != TValue::Date && v.Type != TValue::DateTime) {
                shown = FormatValue(v, O.Format);
            } else if (v.Type == part.LastDate.Type && v.T.date() == part.LastDate.T.date() &&
                       v.T.time() == part.LastDate.T.time()) {
                shown = part.LastDateText;
            } else {
                shown = FormatValue(v, O.Format);
                part.LastDate = v;
                part.LastDateText = shown;
            }
            if (v.IsNumeric()) {
                if (part.Alone) Drawn.Number = ShownNumber(v, O.Format, shown);
                if (O.DecimalSeparator != u'.') shown.replace(u'.', O.DecimalSeparator);
            }
            if (O.CurrencySign && v.IsNumeric()) shown = AddCurrencySymbol(shown.trimmed());
            append(shown);
        }
        return out;
    }

    // "A / B", "A * B", or terms joined by " + " and " - ". FieldHint keeps where a name alone was found.
    TValue Expression(const QString &Text, const TArrangedBand &Band, bool &Ok, int *FieldHint = nullptr)
    {
        // Most expressions are one name: no search for operators.
        if (!Text.contains(u' ')) return Term(Text, Band, Ok, FieldHint);
        const qsizetype slash = Text.indexOf(QLatin1String(" / "));
        if (slash >= 0)
            return Divide(Expression(Text.left(slash).trimmed(), Band, Ok),
                          Expression(Text.mid(slash + 3).trimmed(), Band, Ok));
        const qsizetype times = Text.indexOf(QLatin1String(" * "));
        if (times >= 0)
            return Multiply(Expression(Text.left(times).trimmed(), Band, Ok),
                            Expression(Text.mid(times + 3).trimmed(), Band, Ok));
        static const QRegularExpression op(QStringLiteral(" ([+-]) "));
        TValue sum;
        bool subtract = false;
        qsizetype pos = 0;
        for (QRegularExpressionMatchIterator it = op.globalMatch(Text);;) {
            const bool more = it.hasNext();
            const QRegularExpressionMatch m = more ? it.next() : QRegularExpressionMatch();
            const QString term = Text.mid(pos, more ? m.capturedStart() - pos : -1).trimmed();
            sum = Add(sum, Term(term, Band, Ok), subtract);
            if (!more) break;
            subtract = m.captured(1) == QLatin1String("-");
            pos = m.capturedEnd();
        }
        return sum;
    }

    TValue Term(const QString &Text, const TArrangedBand &Band, bool &Ok, int *FieldHint = nullptr)
    {
        static const QRegularExpression aggregate(QStringLiteral("^(SUM|AVG)\\((.+)\\)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // Most terms are names: only one that starts like a number is read as one.
        if (!Text.isEmpty() && (Text[0].isDigit() || Text[0] == u'.' || Text[0] == u'-' || Text[0] == u'+')) {
            bool number = false;
            const double d = Text.toDouble(&number);
            if (number) return TValue::FromNumber(d);
        }
        if (Text.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0)
            return TValue::FromNumber(Count(Band.Band->Kind));
        // In a band of its own dataset a field named Date is the field; elsewhere the print date.
        if (Text.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0 &&
            (Band.Band->DatasetName.isEmpty() || !HasField(Band, Text)))
            return {TValue::DateTime, {}, 0, {}, m_printDate};
        if (Text.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) return TValue::FromNumber(m_page);
        // Only a term that ends like an aggregate is matched: an empty match is made on the heap too.
        if (Text.endsWith(u')'))
            if (const QRegularExpressionMatch m = aggregate.match(Text); m.hasMatch()) {
                const TValue sum = Sum(m.captured(2).trimmed(), Band.Band->Kind, Ok);
                if (m.captured(1).compare(QLatin1String("AVG"), Qt::CaseInsensitive) != 0) return sum;
                return Divide(sum, TValue::FromNumber(Count(Band.Band->Kind, m.captured(2).trimmed())));
            }
        ::Dataset *data = Band.Data;
        QString field = Text;
        if (const qsizetype dot = Text.indexOf(u'.'); dot > 0 && Named(Text.left(dot))) {
            data = Named(Text.left(dot));
            field = Text.mid(dot + 1);
        }
        if (data && data->Active() && data->CurrentRow() >= 0) {
            const int index = FieldOf(*data, field, FieldHint);
            if (index >= 0) return FieldValue(*data, data->CurrentRow(), index);
        }
        if (m_handler)
            if (const std::optional<QString> answer = m_handler(Text, Band.Data))
                return TValue::FromText(*answer);
        Ok = false;
        return {};
    }

    // Where a field of that name is, asked first where it was the last time (a dataset read again for each
    // master row keeps its fields).
    static int FieldOf(const ::Dataset &Data, const QString &Name, int *Hint)
    {
        if (Hint && *Hint >= 0 && *Hint < Data.FieldCount() &&
            Data.Def(*Hint).Name.compare(Name, Qt::CaseInsensitive) == 0)
            return *Hint;
        const int index = Data.FieldIndex(Name);
        if (Hint) *Hint = index;
        return index;
    }

    bool HasField(const TArrangedBand &Band, const QString &Name) const
    {
        const ::Dataset *data = Band.Data;
        return data && data->Active() && data->FieldIndex(Name) >= 0;
    }

    // Over the master rows in the summary, over the current master's details in its footer.
    ::Dataset *Scope(TBandKind Kind) const { return Kind == TBandKind::MasterFooter ? m_detail : m_master; }

    int Count(TBandKind Kind, const QString &Field = QString()) const
    {
        if (Kind == TBandKind::Summary && SummaryDetailField(Field)) return m_detailCount;
        const ::Dataset *data = Scope(Kind);
        return data && data->Active() ? data->RecordCount() : 0;
    }

    // The detail field that a summary's aggregate names: "Details.F", or F when the master lacks it; -1 while
    // no detail was read; nothing for a master field.
    std::optional<int> SummaryDetailField(const QString &Field) const
    {
        if (!m_detail || Field.isEmpty()) return std::nullopt;
        const QString prefix = m_detailName + u'.';
        const bool named = Field.startsWith(prefix, Qt::CaseInsensitive);
        if (!named && m_master && m_master->FieldIndex(Field) >= 0) return std::nullopt;
        if (!m_detail->Active()) return named ? std::optional<int>(-1) : std::nullopt;
        const int index = m_detail->FieldIndex(named ? Field.mid(prefix.size()) : Field);
        return index >= 0 ? std::optional<int>(index) : std::nullopt;
    }

    TValue Sum(const QString &Field, TBandKind Kind, bool &Ok)
    {
        if (Kind == TBandKind::Summary)
            if (const std::optional<int> index = SummaryDetailField(Field)) {
                const TValue sum = m_detailSums.value(*index);
                return sum.Type == TValue::Null ? TValue::FromNumber(0) : sum;
            }
        ::Dataset *data = Scope(Kind);
        if (!data || !data->Active()) return TValue::FromNumber(0);
        const int index = data->FieldIndex(Field);
        if (index < 0) {
            Ok = false;
            return {};
        }
        TValue sum = TValue::FromNumber(0);
        if (data->Def(index).IsMoney) sum = TValue::FromMoney(Money());
        for (int row = 0; row < data->RecordCount(); ++row)
            sum = Add(sum, FieldValue(*data, row, index), false);
        return sum;
    }

    // The grand totals of detail fields, gathered as each master's details are read.
    void AddDetailTotals()
    {
        m_detailCount += m_detail->RecordCount();
        if (m_detailSums.size() < m_detail->FieldCount()) m_detailSums.resize(m_detail->FieldCount());
        for (int index = 0; index < m_detail->FieldCount(); ++index)
            for (int row = 0; row < m_detail->RecordCount(); ++row) {
                const TValue v = FieldValue(*m_detail, row, index);
                if (v.IsNumeric()) m_detailSums[index] = Add(m_detailSums[index], v, false);
            }
    }

    const TLayout &m_layout;
    const QHash<QString, ::Dataset *> &m_datasets;
    const TLayoutValueHandler &m_handler;
    const QStringList &m_variables;
    QDateTime m_printDate;
    QList<TArrangedBand> m_bands;
    ::Dataset *m_master = nullptr;
    ::Dataset *m_detail = nullptr;
    ::Dataset *m_subDetail = nullptr;
    QString m_detailName;
    QList<TValue> m_detailSums;
    int m_detailCount = 0;
    TRenderedLayout m_out;
    int m_page = 0;
    int m_instance = 0;
    int m_bandsOnPage = 0;
    double m_y = 0;
};

QString Tenths(double Mm)
{
    return QString::number(qRound64(Mm * 10));
}

} // namespace

TLayoutRenderer::TLayoutRenderer(const TLayout &Layout) : m_layout(Layout) {}

void TLayoutRenderer::SetDataset(const QString &Name, Dataset *Data)
{
    m_datasets.insert(Name.toLower(), Data);
}

TRenderedLayout TLayoutRenderer::Render()
{
    const QDateTime printDate = PrintDate.isValid() ? PrintDate : QDateTime::currentDateTime();
    return TRenderRun(m_layout, m_datasets, OnGetValue, Variables, printDate).Run();
}

QString TRenderedLayout::GoldenText() const
{
    QString text;
    for (const TDrawnObject &o : Objects) {
        text += QStringLiteral("%1 %2 %3 %4,%5 %6x%7 ")
                    .arg(o.Page)
                    .arg(o.Band, o.Object->Name, Tenths(o.Box.x()), Tenths(o.Box.y()), Tenths(o.Box.width()),
                         Tenths(o.Box.height()));
        switch (o.Object->Type) {
        case TObjectType::Text: {
            QString shown = o.Text;
            shown.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(u'\n', QLatin1String("\\n"));
            text += u'"' + shown + u'"';
            break;
        }
        case TObjectType::Chart:
            text += QStringLiteral("bars=%1").arg(o.Object->Bars.size());
            break;
        case TObjectType::Picture:
            text += o.Object->Picture.isNull() ? QStringLiteral("picture empty")
                                               : QStringLiteral("picture %1x%2")
                                                     .arg(o.Object->Picture.width())
                                                     .arg(o.Object->Picture.height());
            break;
        case TObjectType::Line:
            text += QStringLiteral("line");
            break;
        }
        text += u'\n';
    }
    return text;
}
