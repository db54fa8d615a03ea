#pragma once
// The program with a notary, two auctioneers/sellers, and deeds with their details and
// declarations stored straight into the table files as test data (not a user's steps).
#include "tests/support/Programa.h"
#include "tests/support/Lectura.h"

#include <QDate>

class ConEscrituras : public Programa {
protected:
    void SetUp() override;

    // A deed of the notary; stamped with a declaration when anio is given.
    qint64 Escritura(int numero, const QDate &fecha, double monto, double retenido, int anio = 0, int anticipo = 0);
    void Martillero(qint64 escritura, qint64 quien, double sujeto, double retenido);
    void Vendedor(qint64 escritura, qint64 quien, double sujeto, double retenido);
    // A declaration stored as an earlier run of the program left it.
    void Declaracion(int anio, int anticipo);

    // Rows of a table file read by the sqlite3 command line.
    QStringList Guardado(const QString &tableFile, const QString &sql) { return Sqlite3(carpeta.base(), tableFile, sql); }
    // Deed number, year and month of every deed, in number order ("1|2011|3", "4||").
    QStringList Sellos();

    qint64 escribano = 0;
    qint64 martillero1 = 0, martillero2 = 0;
};
