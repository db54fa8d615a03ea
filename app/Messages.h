#pragma once
// The one message-box service. Every notice, question and error box of the program goes
// through Messages::instance(); tests install a double that scripts answers and records what
// was shown. Texts keep their "\r" line breaks; the real service shows them as new lines.
#include <QString>
#include <QStringList>

class Messages {
public:
    enum class Kind { Notice, Question, Error };
    struct Shown { Kind kind; QString title; QString text; QStringList buttons; };  // text as given, with "\r"
    virtual ~Messages() = default;
    static Messages &instance();            // the installed service (real one by default)
    static void install(Messages *m);       // tests install a double; nullptr restores the real one
    // Notice: OK button, no icon. Question: Yes/No, no icon, returns true only for Yes. Error: error icon + OK.
    virtual void notice(const QString &title, const QString &text) = 0;
    virtual bool question(const QString &title, const QString &text) = 0;
    virtual void error(const QString &title, const QString &text) = 0;
};

// convenience free functions
void Aviso(const QString &text, const QString &title = QStringLiteral("Atención"));
bool Pregunta(const QString &text, const QString &title = QStringLiteral("Atención"));
void ErrorBox(const QString &text, const QString &title = QString());  // default error box
