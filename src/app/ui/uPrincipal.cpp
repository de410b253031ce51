#include "app/ui/uPrincipal.h"

#include "app/TituloJanela.h"

#include <QCoreApplication>

TfmCotacao::TfmCotacao(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(TituloJanela(QCoreApplication::applicationFilePath()));
    resize(1000, 700);
}
