#include "reports/engine/LayoutRender.h"
#include "data/Dataset.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Money.h"
#include "logic/MoneyText.h"
#include <QRegularExpression>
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

// A band with its shown objects in place: stacked rows close up over hidden ones and the band shrinks by
// their height.
struct TArrangedBand
{
    const TLayoutBand *Band = nullptr;
    QList<QSharedPointer<const TLayoutObject>> Objects;
    double Height = 0;
};

TArrangedBand Arrange(const TLayoutBand &Band)
{
    TArrangedBand arranged{&Band, {}, Band.Height};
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
            const TArrangedBand arranged = Arrange(band);
            m_bands.append(arranged);
            if (band.Kind == TBandKind::Master && !m_master) m_master = Named(band.DatasetName);
            if (band.Kind == TBandKind::Detail && !m_detail) {
                m_detail = Named(band.DatasetName);
                m_detailName = band.DatasetName;
            }
            if (band.Kind == TBandKind::SubDetail && !m_subDetail) m_subDetail = Named(band.DatasetName);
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
        for (const TArrangedBand &b : m_bands)
            if (b.Band->Kind == TBandKind::PageHeader) Place(b);
    }
    void EndPage()
    {
        m_bandsOnPage = 0;
        m_y = Bottom();
        for (const TArrangedBand &b : m_bands)
            if (b.Band->Kind == TBandKind::PageFooter) Place(b);
    }

    // A band that does not fit goes to a new page, unless the page holds nothing else yet.
    void Print(TBandKind Kind)
    {
        for (const TArrangedBand &b : m_bands) {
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

    ::Dataset *BandDataset(const TLayoutBand &Band) const
    {
        if (!Band.DatasetName.isEmpty()) return Named(Band.DatasetName);
        return m_master;
    }

    void Place(const TArrangedBand &B)
    {
        const double top = m_y;
        ++m_instance;
        for (const QSharedPointer<const TLayoutObject> &object : B.Objects) {
            const TLayoutObject &o = *object;
            TDrawnObject &drawn = m_out.Objects.emplace_back();
            drawn.Page = m_page;
            drawn.BandInstance = m_instance;
            drawn.Band = B.Band->Name;
            drawn.Object = object;
            drawn.Box = QRectF(m_layout.MarginLeft + o.X, top + o.Y, o.W, o.H);
            if (o.Type == TObjectType::Text) drawn.Text = Evaluate(o, *B.Band, drawn.Date, drawn.Number);
            if (o.Type == TObjectType::Chart) drawn.Bars = Bars(o);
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

    // The object's text with every expression replaced; empty when one of them names nothing known. Date is
    // set when the text is one date expression alone, Number when it is one number alone.
    QString Evaluate(const TLayoutObject &O, const TLayoutBand &Band, QVariant &Date,
                     std::optional<double> &Number)
    {
        const QString text =
            O.Text.isEmpty() && !O.Field.isEmpty() ? QStringLiteral("[%1]").arg(O.Field) : O.Text;
        if (O.Literal) return text;
        QString out;
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(u'[', pos);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
            if (close < 0) {
                out += text.mid(pos);
                break;
            }
            out += text.mid(pos, open - pos);
            const QString expression = text.mid(open + 1, close - open - 1).trimmed();
            const bool alone = open == 0 && close == text.size() - 1;
            if (const std::optional<QString> answer = Variable(expression, Band)) {
                // The quantities the caller writes itself (in the program's number formats, which group
                // thousands with ",").
                if (alone) Number = NumberOf(QString(*answer).remove(u','));
                out += *answer;
                pos = close + 1;
                continue;
            }
            bool ok = true;
            const TValue v = Expression(expression, Band, ok);
            if (!ok) return {};
            if (alone && (v.Type == TValue::Date || v.Type == TValue::DateTime))
                Date = v.Type == TValue::Date ? QVariant(v.T.date()) : QVariant(v.T);
            QString shown = FormatValue(v, O.Format);
            if (v.IsNumeric()) {
                if (alone) Number = NumberOf(shown);
                if (O.DecimalSeparator != u'.') shown.replace(u'.', O.DecimalSeparator);
            }
            if (O.CurrencySign && v.IsNumeric()) shown = AddCurrencySymbol(shown.trimmed());
            out += shown;
            pos = close + 1;
        }
        return out;
    }

    // The caller's answer for one of its variables standing alone in a band of a dataset.
    std::optional<QString> Variable(const QString &Name, const TLayoutBand &Band) const
    {
        if (!m_handler || Band.DatasetName.isEmpty() || !m_variables.contains(Name, Qt::CaseInsensitive))
            return std::nullopt;
        return m_handler(Name, BandDataset(Band));
    }

    // "A / B", "A * B", or terms joined by " + " and " - ".
    TValue Expression(const QString &Text, const TLayoutBand &Band, bool &Ok)
    {
        // Most expressions are one name: no search for operators.
        if (!Text.contains(u' ')) return Term(Text, Band, Ok);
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

    TValue Term(const QString &Text, const TLayoutBand &Band, bool &Ok)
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
            return TValue::FromNumber(Count(Band.Kind));
        // In a band of its own dataset a field named Date is the field; elsewhere the print date.
        if (Text.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0 &&
            (Band.DatasetName.isEmpty() || !HasField(Band, Text)))
            return {TValue::DateTime, {}, 0, {}, m_printDate};
        if (Text.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) return TValue::FromNumber(m_page);
        if (const QRegularExpressionMatch m =
                Text.endsWith(u')') ? aggregate.match(Text) : QRegularExpressionMatch();
            m.hasMatch()) {
            const TValue sum = Sum(m.captured(2).trimmed(), Band.Kind, Ok);
            if (m.captured(1).compare(QLatin1String("AVG"), Qt::CaseInsensitive) != 0) return sum;
            return Divide(sum, TValue::FromNumber(Count(Band.Kind, m.captured(2).trimmed())));
        }
        ::Dataset *data = BandDataset(Band);
        QString field = Text;
        if (const qsizetype dot = Text.indexOf(u'.'); dot > 0 && Named(Text.left(dot))) {
            data = Named(Text.left(dot));
            field = Text.mid(dot + 1);
        }
        if (data && data->Active() && data->CurrentRow() >= 0) {
            const int index = data->FieldIndex(field);
            if (index >= 0) return FieldValue(*data, data->CurrentRow(), index);
        }
        if (m_handler)
            if (const std::optional<QString> answer = m_handler(Text, BandDataset(Band)))
                return TValue::FromText(*answer);
        Ok = false;
        return {};
    }

    bool HasField(const TLayoutBand &Band, const QString &Name) const
    {
        const ::Dataset *data = BandDataset(Band);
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
            text += QStringLiteral("bars=%1").arg(o.Bars.size());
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
