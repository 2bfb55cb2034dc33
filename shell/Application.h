#pragma once
#include <QApplication>

// The program's application object: an error that escapes the handling of the command that raised it is
// shown to the user, not carried out of the message loop.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *e) override;
};

// The last resort of the program's entry: the message in a box (named "msgFatalError") and on the standard
// error output, for runs without a screen.
void ShowFatalError(const QString &Text);
