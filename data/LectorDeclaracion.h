#pragma once
// Reads a declaration file back and says, in Spanish, everything that is wrong with it: the
// version line, the control line (decoded back to the control code), the records (quoted
// fields with doubled quotes, commas and semicolons inside quotes), their order, their field
// counts and the shape of every value, the deed and act identifiers they repeat, Windows-1252
// bytes, CR LF line ends and "Eof" as the last line. It checks files before they are handed in.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ddjj {

struct RegistroLeido {
    int linea = 0;          // line of the file where it starts (1 is the version line)
    QStringList campos;     // the fields as text, quotes undone; the first is the record code
    const QString &codigo() const { return campos.first(); }
};

struct DeclaracionLeida {
    QString version;           // line 1 as read
    QString lineaControl;      // line 2 as read
    QString codigo;            // the control code that line 2 carries (empty when it does not decode)
    QList<RegistroLeido> registros;
    bool fin = false;          // "Eof" was found
    QStringList problemas;     // one readable text per problem, naming its line
    bool valida() const { return problemas.isEmpty(); }
    // The records of one code, in file order.
    QList<RegistroLeido> De(const QString &codigo) const;
};

// Reads the bytes of a declaration file.
DeclaracionLeida LeerDeclaracion(const QByteArray &bytes);
// Reads a file; besides, its name must be "1" + the control code of line 2 + ".dep".
DeclaracionLeida LeerArchivoDeclaracion(const QString &ruta);

} // namespace ddjj
