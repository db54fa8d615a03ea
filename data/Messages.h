#pragma once
// The one message-box service. Every notice, question and error box of the program goes
// through Messages::instance(): the program installs the system's boxes (ui/CajasMensaje),
// tests install a double that scripts answers and records what was asked for. The data
// module's rules reach the user only through here, so this layer needs no widgets.
// Texts keep their "\r" line breaks; the real boxes show them as new lines.
#include <QString>

// The application's title: the default error box carries it.
inline const QString kTituloAplicacion = QStringLiteral("Declaraciones Juradas - Escribanos");

class Messages {
public:
    enum class Kind { Notice, Question, Error };
    enum class Buttons { Ok, YesNo };
    // What a caller asks to be shown: the kind of box, its title and text (with "\r"), and
    // the buttons it offers.
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        Buttons buttons;
    };

    virtual ~Messages() = default;
    // Shows the box modally; true when the answer is Yes (a question) or OK.
    virtual bool show(const Shown &box) = 0;

    // The installed service; without one, boxes are written to the error output and every
    // question is answered No (a tool without windows never proceeds on a guess).
    static Messages &instance();
    static void install(Messages *m);   // nullptr: back to the fallback
};

// Notice: OK button, no icon. Question: Yes/No, no icon, true only for Yes. Error: error icon
// and OK; the default title is the application's.
void Aviso(const QString &text, const QString &title = QStringLiteral("Atención"));
bool Pregunta(const QString &text, const QString &title = QStringLiteral("Atención"));
void ErrorBox(const QString &text, const QString &title = QString());
