#include "ui/EnterComoTab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

namespace {

// One filter on the application sees each key before the control that has the focus (and
// before any shortcut), and acts only for controls inside a registered window.
class EnterComoTab : public QObject {
public:
    using QObject::QObject;

    void add(QWidget *window)
    {
        if (windows_.contains(window))
            return;
        windows_.insert(window);
        connect(window, &QObject::destroyed, this, [this, window] { windows_.remove(window); });
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        const QEvent::Type type = ev->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        if (!obj->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        QWidget *window = static_cast<QWidget *>(obj)->window();
        if (!windows_.contains(window))
            return false;
        if (type == QEvent::ShortcutOverride) {
            // Claim the key so no shortcut of the window takes it; the key press follows.
            k->accept();
            return true;
        }
        // A Tab sent to the window moves the focus as the Tab key would (wrapping at the end).
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &tab);
        k->accept();
        return true;
    }

private:
    QSet<const QWidget *> windows_;
};

QPointer<EnterComoTab> filtro;

} // namespace

void InstalarEnterComoTab(QWidget *window)
{
    if (!window || !qApp)
        return;
    if (!filtro) {
        filtro = new EnterComoTab(qApp);
        qApp->installEventFilter(filtro);
    }
    filtro->add(window->window());
}
