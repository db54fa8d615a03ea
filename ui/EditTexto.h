#pragma once
// A one-line text box that takes only what a field can hold (see data/TextoAdmitido.h),
// however the text arrives (typed, pasted, dropped, from an input method):
//  - a line break or a tab becomes a blank;
//  - a character outside Windows-1252 or another control character is refused: the box keeps
//    its text and, once the key or the paste is over, a notice names the character;
//  - with `mayusculas`, letters become capitals within Windows-1252 ("µ" and "ß" stay), and
//    the cursor stays where the user typed;
//  - with a limit, the box holds at most that many characters (characters, not UTF-16 units):
//    what is typed or pasted beyond it is cut off.
// The bound edit (DBEdit) and the pick-list combo (DBPickCombo) are built on it; a plain box
// (a search text) is declared in its .ui file as an EditTexto with the dynamic property
// "mayusculas".
#include <QLineEdit>

#include <optional>

class QValidator;

class EditTexto : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool mayusculas READ mayusculas WRITE setMayusculas)
public:
    explicit EditTexto(QWidget *parent = nullptr);

    bool mayusculas() const { return mayusculas_; }
    void setMayusculas(bool on) { mayusculas_ = on; }
    int limite() const { return limite_; }
    void setLimite(int caracteres) { limite_ = caracteres; }   // 0: no limit of its own

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    friend class ReglasDeTexto;
    // Runs one user action on the box, then tells the user what it refused.
    template <class F>
    void Vigilar(F &&accion);

    bool mayusculas_ = false;
    int limite_ = 0;
    std::optional<char32_t> rechazado_;   // the character the last change refused
};
