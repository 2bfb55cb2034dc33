#include "shell/Application.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include <QMessageBox>
#include <cstdio>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *e)
{
    try {
        return QApplication::notify(receiver, e);
    } catch (const AppError &error) {
        ShowError(error);
    } catch (const std::exception &error) {
        ShowError(AppError(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

void ShowFatalError(const QString &Text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(Text));
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), Text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("msgFatalError"));
    box.exec();
}
