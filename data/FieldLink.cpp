/*
 * Keeps a control and a dataset field in step through two flags. m_pending marks a user's change
 * not yet written and makes refresh leave the control alone; m_writing mutes the dataset signals
 * that a write itself sets off. changed() raises m_pending, and finish() or the record writer
 * lowers it and writes through m_apply, so SetWriter has to come before a change is finished.
 */
#include "data/FieldLink.h"
#include "data/Dataset.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include <QSignalBlocker>
#include <QWidget>

FieldLink::FieldLink(QWidget *control, Dataset *ds, const QString &field, Show show)
    : QObject(control), m_control(control), m_ds(ds), m_field(field), m_show(std::move(show))
{
    connect(ds, &Dataset::reset, this, &FieldLink::refresh);
    connect(ds, &Dataset::currentRowChanged, this, &FieldLink::refresh);
    connect(ds, &Dataset::stateChanged, this, &FieldLink::refresh);
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        if (m_ds && row == m_ds->CurrentRow()) refresh();
    });
    refresh();
}

FieldLink::~FieldLink()
{
    if (m_ds && m_writer) m_ds->RemoveRecordWriter(m_writer);
}

void FieldLink::SetWriter(std::function<void(const Field &)> apply)
{
    m_apply = std::move(apply);
    m_writer = m_ds->AddRecordWriter([this] {
        if (!m_pending) return;
        // Lowered before the write, because the refresh that ends it would otherwise leave the
        // control alone.
        m_pending = false;
        // Raises instead of showing, so a refused value reaches the code that runs the record
        // writers.
        writeOrRaise(m_apply);
    });
}

void FieldLink::changed()
{
    if (m_pending) return;
    m_pending = true;
    beginEdit();
}

void FieldLink::finish()
{
    if (!m_pending) return;
    m_pending = false;
    write(m_apply);
}

void FieldLink::refresh()
{
    if (m_writing) return;
    const QSignalBlocker block(m_control);
    if (!m_ds || !m_ds->Active() || m_ds->IsEmpty() || m_ds->FieldIndex(m_field) < 0) {
        m_pending = false;
        m_show(nullptr);
        return;
    }
    if (m_pending) return; // the user's change waits to be written
    const Field f = m_ds->FieldByName(m_field);
    m_show(&f);
}

bool FieldLink::write(const std::function<void(const Field &)> &apply)
{
    try {
        writeOrRaise(apply);
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        refresh();
        return false;
    }
}

void FieldLink::writeOrRaise(const std::function<void(const Field &)> &apply)
{
    if (!m_ds) return;
    // Lowers m_writing when Edit or apply throws; left up, it would make each later refresh return
    // at once.
    struct Writing
    {
        bool &flag;
        ~Writing() { flag = false; }
    } writing{m_writing};
    m_writing = true;
    if (m_ds->State() == DatasetState::Browse) m_ds->Edit();
    apply(m_ds->FieldByName(m_field));
    // Lowered here already, since refresh does nothing while it is set.
    m_writing = false;
    refresh();
}

void FieldLink::beginEdit()
{
    try {
        if (m_ds && m_ds->Active() && m_ds->State() == DatasetState::Browse) m_ds->Edit();
    } catch (const AppError &e) {
        ShowError(e);
    }
}
