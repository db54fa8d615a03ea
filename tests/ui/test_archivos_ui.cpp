// Every window's .ui file as Qt Designer and uic read it: well-formed, its form class named like
// the file, every data-aware control or text box declared as a custom widget with a header
// that exists, every tab stop and label buddy naming a widget of the form, every bound
// control naming its data source and field, and every drive box its folder list. (The binder checks the names against the data
// module when the window is built.)
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The source tree: this file is tests/ui/ in it.
QDir Raiz() { return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../..")); }

const QSet<QString> kPropios = {"DBEdit", "DBGrid", "DBLookupCombo", "DBPickCombo", "EditTexto", "CajaUnidades"};

struct Control {
    QString clase;
    QSet<QString> propiedades;   // dynamic properties given
};

} // namespace

TEST(ArchivosUi, EveryFormIsWhatDesignerAndTheBinderNeed)
{
    const QDir raiz = Raiz();
    QStringList archivos;
    for (const char *carpeta : {"app", "registries", "deeds", "declarations", "report", "maintenance"}) {
        QDirIterator it(raiz.filePath(carpeta), {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            archivos << it.next();
    }
    ASSERT_GE(archivos.size(), 7) << raiz.path().toStdString();

    for (const QString &archivo : std::as_const(archivos)) {
        SCOPED_TRACE(archivo.toStdString());
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QString claseForm;
        QMap<QString, Control> widgets;           // by objectName
        QMap<QString, QString> cabeceras;         // custom class -> header
        QStringList referidos;                    // tab stops and buddies
        QStringList pila;                         // names of the open <widget> elements
        QString propiedad, elemento;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                elemento = xml.name().toString();
                if (elemento == "widget") {
                    const QString nombre = xml.attributes().value("name").toString();
                    widgets[nombre].clase = xml.attributes().value("class").toString();
                    pila << nombre;
                } else if (elemento == "property") {
                    propiedad = xml.attributes().value("name").toString();
                    if (xml.attributes().value("stdset") == QLatin1String("0") && !pila.isEmpty())
                        widgets[pila.last()].propiedades.insert(propiedad);
                } else if (elemento == "class" || elemento == "header" || elemento == "tabstop"
                           || (elemento == "cstring" && propiedad == "buddy")) {
                    const QString texto = xml.readElementText();
                    if (elemento == "class" && claseForm.isEmpty())
                        claseForm = texto;
                    else if (elemento == "class")
                        cabeceras[texto];
                    else if (elemento == "header")
                        cabeceras[cabeceras.lastKey()] = texto;   // follows its <class>
                    else
                        referidos << texto;
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
                pila.removeLast();
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
        EXPECT_EQ(claseForm, QFileInfo(archivo).baseName()) << "the form class is named like its file";
        for (const QString &r : std::as_const(referidos))
            EXPECT_TRUE(widgets.contains(r)) << "tab stop or buddy of no widget: " << r.toStdString();
        for (auto it = widgets.cbegin(); it != widgets.cend(); ++it) {
            const Control &c = it.value();
            if (!kPropios.contains(c.clase))
                continue;
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(cabeceras.contains(c.clase)) << c.clase.toStdString() << " is not a declared custom widget";
            EXPECT_TRUE(QFile::exists(raiz.filePath(cabeceras[c.clase]))) << cabeceras[c.clase].toStdString();
            if (c.clase == "EditTexto")
                continue;
            if (c.clase == "CajaUnidades") {   // names the folder list it drives
                EXPECT_TRUE(c.propiedades.contains("listaCarpetas"));
                continue;
            }
            EXPECT_TRUE(c.propiedades.contains("fuente"));
            EXPECT_TRUE(c.propiedades.contains(c.clase == "DBGrid" ? "columnas" : "campo"));
        }
    }
}
