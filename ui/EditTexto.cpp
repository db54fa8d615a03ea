#include "ui/EditTexto.h"
#include "data/Messages.h"
#include "data/TextoAdmitido.h"

#include <QValidator>

// Every change of the box's text passes here before it shows (QLineEdit undoes a change the
// validator calls Invalid). Text the box sets itself passes too, so a stored value is shown
// as the box would take it.
class ReglasDeTexto : public QValidator {
public:
    explicit ReglasDeTexto(EditTexto *edit) : QValidator(edit), edit_(edit) {}

    State validate(QString &input, int &pos) const override
    {
        input = ddjj::EnUnaLinea(input, &pos);
        if (edit_->limite_ > 0)
            Recortar(input, pos);
        if (const auto c = ddjj::PrimerCaracterNoAdmitido(input)) {
            edit_->rechazado_ = *c;
            return Invalid;
        }
        if (edit_->mayusculas_)
            input = ddjj::MayusculasWindows1252(input);
        return Acceptable;
    }

private:
    // Cuts what goes beyond the limit just before the cursor (what was just typed or
    // pasted), whole characters, then from the end if the cursor had too little before it. One
    // cut for all: a long paste is not shortened one character at a time.
    void Recortar(QString &input, int &pos) const
    {
        qsizetype sobran = QStringView(input).toUcs4().size() - edit_->limite_;
        if (sobran <= 0)
            return;
        auto cortar = [&](qsizetype fin) {
            qsizetype inicio = fin;
            while (sobran > 0 && inicio > 0) {
                inicio -= inicio >= 2 && input[inicio - 1].isLowSurrogate() && input[inicio - 2].isHighSurrogate() ? 2 : 1;
                --sobran;
            }
            input.remove(inicio, fin - inicio);
            return inicio;
        };
        if (pos > 0)
            pos = int(cortar(qMin<qsizetype>(pos, input.size())));
        if (sobran > 0)
            cortar(input.size());
    }

    EditTexto *edit_;
};

EditTexto::EditTexto(QWidget *parent) : QLineEdit(parent) { setValidator(new ReglasDeTexto(this)); }

template <class F>
void EditTexto::Vigilar(F &&accion)
{
    rechazado_.reset();
    const QString antes = text();
    accion();
    if (const auto c = rechazado_) {
        rechazado_.reset();
        // A character the box already showed (a value stored before the rule existed) is not
        // announced again at every key: the user is told about what he types or pastes.
        if (!antes.contains(QString::fromUcs4(&*c, 1)))
            Aviso(ddjj::MensajeCaracterNoAdmitido(*c));
    }
}

void EditTexto::keyPressEvent(QKeyEvent *e)
{
    Vigilar([&] { QLineEdit::keyPressEvent(e); });
}

void EditTexto::inputMethodEvent(QInputMethodEvent *e)
{
    Vigilar([&] { QLineEdit::inputMethodEvent(e); });
}

void EditTexto::dropEvent(QDropEvent *e)
{
    Vigilar([&] { QLineEdit::dropEvent(e); });
}

void EditTexto::mouseReleaseEvent(QMouseEvent *e)
{
    Vigilar([&] { QLineEdit::mouseReleaseEvent(e); });   // the middle button pastes the selection
}

void EditTexto::contextMenuEvent(QContextMenuEvent *e)
{
    Vigilar([&] { QLineEdit::contextMenuEvent(e); });   // "Paste" of the box's own menu
}
