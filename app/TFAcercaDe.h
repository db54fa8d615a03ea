#pragma once
// The about box: names the system and its version; no data, no effect.
#include <QDialog>

class QLabel;
class QToolButton;

class TFAcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit TFAcercaDe(QWidget *parent = nullptr);

    QLabel *LTitulo = nullptr;
    QLabel *ImgLogo = nullptr;
    QToolButton *BVolver = nullptr;
    QLabel *LOrganismo = nullptr;
    QLabel *LVersion = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};
