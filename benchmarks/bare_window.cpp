// The bare cost the start-up is compared with: a Qt program that shows one window, says "shown" and ends. The
// window holds what a login window cannot do without, two labelled fields and a button: laying out a text loads
// the font database and a font (about ten milliseconds), which an empty window never does.
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *form = new QFormLayout(&window);
    form->addRow(QStringLiteral("User Name:"), new QLineEdit(QStringLiteral("admin")));
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), password);
    form->addRow(new QPushButton(QStringLiteral("OK")));
    window.show();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
