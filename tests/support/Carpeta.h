#pragma once
// A temporary working folder for one test: a private engine configuration and, on request,
// a fresh copy of the delivered database as "Base".
#include <QString>
#include <QTemporaryDir>

class Carpeta {
public:
    Carpeta();
    QString path() const { return dir_.path(); }
    QString config() const;          // engine configuration folder
    QString base() const;            // <path>/Base
    QString programa() const { return path(); }   // the folder the program "runs" from
    // Copies the delivered database into base().
    void copiarBaseEntregada() const;
    static void copiarCarpeta(const QString &from, const QString &to);

private:
    QTemporaryDir dir_;
};
