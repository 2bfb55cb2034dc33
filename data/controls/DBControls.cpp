#include "data/controls/DBControls.h"
#include "data/Dataset.h"
#include "data/FieldLink.h"
#include "foundation/controls/KeltroColors.h"
#include <QKeyEvent>

Dataset *TFieldDataLink::DataSource() const
{
    return m_ds;
}

FieldLink *TFieldDataLink::Link() const
{
    return m_link;
}

void TFieldDataLink::SetDataSource(Dataset *Value)
{
    m_ds = Value;
    rebind();
}

void TFieldDataLink::SetDataField(const QString &Value)
{
    m_field = Value;
    rebind();
}

void TFieldDataLink::rebind()
{
    delete m_link;
    if (m_ds && !m_field.isEmpty()) m_link = m_bind(m_ds, m_field);
}

TDBDateTimePicker::TDBDateTimePicker(QWidget *parent)
    : QDateTimeEdit(QDateTime::currentDateTime(), parent),
      TFieldDataLink([this](Dataset *ds, const QString &field) {
          auto *link = new FieldLink(this, ds, field, [this](const Field *f) {
              if (!f) return;
              setDateTime(f->IsNull() ? minimumDateTime() : f->AsDateTime());
          });
          link->SetWriter([this](const Field &f) {
              if (dateTime() == minimumDateTime())
                  f.Clear();
              else
                  f.SetAsDateTime(dateTime());
          });
          connect(this, &QDateTimeEdit::dateTimeChanged, link, &FieldLink::changed);
          connect(this, &QDateTimeEdit::editingFinished, link, &FieldLink::finish);
          return link;
      })
{
    setCalendarPopup(true);
    // The epoch stands for no date: the box shows nothing rather than a day no one means.
    setMinimumDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    setSpecialValueText(QStringLiteral(" "));
}

void TDBDateTimePicker::SetFormat(const QString &Format)
{
    const QDateTime epoch = minimumDateTime();
    setDisplayFormat(Format);
    if (!(displayedSections() & QDateTimeEdit::DateSections_Mask)) {
        setDateRange(epoch.date(), epoch.date());
        setDateTime(epoch);
    }
}

void TDBDateTimePicker::keyPressEvent(QKeyEvent *event)
{
    // The empty box shows its blank text: digits typed after it never read as a date, and leaving the box
    // puts the blank back, so a date typed into a new row was lost. The first digit starts from a real value
    // (today, or the epoch's day for a time of day) with the first section selected, and replaces it.
    if (!isReadOnly() && dateTime() == minimumDateTime() && !event->text().isEmpty() &&
        event->text().front().isDigit()) {
        const bool hasDate = displayedSections() & QDateTimeEdit::DateSections_Mask;
        const bool hasTime = displayedSections() & QDateTimeEdit::TimeSections_Mask;
        setDateTime(
            QDateTime(hasDate ? QDate::currentDate() : minimumDate(), hasTime ? QTime(12, 0) : QTime(0, 0)));
        setSelectedSection(sectionAt(0));
    }
    QDateTimeEdit::keyPressEvent(event);
}

TDBColorPanel::TDBColorPanel(QWidget *parent)
    : TKeltroPanel(parent), TFieldDataLink([this](Dataset *ds, const QString &field) {
          return new FieldLink(this, ds, field, [this](const Field *f) {
              if (f) SetColor(ColorFromValue(f->AsLargeInt()));
          });
      })
{
}

void TDBColorPanel::SetColorAndModify(const QColor &Value)
{
    SetColor(Value);
    if (FieldLink *link = Link())
        link->write([&Value](const Field &f) { f.SetAsInteger(ColorToInt(Value)); });
}

TDBDropDownList::TDBDropDownList(QWidget *parent)
    : QComboBox(parent), TFieldDataLink([this](Dataset *ds, const QString &field) {
          auto *link = new FieldLink(this, ds, field, [this](const Field *f) {
              const qint64 value = f ? f->AsLargeInt() : -1;
              setCurrentIndex(value >= 0 && value < count() ? int(value) : -1);
          });
          connect(this, &QComboBox::activated, link,
                  [this, link] { link->write([this](const Field &f) { f.SetAsInteger(currentIndex()); }); });
          return link;
      })
{
}

int ColorToInt(const QColor &Color)
{
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}
