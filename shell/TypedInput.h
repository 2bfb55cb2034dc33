#pragma once
#include <QObject>
#include <functional>

class QLineEdit;
class QString;

// The shortest text of a number with the decimal separator of the user.
QString NumberText(double Value);

// Typed characters outside Allowed are dropped from the edit; with OneSeparator, so is a second decimal
// separator. Keys that type nothing (moving, Backspace, Delete) pass.
class TKeyFilter : public QObject
{
public:
    TKeyFilter(QLineEdit *Edit, std::function<bool(QChar)> Allowed, bool OneSeparator);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    std::function<bool(QChar)> m_allowed;
    bool m_oneSeparator;
};
