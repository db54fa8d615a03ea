// The window titles as the X server holds them, for the real program started on a virtual X
// server: exactly the designed caption, nothing appended. (Qt appends the application's
// display name to every title when one is set; the program must never set one.)
#include "tests/support/Carpeta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Run under xvfb-run: starts the program, waits for its first window to be mapped, prints
// the title of every mapped window with a name ("TITULO <_NET_WM_NAME line>"), ends it.
const char *kGuion = R"guion(
"$1" &
programa=$!
for intento in $(seq 1 300); do
  ventanas=""
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) ".*/\1/p'); do
    if xwininfo -id "$id" | grep -q "IsViewable"; then ventanas="$ventanas $id"; fi
  done
  if [ -n "$ventanas" ]; then
    for id in $ventanas; do echo "TITULO $(xprop -id "$id" _NET_WM_NAME)"; done
    break
  fi
  sleep 0.1
done
kill "$programa"
wait "$programa" 2>/dev/null
exit 0
)guion";

} // namespace

TEST(TitulosX11, TheMainWindowsTitleIsExactlyItsCaption)
{
    for (const char *herramienta : {"xvfb-run", "xwininfo", "xprop"})
        ASSERT_FALSE(QStandardPaths::findExecutable(herramienta).isEmpty())
            << herramienta << " is missing: `make test` installs it (xvfb, x11-utils)";

    // The program as delivered, in a folder of its own with a copy of the delivered database,
    // and a configuration folder of its own.
    Carpeta c;
    c.copiarBaseEntregada();
    const QString original = QDir(QStringLiteral(DDJJ_BASE_ENTREGADA)).filePath("../ddjj-escribanos");
    ASSERT_TRUE(QFile::exists(original)) << original.toStdString();
    const QString programa = QDir(c.path()).filePath("ddjj-escribanos");
    ASSERT_TRUE(QFile::copy(original, programa));
    QFile::setPermissions(programa, QFile::permissions(original));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", c.path());
    env.insert("XDG_CONFIG_HOME", c.config());
    env.remove("DISPLAY");
    QProcess x;
    x.setProcessEnvironment(env);
    x.start("xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", "sh", "-c", kGuion, "guion", programa});
    ASSERT_TRUE(x.waitForFinished(120000)) << "the virtual X server did not finish";
    const QString salida = QString::fromUtf8(x.readAllStandardOutput());
    QStringList titulos;
    for (const QString &linea : salida.split('\n'))
        if (linea.startsWith("TITULO "))
            titulos << linea.mid(7);
    EXPECT_EQ(titulos.join('\n').toStdString(), "_NET_WM_NAME(UTF8_STRING) = \"Escribanos - Declaraciones Juradas\"")
        << salida.toStdString() << x.readAllStandardError().toStdString();
}
