#pragma once
#include <QString>
#include <QVarLengthArray>

// Fills the "{$name}" placeholders of a text template. A row template serves many rows: Reset before each
// row, Assign its values, GetResult.
class TTemplateEngine
{
public:
    TTemplateEngine() = default;
    explicit TTemplateEngine(const QString &Template) { SetTemplate(Template); }

    QString Source;   // the template text
    QString WorkText; // the text being filled

    // Source takes the text, then Reset.
    void SetTemplate(const QString &Text);
    // WorkText starts again from Source.
    void Reset() { WorkText = Source; }
    void Clear();
    // Replaces every "{$Name}" in WorkText, matched in any letter case, by Value, from left to right. The
    // value inserted is not scanned again by this call, so a value holding its own placeholder does not
    // repeat; later calls scan the whole text, values included. A name that does not occur changes nothing,
    // and a placeholder never assigned stays as written. Returns 1.
    int Assign(const QString &Name, const QString &Value);
    // The same, for a value not needed afterwards: a large one (a page's body) becomes the text's storage.
    int Assign(const QString &Name, QString &&Value);
    void GetResult(QString &Text) const { Text = WorkText; }

private:
    // Where "{$Name}" starts in WorkText, from left to right.
    QVarLengthArray<qsizetype, 4> Places(const QString &Name) const;
    // Each placeholder of Length characters at Places by Value.
    void Replace(const QVarLengthArray<qsizetype, 4> &Places, qsizetype Length, const QString &Value);
};
