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

class QStyle;

// The program's style: Base (which it takes over) with each standard icon read from its image only when it is
// first drawn or measured, not when a widget asks for it while being built.
QStyle *NewDeferredIconStyle(QStyle *Base);

// The last resort of the program's entry: the message in a box (named "msgFatalError") and on the standard
// error output, for runs without a screen.
void ShowFatalError(const QString &Text);
