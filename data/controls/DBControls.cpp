#include "data/controls/DBControls.h"
#include "data/Dataset.h"
#include "data/FieldLink.h"
#include "foundation/controls/KeltroColors.h"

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
