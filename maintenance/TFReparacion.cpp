/*
 * Verifies and rebuilds each table named in the hidden table list, one per loop pass, through TU
 * calls on the session held by a TBDEUtil. FormActivate creates that utility and FormClose drops
 * it, so "&Reparar" depends on an activation first. For each entry the combo is moved to it,
 * TableComboChange turns the name into a path under the data folder, and the session is restarted,
 * verified, described and rebuilt, with the former file kept under "back". The count of rebuilds
 * that returned zero chooses the success or error text.
 */
#include "maintenance/TFReparacion.h"
#include "ui_TFReparacion.h"

#include "data/Esquema.h"
#include "data/Messages.h"
#include "data/TBDEUtil.h"
#include "data/TDModulo.h"
#include "ui/Guard.h"
#include "ui/Ocupado.h"

#include <QDir>
#include <optional>
#include <QTextEdit>

TFReparacion::TFReparacion(QWidget *parent) : Ventana(parent), ui(std::make_unique<Ui::TFReparacion>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // Centred, read-only, in the colour of the buttons.
    for (QTextEdit *m : {ui->MPanel, ui->MPrimera, ui->MSegunda, ui->MError}) {
        QTextCursor todo(m->document());
        todo.select(QTextCursor::Document);
        QTextBlockFormat centrado;
        centrado.setAlignment(Qt::AlignHCenter);
        todo.mergeBlockFormat(centrado);
        QPalette p = m->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        m->setPalette(p);
    }
    ConectarClick(ui->BitBtn1, this, &TFReparacion::BitBtn1Click);
    ConectarClick(ui->BitBtn2, this, &TFReparacion::BitBtn2Click);
    // The path follows any change of the table list, including the changes the repair loop makes
    // itself.
    connect(ui->TableCombo, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { TableComboChange(); }); });
    connect(this, &QDialog::finished, this, [this] { Guarded([this] { FormClose(); }); });
}

TFReparacion::~TFReparacion() = default;

void TFReparacion::FormActivate()
{
    ui->BitBtn1->setEnabled(true);
    ui->MSegunda->hide();
    ui->MPrimera->hide();
    ui->MError->hide();
    ui->MPanel->show();
    ui->ProgressBar1->setPosicion(0);
    ui->ProgressBar1->setRango(0, 0);
    ui->ProgressBar1->repaint();
    // A fresh utility is made at each activation.
    Util = std::make_unique<TBDEUtil>();
    ui->TablePath->clear();
}

void TFReparacion::TableComboChange()
{
    ui->TablePath->setText(QDir(DirectorioDatos).filePath(ui->TableCombo->currentText()));
}

void TFReparacion::BitBtn2Click() { close(); }

void TFReparacion::BitBtn1Click()
{
    // Held in an optional so the busy indicator can be dropped around the error box and made again
    // for the remaining tables.
    std::optional<Ocupado> ocupado(std::in_place);
    ui->MPanel->hide();
    ui->MPrimera->show();
    ui->MPrimera->repaint();
    // The maximum is the number of tables. The bar advances once per table before the TU calls, so
    // a skipped table still moves it.
    ui->ProgressBar1->setMaximo(ui->TableCombo->count());
    ui->ProgressBar1->paso = 1;
    int reparadas = 0;
    for (int i = 0; i < ui->TableCombo->count(); ++i) {
        DirectorioDatos = TDModulo::instance()->Sesion1->aliasPath(TDModulo::kAlias);
        ui->TableCombo->setCurrentIndex(i);
        // setCurrentIndex emits no change when the index is already current, for example index 0
        // on the first pass, so the path is set explicitly here.
        TableComboChange();
        const QString tabla = ui->TablePath->text();
        Util->FillCursorProps(tabla);
        // For a table entry "X" this gives "<data folder>/back/X.db", where the rebuild keeps the
        // former file.
        const QString respaldo =
            QDir(QDir(DirectorioDatos).filePath(QStringLiteral("back"))).filePath(ui->TableCombo->currentText() + QStringLiteral(".db"));
        ui->ProgressBar1->avanzar();
        ocupado->refrescar();
        // The session is ended and started again for every table.
        ComprobarTU(TUExit(Util->vhtSession));
        ComprobarTU(TUInit(&Util->vhtSession));
        Util->RegisterProgress();
        // Unregisters progress on every exit of this pass: the continues below, the end of the
        // pass, or an exception from ComprobarTU.
        struct Quitar {
            TBDEUtil *u;
            ~Quitar() { u->UnregisterProgress(); }
        } quitar{Util.get()};
        int nivel = 0;
        ComprobarTU(TUVerifyTable(Util->vhtSession, tabla, QStringLiteral("PARADOX"), QStringLiteral("VERIFY.DB"), QString(),
                                  0, &nivel));
        quint16 campos = 0, indices = 0, seguridad = 0, validaciones = 0, integridad = 0, opciones = 0, datosOpcionales = 0;
        // When the descriptor counts cannot be read, the table is skipped without a rebuild;
        // reparadas then falls short and the error text is shown.
        if (TUGetCRTblDescCount(Util->vhtSession, tabla, &campos, &indices, &seguridad, &validaciones, &integridad, &opciones,
                                &datosOpcionales)
            != 0)
            continue;
        // The descriptor, each block sized by its count; released with it after the table.
        CRTblDesc desc;
        desc.szTblName = tabla;
        desc.szTblType = QStringLiteral("PARADOX");
        desc.szErrTblName = QStringLiteral("Rebuild.DB");
        desc.szPassword = ddjj::kClaveTablas;
        DimensionarDescriptor(&desc, campos, indices, seguridad, validaciones, integridad, opciones, datosOpcionales);
        if (TUFillCRTblDesc(Util->vhtSession, &desc, tabla, QString()) != 0) {
            ocupado.reset();   // the box takes the user's click
            ErrorBox(QStringLiteral("Error Filling table structure"));
            ocupado.emplace();
            continue;
        }
        desc.bProtected = true;
        // Only a zero return counts as repaired; any other result leaves the count short.
        if (TURebuildTable(Util->vhtSession, tabla, QStringLiteral("PARADOX"), respaldo, QStringLiteral("KEYVIOL.DB"),
                           QStringLiteral("PROBLEM.DB"), &desc)
            == 0)
            ++reparadas;
        ocupado->refrescar();
    }
    ui->ProgressBar1->setPosicion(0);
    ui->ProgressBar1->setMaximo(0);
    ui->ProgressBar1->repaint();
    ui->MPrimera->hide();
    // "&Reparar" stays disabled until the next activation enables it again.
    ui->BitBtn1->setEnabled(false);
    (reparadas == ui->TableCombo->count() ? ui->MSegunda : ui->MError)->show();
}

void TFReparacion::FormClose() { Util.reset(); }
