#pragma once
// The guard every window handler runs in: a rule that has already told the user why ends the
// operation quietly (eng::Abort); any other failure is shown in the default error box.
// Nothing escapes into the Qt event loop.
#include <QAbstractButton>
#include <QObject>
#include <functional>
#include <type_traits>

void Guarded(const std::function<void()> &handler);

// Connects a button's click to a handler of obj, run through the guard.
template<class Obj>
void ConectarClick(QAbstractButton *b, Obj *obj, void (Obj::*handler)())
{
    auto run = [obj, handler] { Guarded([obj, handler] { (obj->*handler)(); }); };
    if constexpr (std::is_base_of_v<QObject, Obj>)
        QObject::connect(b, &QAbstractButton::clicked, obj, run);
    else
        QObject::connect(b, &QAbstractButton::clicked, b, run);
}
